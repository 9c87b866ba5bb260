#pragma once

#include <cstddef>
#include <cstdint>

// The effect block of a page and of a worship schedule item, and the page's blink and typing
// settings. Stored as raw bytes in project files, page buffers and schedules.

#pragma pack(push, 1)

struct stPageEffect {
  int32_t inType = 3;        // 0 roll, 1 crawl, 2..34 named transitions
  int32_t inSpeed = 4;       // 1..10
  int32_t holdSeconds = 1;   // automatic loops keep the page on air this long after its in-effect
  int32_t fadeIn = 0;
  int32_t outType = 2;       // 2 is "No transition"
  int32_t outSpeed = 4;      // 1..10
  int32_t gapSeconds = 0;    // empty output after the out-effect in an automatic loop
  int32_t fadeOut = 0;
  int32_t repeatCount = 0;   // rolls and crawls
  int32_t scrollDelay = 0;   // rolls and crawls
  int32_t discard = 0;       // skipped by automatic loops unless they ignore discarded pages
};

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
static_assert(offsetof(stPageEffect, scrollDelay) == 0x24);
static_assert(offsetof(stPageEffect, discard) == 0x28);
static_assert(sizeof(stBlink) == 12);
static_assert(offsetof(stBlink, color) == 4);
static_assert(offsetof(stBlink, speed) == 8);
static_assert(sizeof(stTyping) == 12);
static_assert(offsetof(stTyping, unit) == 4);
static_assert(offsetof(stTyping, delay) == 8);
