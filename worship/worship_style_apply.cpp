/*
 * Carries a change of worship style from the settings to the schedule's items. Each Apply function
 * finds the block the current tab shows, stops the engine, writes the settings under the
 * schedule's lock and only then updates the items. That order matters because the choice of items
 * and their new values come from the settings just written. Font, spacing and own-style changes
 * share one helper that treats wrapping kinds and hymn kinds differently, while attribute changes
 * edit the characters directly.
 */
#include "worship/worship_style_apply.h"

#include <algorithm>
#include <cstring>

#include "records/fixed_string.h"

namespace orvella {

namespace {

bool isHymnKind(int32_t kind) { return kind == kWorshipHymn || kind == kWorshipGospel; }

// Bible passages and responsive readings wrap to the output: a style change moves their breaks.
bool wraps(int32_t kind) { return kind == kWorshipBible || kind == kWorshipReading; }

// Lays the wrapping items `which` picks out again, and gives the others what `edit` sets, in
// every character. The engine is stopped before anything changes.
void follow(ScheduleModel& schedule, const std::function<bool(const WorshipDef&)>& which,
            const std::function<void(stCharAttr&)>& edit) {
  // The two passes pick disjoint kinds, so no item is handled twice, and an item of any other kind
  // is left alone by both.
  schedule.relayoutIf([&](const WorshipDef& item) { return wraps(item.kind) && which(item); });
  schedule.editLayouts([&](const WorshipDef& item) { return isHymnKind(item.kind) && which(item); },
                       [&](WorshipDef& item) {
                         for (stCharAttr& ch : item.characters) edit(ch);
                       });
}

}  // namespace

// Clamps in 64 bits before narrowing, so 5000000000 gives 20 instead of a wrapped number.
int32_t clampStyleSpacing(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kMinStyleSpacing, kMaxStyleSpacing));
}

int currentStyleIndex(const stWorshipSettings& settings, int currentTab) {
  return worshipStyleIndex(settings, currentTab);
}

bool setFontFace(stFontDesc* font, const QString& face, uint8_t charset, uint8_t pitchAndFamily) {
  if (face.isEmpty()) return false;
  // Works on a copy, so a face that does not fit leaves *font untouched. Fields not set here, such
  // as the size, carry over.
  stFontDesc next = *font;
  if (!stringToPackedFixed<32>(face, reinterpret_cast<unsigned char*>(&next) + offsetof(stFontDesc, faceName)))
    return false;
  next.charset = charset;
  next.pitchAndFamily = pitchAndFamily;
  *font = next;
  return true;
}

}  // namespace orvella

using namespace orvella;

bool ApplyStyleChange(WorshipSettings& settings, ScheduleModel& schedule, int currentTab, bool separate) {
  // The tab number is also the item kind and the index into useSeparate, so it is checked before
  // the array is read.
  if (currentTab < 0 || currentTab >= kWorshipKindCount) return false;
  const int32_t flag = separate ? 1 : 0;
  if (settings.play.useSeparate[currentTab] == flag) return false;
  schedule.stopEngine();
  schedule.underLock([&] { settings.play.useSeparate[currentTab] = flag; });
  // Looked up after the flag is written: with the old flag it would give the block the kind is
  // leaving.
  const int s = currentStyleIndex(settings.play, currentTab);
  const stWorshipStyle& style = settings.play.styles[s];
  // Hymns keep their lines: they take the block's character format and colour only, and keep
  // the width, spacing, leading and shear they were laid out with.
  const stFontDesc desc = settings.fonts[s];
  const uint32_t fill = style.layerSet.layers[stLayerSet::kFill].color;
  // Picks by kind alone, since no other kind's flag has changed.
  follow(schedule, [currentTab](const WorshipDef& item) { return item.kind == currentTab; },
         [&](stCharAttr& ch) {
           ch.font.desc = desc;
           ch.color = fill;
         });
  return true;
}

bool ApplySpacing(WorshipSettings& settings, ScheduleModel& schedule, int currentTab, int32_t letterSpacing,
                  int32_t leading) {
  const int s = currentStyleIndex(settings.play, currentTab);
  stWorshipStyle& style = settings.play.styles[s];
  // Clamped before the comparison: a request for 35 on a block already at 20 becomes 20, counts as
  // no change and does not stop the engine.
  const int32_t sp = clampStyleSpacing(letterSpacing);
  const int32_t ld = clampStyleSpacing(leading);
  if (style.letterSpacing == sp && style.leading == ld) return false;
  schedule.stopEngine();
  schedule.underLock([&] {
    style.letterSpacing = sp;
    style.leading = ld;
  });
  const stWorshipSettings& play = settings.play;
  // On a tab showing the shared block this reaches items of other kinds that use it too, not just
  // the tab's own.
  follow(schedule, [&play, currentTab](const WorshipDef& item) { return UsesCurrentStyle(play, &item, currentTab); },
         [sp, ld](stCharAttr& ch) {
           ch.font.letterSpacing = sp;
           ch.font.leading = ld;
         });
  return true;
}

void ApplyFont(WorshipSettings& settings, ScheduleModel& schedule, int currentTab, const stFontDesc& font) {
  const int s = currentStyleIndex(settings.play, currentTab);
  stFontDesc desc = font;
  // Ends the face name inside its 32 units before the format is stored, so the block and the
  // characters get the same terminated name.
  terminatePackedFixed<32>(reinterpret_cast<unsigned char*>(&desc) + offsetof(stFontDesc, faceName));
  schedule.stopEngine();
  schedule.underLock([&] { settings.fonts[s] = desc; });
  const stWorshipSettings& play = settings.play;
  follow(schedule, [&play, currentTab](const WorshipDef& item) { return UsesCurrentStyle(play, &item, currentTab); },
         [&desc](stCharAttr& ch) { ch.font.desc = desc; });
}

void ApplyAttributes(WorshipSettings& settings, ScheduleModel& schedule, int currentTab, const stLayerSet& layers,
                     const stTextParams& params) {
  const int s = currentStyleIndex(settings.play, currentTab);
  stWorshipStyle& style = settings.play.styles[s];
  schedule.stopEngine();
  schedule.underLock([&] {
    style.layerSet = layers;
    style.textParams = params;
  });
  const uint32_t fill = style.layerSet.layers[stLayerSet::kFill].color;
  const stWorshipSettings& play = settings.play;
  // Covers items of whatever kind and lays nothing out again, as only the characters' colour
  // changes. The other layers and the effect settings stay in the block.
  schedule.editLayouts([&play, currentTab](const WorshipDef& item) { return UsesCurrentStyle(play, &item, currentTab); },
                       [fill](WorshipDef& item) {
                         for (stCharAttr& ch : item.characters) ch.color = fill;
                       });
}
