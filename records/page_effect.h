#pragma once

// The effect block of a page and of a worship schedule item: how it comes on and goes off air.
// Stored as its own 44 bytes in page records and schedule files.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

struct stPageEffect {
  int32_t inType;       // 0 roll, 1 crawl, 2 to 34 the named transitions
  int32_t inSpeed;      // 1 to 10
  int32_t holdSeconds;  // time on air after the in-transition in an automatic loop
  int32_t fadeIn;       // 1: the key level rises with the in-transition
  int32_t outType;      // 2 is "No transition"
  int32_t outSpeed;     // 1 to 10
  int32_t gapSeconds;   // empty output after the out-transition in an automatic loop
  int32_t fadeOut;      // 1: the key level falls with the out-transition
  int32_t repeatCount;  // roll and crawl: runs repeatCount + 1 times
  int32_t rollDelay;    // roll and crawl: seconds between two runs
  int32_t discard;      // 1: automatic loops skip the page unless they ignore discarded pages
};

#pragma pack(pop)

static_assert(sizeof(stPageEffect) == 44);
static_assert(offsetof(stPageEffect, inType) == 0x00);
static_assert(offsetof(stPageEffect, inSpeed) == 0x04);
static_assert(offsetof(stPageEffect, holdSeconds) == 0x08);
static_assert(offsetof(stPageEffect, fadeIn) == 0x0C);
static_assert(offsetof(stPageEffect, outType) == 0x10);
static_assert(offsetof(stPageEffect, outSpeed) == 0x14);
static_assert(offsetof(stPageEffect, gapSeconds) == 0x18);
static_assert(offsetof(stPageEffect, fadeOut) == 0x1C);
static_assert(offsetof(stPageEffect, repeatCount) == 0x20);
static_assert(offsetof(stPageEffect, rollDelay) == 0x24);
static_assert(offsetof(stPageEffect, discard) == 0x28);
static_assert(std::is_trivial_v<stPageEffect> && std::is_standard_layout_v<stPageEffect>);
