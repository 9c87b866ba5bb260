// The numeric fields: the descriptor table, the entry parse and the store-and-send step.

#include "app/attribute_fields.h"

#include <limits>

#include "app/attribute_commands.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "project/page_manager.h"
#include "ui/ribbon_fields.h"

namespace orvella {

namespace {

using K = FieldKind;

// Effect slots.
constexpr int32_t kInSpeed = 0, kOutSpeed = 1, kHold = 2, kGap = 3, kRepeat = 4, kRollDelay = 5;

constexpr FieldRule kFields[] = {
    // {id, field, step, kind, slot, min, max, send id}
    {203, 203, 0, K::FontSize, 0, kMinPointSize, kMaxPointSize, 203},
    {204, 203, 1, K::FontSize, 0, kMinPointSize, kMaxPointSize, 203},
    {205, 203, -1, K::FontSize, 0, kMinPointSize, kMaxPointSize, 203},
    {218, 218, 0, K::LayerAlpha, 24, 0, 255, 218},
    {802, 802, 0, K::LayerColor, 16, 0, 255, 802},
    {803, 803, 0, K::LayerColor, 8, 0, 255, 803},
    {804, 804, 0, K::LayerColor, 0, 0, 255, 804},
    {225, 225, 0, K::TextParam, stTextParams::kEdgeSize, 0, 30, 225},
    {227, 227, 0, K::TextParam, stTextParams::kOutlineSize, 0, 30, 227},
    {226, 226, 0, K::TextParam, stTextParams::kEdgeSoftness, 0, 20, 226},
    {232, 232, 0, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, 232},
    {233, 233, 0, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, 233},
    {234, 234, 0, K::TextParam, stTextParams::kShadowSoftness, 0, 20, 234},
    // The receivers replace their whole block for any of these ids.
    {228, 225, 1, K::TextParam, stTextParams::kEdgeSize, 0, 30, 225},
    {229, 225, -1, K::TextParam, stTextParams::kEdgeSize, 0, 30, 225},
    {230, 227, 1, K::TextParam, stTextParams::kOutlineSize, 0, 30, 225},
    {231, 227, -1, K::TextParam, stTextParams::kOutlineSize, 0, 30, 225},
    {235, 232, 1, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, 232},
    {236, 232, -1, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, 232},
    {237, 233, 1, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, 233},
    {238, 233, -1, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, 233},
    {723, 723, 0, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, 723},
    {724, 724, 0, K::FontScale, 1, -100, 100, 724},
    {725, 725, 0, K::FontScale, 2, -100, 100, 725},
    {726, 726, 0, K::FontScale, 3, -10, 10, 726},
    {741, 723, 1, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, 723},
    {742, 723, -1, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, 723},
    {743, 724, 1, K::FontScale, 1, -100, 100, 724},
    {744, 724, -1, K::FontScale, 1, -100, 100, 724},
    {727, 725, 1, K::FontScale, 2, -100, 100, 725},
    {728, 725, -1, K::FontScale, 2, -100, 100, 725},
    {722, 722, 0, K::PictureAlpha, 0, 0, 255, kCmdPictureAlpha},
    {760, 760, 0, K::Effect, kInSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdInSpeed},
    {761, 761, 0, K::Effect, kOutSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdOutSpeed},
    {762, 762, 0, K::Effect, kHold, 0, 600, kCmdHoldSeconds},
    {763, 763, 0, K::Effect, kGap, 0, 600, kCmdGapSeconds},
    {768, 768, 0, K::EffectSlider, kInSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdInSpeedList},
    {769, 769, 0, K::EffectSlider, kOutSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdOutSpeedList},
    {770, 770, 0, K::EffectSlider, kHold, 0, 600, kCmdHoldSecondsList},
    {771, 771, 0, K::EffectSlider, kGap, 0, 600, kCmdGapSecondsList},
    {782, 782, 0, K::ScrollEffect, kRepeat, 0, 9000, kCmdRepeatCount},
    {783, 783, 0, K::ScrollEffect, kRollDelay, 0, 9000, kCmdRollDelay},
};

int32_t fontScaleValue(const stFontAttr& font, int32_t slot) {
  switch (slot) {
    case 0: return font.widthPercent;
    case 1: return font.letterSpacing;
    case 2: return font.leading;
    default: return font.shear;
  }
}

void setFontScaleValue(stFontAttr& font, int32_t slot, int32_t value) {
  switch (slot) {
    case 0: font.widthPercent = value; break;
    case 1: font.letterSpacing = value; break;
    case 2: font.leading = value; break;
    default: font.shear = value; break;
  }
}

}  // namespace

const FieldRule* findField(int32_t id) {
  for (const FieldRule& rule : kFields)
    if (rule.id == id) return &rule;
  return nullptr;
}

int32_t stPageEffect::*effectMember(int32_t slot) {
  switch (slot) {
    case kInSpeed: return &stPageEffect::inSpeed;
    case kOutSpeed: return &stPageEffect::outSpeed;
    case kHold: return &stPageEffect::holdSeconds;
    case kGap: return &stPageEffect::gapSeconds;
    case kRepeat: return &stPageEffect::repeatCount;
    default: return &stPageEffect::rollDelay;
  }
}

int32_t parseFieldNumber(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Accumulated as a magnitude up to just past the int32 range, then held there.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i].unicode() - u'0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::optional<int32_t> AttributeCommands::storedValue(const FieldRule& rule) {
  // Every value is copied out first: the records are packed, so their fields are never bound.
  int32_t value = 0;
  switch (rule.kind) {
    case K::FontSize:
      value = GetCharFormat()->pointSize;
      return value;
    case K::LayerAlpha:
    case K::LayerColor: {
      const stLayer* layer = GetCurrentLayer();
      if (!layer) return std::nullopt;
      const uint32_t color = layer->color;
      return static_cast<int32_t>((color >> rule.slot) & 0xFFu);
    }
    case K::TextParam: {
      const stTextParams* params = GetTextParams();
      if (!params) return std::nullopt;
      value = params->settings[rule.slot];
      return value;
    }
    case K::FontScale: {
      const stFontAttr* font = GetFontScale(rule.sendId);
      if (!font) return std::nullopt;
      return fontScaleValue(*font, rule.slot);
    }
    case K::PictureAlpha: {
      const int32_t alpha = selectedPictureAlpha();
      if (alpha < 0) return std::nullopt;
      return alpha;
    }
    case K::Effect:
    case K::EffectSlider:
    case K::ScrollEffect: {
      const CPageManager* page = host_.GetCurrentIndexPage();
      if (!page || (rule.kind == K::ScrollEffect && !page->IsScrollPage())) return std::nullopt;
      value = page->effect().*effectMember(rule.slot);
      return value;
    }
  }
  return std::nullopt;
}

bool AttributeCommands::fieldEnabled(const FieldRule& rule) {
  const bool onAir = host_.mode() == kModeOutput;
  switch (rule.kind) {
    case K::FontSize:
      return true;
    case K::LayerAlpha:
    case K::LayerColor: {
      const stLayer* layer = GetCurrentLayer();
      return layer && layer->fillType == 0;
    }
    case K::TextParam:
      return GetTextParams() != nullptr;
    case K::FontScale:
      return GetFontScale(rule.sendId) != nullptr;
    case K::PictureAlpha:
      return isSinglePictureSelected();
    case K::Effect:
    case K::EffectSlider:
      return host_.GetCurrentIndexPage() && !onAir;
    case K::ScrollEffect: {
      const CPageManager* page = host_.GetCurrentIndexPage();
      return page && page->IsScrollPage() && !onAir;
    }
  }
  return false;
}

void AttributeCommands::updateField(const FieldRule& rule, CommandState* state) {
  state->enabled = fieldEnabled(rule);
  if (rule.step != 0) return;
  const std::optional<int32_t> value = storedValue(rule);
  if (rule.kind == K::EffectSlider) {
    if (value) showIndex(rule.field, *value);
  } else if (value) {
    showText(rule.field, QString::number(*value));
  } else if (rule.kind == K::ScrollEffect || rule.kind == K::PictureAlpha) {
    // Shown only while there is such a page or picture.
    showText(rule.field, QString());
  }
}

bool AttributeCommands::runField(const FieldRule& rule) {
  if (!fieldEnabled(rule)) return true;
  int32_t value = 0;
  if (rule.step == 0) {
    RibbonFields* fields = host_.ribbonFields();
    // Without the control there is no entry to read.
    if (!fields) return true;
    if (rule.kind == K::EffectSlider) {
      const int position = fields->fieldIndex(rule.field);
      if (position < 0) return true;
      value = clampTo(position, rule.min, rule.max);
    } else {
      value = clampTo(parseFieldNumber(fields->fieldText(rule.field)), rule.min, rule.max);
      fields->showFieldText(rule.field, QString::number(value));
    }
  } else {
    const std::optional<int32_t> stored = storedValue(rule);
    if (!stored) return true;
    // 64-bit: a stored value read from a file may sit at the end of the int32 range.
    const int64_t next = int64_t{*stored} + rule.step;
    value = static_cast<int32_t>(next < rule.min ? rule.min : next > rule.max ? rule.max : next);
  }
  storeAndSend(rule, value);
  return true;
}

void AttributeCommands::storeAndSend(const FieldRule& rule, int32_t value) {
  switch (rule.kind) {
    case K::FontSize: {
      stFontDesc* desc = GetCharFormat();
      desc->pointSize = value;
      if (charFormatTargetIsSelection()) RouteAttributeCommand(stFontDesc(*desc), kCmdFontSize);
      return;
    }
    case K::LayerAlpha:
      SetLayerAlpha(value);
      return;
    case K::LayerColor: {
      stLayer* layer = GetCurrentLayer();
      if (!layer) return;
      const uint32_t mask = 0xFFu << rule.slot;
      const uint32_t color = (layer->color & ~mask) | (static_cast<uint32_t>(value) << rule.slot);
      if (color == layer->color) return;
      layer->color = color;
      SetLayer(*layer);
      return;
    }
    case K::TextParam: {
      stTextParams* params = GetTextParams();
      if (!params) return;
      params->settings[rule.slot] = value;
      ApplyToSelection(stTextParams(*params), rule.sendId);
      return;
    }
    case K::FontScale: {
      stFontAttr* font = GetFontScale(rule.sendId);
      if (!font) return;
      setFontScaleValue(*font, rule.slot, value);
      const CharacterSpacing spacing{font->widthPercent, font->letterSpacing, font->leading, font->shear};
      ApplyFontScale(spacing, rule.sendId);
      return;
    }
    case K::PictureAlpha:
      RouteAttributeCommand(int32_t{value}, kCmdPictureAlpha);
      return;
    case K::Effect:
    case K::EffectSlider:
      applyEffectValue(rule.sendId, effectMember(rule.slot), value);
      return;
    case K::ScrollEffect: {
      CPageManager* page = host_.GetCurrentIndexPage();
      if (!page || page->effect().*effectMember(rule.slot) == value) return;
      page->ApplyEffectCommand(int32_t{value}, rule.sendId);
      completeEffectChange(*page);
      return;
    }
  }
}

}  // namespace orvella
