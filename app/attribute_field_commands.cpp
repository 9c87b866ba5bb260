// The numeric fields: the entry parse, the stored value and the store-and-send step.

#include <limits>

#include "app/attribute_commands.h"
#include "app/attribute_fields.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "project/page_manager.h"
#include "ui/ribbon_fields.h"

namespace orvella {

namespace {

using K = FieldKind;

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

// Reads the leading number and ignores what follows it: blanks, one optional sign, then digits up
// to the first other character. "12pt" gives 12 and " -5" gives -5, while empty text or "abc"
// gives 0, which runField then clamps into the field's range.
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
    // Holding the magnitude at 2147483648 keeps the next multiplication by ten inside 64 bits
    // however many digits are typed. Negated, that limit is exactly the lowest int32; unnegated it
    // is one too high, so the check after the loop lowers it.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Gives the value a field shows and a step starts from, or nothing when there is no layer, block,
// picture or page to read.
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
      // The slot is the byte's shift: with colour 0x80FF4020, slot 24 yields 128, slot 16 yields
      // 255 and slot 8 yields 64.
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
      // A negative alpha stands for no value, so the field is blanked instead of showing it.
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

// Decides both whether the control is enabled and whether runField acts, so a command that arrives
// while its control is disabled changes nothing.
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
  // A step command has no text of its own; the step 0 row with the same field shows the value.
  if (rule.step != 0) return;
  const std::optional<int32_t> value = storedValue(rule);
  if (rule.kind == K::EffectSlider) {
    // The slider's position is the stored value itself, with no offset, just as runField reads it
    // back.
    if (value) showIndex(rule.field, *value);
  } else if (value) {
    showText(rule.field, QString::number(*value));
  } else if (rule.kind == K::ScrollEffect || rule.kind == K::PictureAlpha) {
    // Shown only while there is such a page or picture.
    showText(rule.field, QString());
  }
}

// Returns true on every path, even when nothing was changed. An entry is parsed, clamped and
// written back to the control, so 300 typed for an alpha becomes 255; a step starts from the
// stored value and leaves the control to updateField.
bool AttributeCommands::runField(const FieldRule& rule) {
  if (!fieldEnabled(rule)) return true;
  int32_t value = 0;
  if (rule.step == 0) {
    RibbonFields* fields = host_.ribbonFields();
    // Without the control there is no entry to read.
    if (!fields) return true;
    if (rule.kind == K::EffectSlider) {
      const int position = fields->fieldIndex(rule.field);
      // Without this check a position of -1 would be clamped to the minimum and stored as if
      // chosen.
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
    // Compared before narrowing, so the cast always fits. An edge size of 30 stepped up gives 31
    // and stays 30; a stored 500 stepped down gives 499 and also lands on 30.
    value = static_cast<int32_t>(next < rule.min ? rule.min : next > rule.max ? rule.max : next);
  }
  storeAndSend(rule, value);
  return true;
}

// Expects a value already clamped by runField. The target is looked up again here, and the null
// checks end the call without storing or sending.
void AttributeCommands::storeAndSend(const FieldRule& rule, int32_t value) {
  switch (rule.kind) {
    case K::FontSize: {
      stFontDesc* desc = GetCharFormat();
      desc->pointSize = value;
      // The size is stored in either case, but sent on only when the format belongs to the
      // selection.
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
      // Clears one byte and puts the value in its place: colour 0xFF102030 with slot 8 and value
      // 64 becomes 0xFF104030. A value above 255 would spill into the neighbouring byte, which the
      // table's range prevents.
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
      // All four values go out together, so the three that were not edited are sent as they stand
      // in the block.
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
      if (!page) return;
      // Works on the current-index page alone, even with several pages selected, unlike the Effect
      // kinds, which go through applyEffectValue.
      stPageEffect effect = page->effect();
      effect.*effectMember(rule.slot) = value;
      page->ChangeEffect(effect);
      return;
    }
  }
}

}  // namespace orvella
