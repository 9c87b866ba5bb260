#include "render/render_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundToInt, RoundsHalfAwayFromZeroInSinglePrecision) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in;
    int32_t out;
  } cases[] = {
      {2.5f, 3},   {-2.5f, -3},  {0.49f, 0},   {-0.49f, 0}, {-0.0f, 0},  {0.5f, 1},
      {-0.5f, -1}, {1.4999f, 1}, {-1.5f, -2},  {7.0f, 7},   {-7.0f, -7},
      // The sum x + 0.5 is a float: 0.49999997 + 0.5 rounds to 1.0 before the floor.
      {0.49999997f, 1}, {-0.49999997f, -1},
      // Above 2^23 every float is whole (8388609.5 is stored as 8388610).
      {8388609.5f, 8388610}, {-8388609.5f, -8388610},
      // Beyond the int32 range and NaN: the range's ends and 0, never undefined behaviour.
      {3e9f, std::numeric_limits<int32_t>::max()}, {-3e9f, std::numeric_limits<int32_t>::min()},
      {-2147483648.0f, std::numeric_limits<int32_t>::min()},
      {inf, std::numeric_limits<int32_t>::max()}, {-inf, std::numeric_limits<int32_t>::min()},
      {nan, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST(MakeRect, TakesTheSizeFromTheFourEdges) {
  QRect r;
  MakeRect(&r, 10, 20, 30, 50);
  EXPECT_EQ(r, QRect(10, 20, 20, 30));
  EXPECT_EQ(r.x() + r.width(), 30);  // not QRect::right(), which is inclusive
  MakeRect(&r, 5, 5, 5, 5);
  EXPECT_TRUE(r.isEmpty());

  QRectF f;
  MakeRectF(&f, 1.5f, -2.0f, 4.0f, 0.5f);
  EXPECT_EQ(f, QRectF(1.5, -2.0, 2.5, 2.5));
}

}  // namespace
