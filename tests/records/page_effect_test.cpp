#include "records/page_effect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The defaults are what a new page stores; compare them as the bytes a file holds.
TEST(PageEffect, DefaultsAsStoredBytes) {
  const int32_t effect[11] = {3, 4, 1, 0, 2, 4, 0, 0, 0, 0, 0};
  const stPageEffect e = orvella::kDefaultPageEffect;
  EXPECT_EQ(std::memcmp(&e, effect, sizeof effect), 0);
  const stBlink b;
  const uint32_t blink[3] = {0, 0xFFFF0000u, 4};
  EXPECT_EQ(std::memcmp(&b, blink, sizeof blink), 0);
  const stTyping t;
  const int32_t typing[3] = {0, 0, 4};
  EXPECT_EQ(std::memcmp(&t, typing, sizeof typing), 0);
}

}  // namespace
