// The numeric fields: the descriptor table.

#include "app/attribute_fields.h"

#include "objects/command_ids.h"
#include "records/attribute_records.h"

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

}  // namespace orvella
