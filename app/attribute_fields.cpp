// The numeric fields: the descriptor table.

#include "app/attribute_fields.h"

#include "objects/command_ids.h"
#include "records/attribute_records.h"

namespace orvella {

namespace {

using K = FieldKind;

// Effect slots.
constexpr int32_t kInSpeed = 0, kOutSpeed = 1, kHold = 2, kGap = 3, kRepeat = 4, kRollDelay = 5;

// Each command id has one row. The +1 and -1 rows name the entry row's control as their field and
// repeat its kind, slot and range, so a changed limit must be changed in all of them, or typing
// and stepping would stop at different values. With kCmdIncreaseShadowX, for example, 49 becomes
// 50 and 50 stays 50. What a slot means depends on the kind: a bit shift for the layer bytes, an
// index into settings for TextParam, 0 to 3 for FontScale and one of the constants above for the
// effect kinds. A slider row shares its slot with the numeric row, so both edit the same member.
constexpr FieldRule kFields[] = {
    // {id, field, step, kind, slot, min, max, send id}
    {kCmdFontSize, kCmdFontSize, 0, K::FontSize, 0, kMinPointSize, kMaxPointSize, kCmdFontSize},
    {kCmdIncreaseFontSize, kCmdFontSize, 1, K::FontSize, 0, kMinPointSize, kMaxPointSize, kCmdFontSize},
    {kCmdDecreaseFontSize, kCmdFontSize, -1, K::FontSize, 0, kMinPointSize, kMaxPointSize, kCmdFontSize},
    {kCmdAlpha, kCmdAlpha, 0, K::LayerAlpha, 24, 0, 255, kCmdAlpha},
    {kCmdRed, kCmdRed, 0, K::LayerColor, 16, 0, 255, kCmdRed},
    {kCmdGreen, kCmdGreen, 0, K::LayerColor, 8, 0, 255, kCmdGreen},
    {kCmdBlue, kCmdBlue, 0, K::LayerColor, 0, 0, 255, kCmdBlue},
    {kCmdEdgeSize, kCmdEdgeSize, 0, K::TextParam, stTextParams::kEdgeSize, 0, 30, kCmdEdgeSize},
    {kCmdOutlineSize, kCmdOutlineSize, 0, K::TextParam, stTextParams::kOutlineSize, 0, 30, kCmdOutlineSize},
    {kCmdEdgeSoftness, kCmdEdgeSoftness, 0, K::TextParam, stTextParams::kEdgeSoftness, 0, 20, kCmdEdgeSoftness},
    {kCmdShadowX, kCmdShadowX, 0, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, kCmdShadowX},
    {kCmdShadowY, kCmdShadowY, 0, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, kCmdShadowY},
    {kCmdShadowSoftness, kCmdShadowSoftness, 0, K::TextParam, stTextParams::kShadowSoftness, 0, 20, kCmdShadowSoftness},
    // The receivers replace their whole block for any of these ids.
    {kCmdIncreaseEdgeSize, kCmdEdgeSize, 1, K::TextParam, stTextParams::kEdgeSize, 0, 30, kCmdEdgeSize},
    {kCmdDecreaseEdgeSize, kCmdEdgeSize, -1, K::TextParam, stTextParams::kEdgeSize, 0, 30, kCmdEdgeSize},
    {kCmdIncreaseOutlineSize, kCmdOutlineSize, 1, K::TextParam, stTextParams::kOutlineSize, 0, 30, kCmdEdgeSize},
    {kCmdDecreaseOutlineSize, kCmdOutlineSize, -1, K::TextParam, stTextParams::kOutlineSize, 0, 30, kCmdEdgeSize},
    {kCmdIncreaseShadowX, kCmdShadowX, 1, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, kCmdShadowX},
    {kCmdDecreaseShadowX, kCmdShadowX, -1, K::TextParam, stTextParams::kShadowOffsetX, -50, 50, kCmdShadowX},
    {kCmdShadowDown, kCmdShadowY, 1, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, kCmdShadowY},
    {kCmdShadowUp, kCmdShadowY, -1, K::TextParam, stTextParams::kShadowOffsetY, -50, 50, kCmdShadowY},
    {kCmdCharWidth, kCmdCharWidth, 0, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, kCmdCharWidth},
    {kCmdLetterSpacing, kCmdLetterSpacing, 0, K::FontScale, 1, -100, 100, kCmdLetterSpacing},
    {kCmdLeading, kCmdLeading, 0, K::FontScale, 2, -100, 100, kCmdLeading},
    {kCmdShear, kCmdShear, 0, K::FontScale, 3, -10, 10, kCmdShear},
    {kCmdIncreaseCharWidth, kCmdCharWidth, 1, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, kCmdCharWidth},
    {kCmdDecreaseCharWidth, kCmdCharWidth, -1, K::FontScale, 0, kMinWidthPercent, kMaxWidthPercent, kCmdCharWidth},
    {kCmdIncreaseLetterSpacing, kCmdLetterSpacing, 1, K::FontScale, 1, -100, 100, kCmdLetterSpacing},
    {kCmdDecreaseLetterSpacing, kCmdLetterSpacing, -1, K::FontScale, 1, -100, 100, kCmdLetterSpacing},
    {kCmdIncreaseLeading, kCmdLeading, 1, K::FontScale, 2, -100, 100, kCmdLeading},
    {kCmdDecreaseLeading, kCmdLeading, -1, K::FontScale, 2, -100, 100, kCmdLeading},
    {kCmdPictureAlpha, kCmdPictureAlpha, 0, K::PictureAlpha, 0, 0, 255, kCmdPictureAlpha},
    {kCmdInSpeed, kCmdInSpeed, 0, K::Effect, kInSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdInSpeed},
    {kCmdOutSpeed, kCmdOutSpeed, 0, K::Effect, kOutSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdOutSpeed},
    {kCmdHoldSeconds, kCmdHoldSeconds, 0, K::Effect, kHold, 0, 600, kCmdHoldSeconds},
    {kCmdGapSeconds, kCmdGapSeconds, 0, K::Effect, kGap, 0, 600, kCmdGapSeconds},
    {kCmdInSpeedList, kCmdInSpeedList, 0, K::EffectSlider, kInSpeed, kMinEffectSpeed, kMaxEffectSpeed, kCmdInSpeedList},
    {kCmdOutSpeedList, kCmdOutSpeedList, 0, K::EffectSlider, kOutSpeed, kMinEffectSpeed, kMaxEffectSpeed,
     kCmdOutSpeedList},
    {kCmdHoldSecondsList, kCmdHoldSecondsList, 0, K::EffectSlider, kHold, 0, 600, kCmdHoldSecondsList},
    {kCmdGapSecondsList, kCmdGapSecondsList, 0, K::EffectSlider, kGap, 0, 600, kCmdGapSecondsList},
    {kCmdRepeatCount, kCmdRepeatCount, 0, K::ScrollEffect, kRepeat, 0, 9000, kCmdRepeatCount},
    {kCmdRollDelay, kCmdRollDelay, 0, K::ScrollEffect, kRollDelay, 0, 9000, kCmdRollDelay},
};

}  // namespace

// Searches the table from the top and returns the first match, so a second row with the same id
// would never be reached. The pointer leads into the constant table: it stays valid for the whole
// run and is not the caller's to free.
const FieldRule* findField(int32_t id) {
  // The loop must bind by reference, since the address of a copied row would dangle once the
  // function returns.
  for (const FieldRule& rule : kFields)
    if (rule.id == id) return &rule;
  // Commands without a number to enter or step, such as kCmdEffectGallery, have no row and end
  // here.
  return nullptr;
}

// Returns a pointer to member, not a value, so one slot serves for reading and writing:
// storedValue reads through it, and storeAndSend uses it to change a single member in a copy of
// the page's effect block.
int32_t stPageEffect::*effectMember(int32_t slot) {
  switch (slot) {
    case kInSpeed: return &stPageEffect::inSpeed;
    case kOutSpeed: return &stPageEffect::outSpeed;
    case kHold: return &stPageEffect::holdSeconds;
    case kGap: return &stPageEffect::gapSeconds;
    case kRepeat: return &stPageEffect::repeatCount;
    // Takes kRollDelay and also any number not listed above, so a new slot needs its own case or
    // its commands would change the roll delay.
    default: return &stPageEffect::rollDelay;
  }
}

}  // namespace orvella
