#pragma once

// The effect block of a page and of a worship schedule item (how it goes on air, how long it
// stays, how it leaves), and the page's blink and typing settings. Stored whole in page records,
// page buffers and schedule files; byte-packed and little-endian like the attribute records.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

struct stPageEffect {
  int32_t inType;       // 0 roll, 1 crawl, 2 to 34 the named transitions
  int32_t inSpeed;      // 1 to 10
  int32_t holdSeconds;  // how long an automatic loop keeps the page on air after its in-effect
  int32_t inFade;       // 1: fade in
  int32_t outType;      // as inType; 2 is "No transition"
  int32_t outSpeed;     // 1 to 10
  int32_t gapSeconds;   // empty output after the out-effect in an automatic loop
  int32_t outFade;      // 1: fade out
  int32_t repeatCount;  // rolls and crawls
  int32_t rollDelay;    // rolls and crawls
  int32_t discard;      // 1: automatic loops skip the page unless they ignore discarded pages
};

// The page's blink and typing settings, as last chosen in their dialogs.
struct stBlink {
  int32_t mode = 0;              // 0 show and hide, 1 change colour
  uint32_t color = 0xFFFF0000u;  // ARGB
  int32_t speed = 4;             // 1-based index into the blink intervals
};

struct stTyping {
  int32_t mode = 0;   // 0 manual, 1 automatic
  int32_t unit = 0;   // 0 per character, 1 per line
  int32_t delay = 4;  // index of the delay choice
};

#pragma pack(pop)

static_assert(sizeof(stBlink) == 12);
static_assert(offsetof(stBlink, color) == 4);
static_assert(offsetof(stBlink, speed) == 8);
static_assert(sizeof(stTyping) == 12);
static_assert(offsetof(stTyping, unit) == 4);
static_assert(offsetof(stTyping, delay) == 8);
static_assert(sizeof(stPageEffect) == 44);
static_assert(offsetof(stPageEffect, inType) == 0x00);
static_assert(offsetof(stPageEffect, inSpeed) == 0x04);
static_assert(offsetof(stPageEffect, holdSeconds) == 0x08);
static_assert(offsetof(stPageEffect, inFade) == 0x0C);
static_assert(offsetof(stPageEffect, outType) == 0x10);
static_assert(offsetof(stPageEffect, outSpeed) == 0x14);
static_assert(offsetof(stPageEffect, gapSeconds) == 0x18);
static_assert(offsetof(stPageEffect, outFade) == 0x1C);
static_assert(offsetof(stPageEffect, repeatCount) == 0x20);
static_assert(offsetof(stPageEffect, rollDelay) == 0x24);
static_assert(offsetof(stPageEffect, discard) == 0x28);
static_assert(std::is_trivial_v<stPageEffect> && std::is_standard_layout_v<stPageEffect>);

namespace orvella {

inline constexpr int32_t kRollTransition = 0;
inline constexpr int32_t kCrawlTransition = 1;
inline constexpr int32_t kCutInTransition = 3;
inline constexpr int32_t kNoTransition = 2;
inline constexpr int32_t kLastTransition = 34;
inline constexpr int kEffectTypeCount = kLastTransition + 1;
inline constexpr int32_t kMinEffectSpeed = 1;
inline constexpr int32_t kMaxEffectSpeed = 10;

// A new page's block: cut in at speed 4, held one second, no transition out.
inline constexpr stPageEffect kDefaultPageEffect = {kCutInTransition, 4, 1, 0, kNoTransition, 4, 0, 0, 0, 0, 0};

}  // namespace orvella
