#pragma once

// The worship records the play engine reads: the style blocks of worship text, the worship part
// of the play settings and the fixed-width part of a schedule item. The style block is stored
// whole in the worship settings file, so its layout is a file format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "records/attribute_records.h"
#include "records/page_effect.h"

namespace orvella {

// Kinds of schedule items; they are also the tabs of the play page.
inline constexpr int32_t kWorshipBible = 0;
inline constexpr int32_t kWorshipHymn = 1;
inline constexpr int32_t kWorshipGospel = 2;   // gospel songs and user pages
inline constexpr int32_t kWorshipReading = 3;  // responsive readings
inline constexpr int kWorshipKindCount = 4;

// Speaker roles of a responsive reading.
inline constexpr int32_t kRoleLeader = 0;
inline constexpr int32_t kRoleCongregation = 1;
inline constexpr int32_t kRoleAll = 2;
inline constexpr int kRoleCount = 3;

inline constexpr int kMaxWorshipMarkers = 20;

// Style blocks 0 to 3 belong to the kinds; block 4 serves every kind without a style of its own.
inline constexpr int kSharedWorshipStyle = 4;
inline constexpr int kWorshipStyleCount = 5;

}  // namespace orvella

#pragma pack(push, 1)

struct stWorshipStyle {
  float x;                  // output pixels; text narrower than the output is centred instead
  float y;                  // output pixels: where the bottom edge of the text block stands
  int32_t linesPerPage;     // in the responsive-reading block: speaker parts per page
  int32_t widthPercent;
  int32_t letterSpacing;
  int32_t leading;
  int32_t shear;
  stTextParams textParams;
  stLayerSet layerSet;
  int32_t referenceMode;    // the heading line of an item's first page; 0 none
};

// The worship fields of the play settings.
struct stWorshipSettings {
  int32_t useSeparate[orvella::kWorshipKindCount];  // 1: the kind has a style block of its own
  uint32_t roleColors[orvella::kRoleCount];         // ARGB: leader, congregation, all
  stWorshipStyle styles[orvella::kWorshipStyleCount];
};

#pragma pack(pop)

// The fixed-width fields of a schedule item. Not stored as one block (the schedule file puts
// strings between them), so it keeps natural alignment; it has no padding either way.
struct stWorshipItem {
  int32_t recordId;       // the database row it came from
  int32_t number;         // Bible: chapter; other kinds: the number (PAGE)
  int32_t verse;          // Bible only
  int32_t hasBackground;  // 1 when a background picture is set
  stPageEffect effect;
  int32_t kind;           // kWorshipBible ... kWorshipReading
  int32_t markerCount;    // 0 to kMaxWorshipMarkers
  // Hymns and gospel songs: first line of each section, and its line count. Responsive
  // readings: first line of each speaker's part, and the speaker's role.
  int32_t markers[orvella::kMaxWorshipMarkers];
  int32_t markerValues[orvella::kMaxWorshipMarkers];
};

static_assert(sizeof(stWorshipStyle) == 4108);
static_assert(offsetof(stWorshipStyle, x) == 0);
static_assert(offsetof(stWorshipStyle, y) == 4);
static_assert(offsetof(stWorshipStyle, linesPerPage) == 8);
static_assert(offsetof(stWorshipStyle, widthPercent) == 12);
static_assert(offsetof(stWorshipStyle, letterSpacing) == 16);
static_assert(offsetof(stWorshipStyle, leading) == 20);
static_assert(offsetof(stWorshipStyle, shear) == 24);
static_assert(offsetof(stWorshipStyle, textParams) == 28);
static_assert(offsetof(stWorshipStyle, layerSet) == 96);
static_assert(offsetof(stWorshipStyle, referenceMode) == 4104);

static_assert(sizeof(stWorshipSettings) == 16 + 12 + 5 * 4108);
static_assert(offsetof(stWorshipSettings, useSeparate) == 0);
static_assert(offsetof(stWorshipSettings, roleColors) == 16);
static_assert(offsetof(stWorshipSettings, styles) == 28);

static_assert(sizeof(stWorshipItem) == 228);
static_assert(offsetof(stWorshipItem, recordId) == 0);
static_assert(offsetof(stWorshipItem, number) == 4);
static_assert(offsetof(stWorshipItem, verse) == 8);
static_assert(offsetof(stWorshipItem, hasBackground) == 12);
static_assert(offsetof(stWorshipItem, effect) == 16);
static_assert(offsetof(stWorshipItem, kind) == 60);
static_assert(offsetof(stWorshipItem, markerCount) == 64);
static_assert(offsetof(stWorshipItem, markers) == 68);
static_assert(offsetof(stWorshipItem, markerValues) == 148);

static_assert(std::is_trivially_copyable_v<stWorshipStyle> && std::is_standard_layout_v<stWorshipStyle>);
static_assert(std::is_trivially_copyable_v<stWorshipSettings> &&
              std::is_standard_layout_v<stWorshipSettings>);
static_assert(std::is_trivial_v<stWorshipItem> && std::is_standard_layout_v<stWorshipItem>);

namespace orvella {

// The style block of a kind: its own when its flag is set, else the shared one. A kind outside
// 0 to 3 gets the shared block.
inline int worshipStyleIndex(const stWorshipSettings& settings, int32_t kind) {
  if (kind < 0 || kind >= kWorshipKindCount) return kSharedWorshipStyle;
  return settings.useSeparate[kind] != 0 ? kind : kSharedWorshipStyle;
}

}  // namespace orvella
