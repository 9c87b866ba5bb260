#pragma once

// How a change of the current worship style reaches the schedule. The current style is the one
// the current tab shows: its kind's own block when that kind's flag is set, else the shared one.
// Each change stops the worship run first, then writes the settings and the items under the
// schedule's lock, so the engine never reads an item or a block half-changed. Bible passages and
// responsive readings are laid out again (their wrapping depends on the style); hymns and gospel
// songs keep their lines, which never wrap, and get the new values in every character.

#include <cstdint>

#include <QString>

#include "records/attribute_records.h"
#include "worship/schedule_model.h"
#include "worship/worship_settings.h"

namespace orvella {

// The SP and LD fields.
inline constexpr int32_t kMinStyleSpacing = -20;
inline constexpr int32_t kMaxStyleSpacing = 20;
int32_t clampStyleSpacing(int64_t value);

// The style block the tab shows.
int currentStyleIndex(const stWorshipSettings& settings, int currentTab);

// A character format with the given face, character set, pitch and size; false, *font left as
// it was, when the face does not fit the 32-unit field (a shortened name would name another
// font) or is empty.
bool setFontFace(stFontDesc* font, const QString& face, uint8_t charset, uint8_t pitchAndFamily);

}  // namespace orvella

// Apply Separately on the current tab: the tab's kind takes its own block (separate) or the
// shared one. Every item of that kind then takes the new block: its colour in every character,
// and, for hymns and gospel songs, the whole character format, width, spacing, leading and shear.
// False when the flag was already so; nothing is done then.
bool ApplyStyleChange(orvella::WorshipSettings& settings, orvella::ScheduleModel& schedule, int currentTab,
                      bool separate);

// The letter spacing and leading of the current style, each kept in -20 to 20; every item that
// uses the style follows. False when both equal the block's already; nothing is done then.
bool ApplySpacing(orvella::WorshipSettings& settings, orvella::ScheduleModel& schedule, int currentTab,
                  int32_t letterSpacing, int32_t leading);

// The character format of the current style; every item that uses the style follows, hymns and
// gospel songs with the whole format in every character.
void ApplyFont(orvella::WorshipSettings& settings, orvella::ScheduleModel& schedule, int currentTab,
               const stFontDesc& font);

// The attributes dialog's OK: the current block's layers and effect settings, then every item
// that uses the style takes the block's fill colour in every character.
void ApplyAttributes(orvella::WorshipSettings& settings, orvella::ScheduleModel& schedule, int currentTab,
                     const stLayerSet& layers, const stTextParams& params);
