/*
 * Pins the half-open rule of RectI, in which the right and bottom edges lie outside, and what
 * follows from it for emptiness, union, intersection and size. The cases run from plain
 * containment up to edges at the ends of the int32_t range. The union and intersection table holds
 * literal results and is checked in both argument orders.
 */
#include "render/rect_i.h"

#include <limits>

#include <gtest/gtest.h>

#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

TEST(RectI, RightAndBottomAreExclusive) {
  const RectI r{0, 0, 100, 50};
  EXPECT_TRUE(r.contains(0, 0));
  EXPECT_TRUE(r.contains(99, 49));
  EXPECT_FALSE(r.contains(100, 25));
  EXPECT_FALSE(r.contains(50, 50));
  EXPECT_FALSE(r.contains(-1, 0));
  EXPECT_EQ(r.width(), 100);
  EXPECT_EQ(r.height(), 50);
}

TEST(RectI, EmptyAndInvertedContainNothing) {
  // One rectangle is default-made, two lack a width or a height, and the last has its left edge
  // beyond its right one; all of them count as empty.
  for (const RectI& r : {RectI{}, RectI{5, 5, 5, 9}, RectI{5, 5, 9, 5}, RectI{10, 0, 0, 10}}) {
    EXPECT_TRUE(r.isEmpty()) << ::testing::PrintToString(r);
    EXPECT_FALSE(r.contains(r.l, r.t)) << ::testing::PrintToString(r);
    EXPECT_FALSE(r.contains(5, 5)) << ::testing::PrintToString(r);
  }
  EXPECT_EQ((RectI{10, 8, 0, 2}.normalized()), (RectI{0, 2, 10, 8}));
}

TEST(RectI, UnionAndIntersectionIgnoreEmptyRectangles) {
  struct Case {
    RectI a, b, unite, intersect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}},
      // Touching edges do not overlap (right is exclusive).
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, {}},
      // An empty or inverted rectangle is no part of a union, and meets nothing.
      {{0, 0, 10, 10}, {50, 50, 50, 60}, {0, 0, 10, 10}, {}},
      {{50, 50, 40, 60}, {0, 0, 10, 10}, {0, 0, 10, 10}, {}},
      {{30, 30, 0, 0}, {5, 5, 6, 6}, {5, 5, 6, 6}, {}},
      {{3, 3, 3, 3}, {7, 7, 1, 1}, {}, {}},
      {{-20, -20, -10, -10}, {-15, -30, 0, -12}, {-20, -30, 0, -10}, {-15, -20, -10, -12}},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.a) + " " + ::testing::PrintToString(c.b);
    EXPECT_EQ(unite(c.a, c.b), c.unite) << name;
    EXPECT_EQ(unite(c.b, c.a), c.unite) << name;
    EXPECT_EQ(intersect(c.a, c.b), c.intersect) << name;
    EXPECT_EQ(intersect(c.b, c.a), c.intersect) << name;
    // This answer has no column of its own: it follows from the expected intersection, so edges
    // that merely touch must give false.
    EXPECT_EQ(intersects(c.a, c.b), !c.intersect.isEmpty()) << name;
  }
}

TEST(RectI, OffsetsSaturateInsteadOfOverflowing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const RectI wild{kMin + 10, kMin, kMax - 10, kMax};
  EXPECT_EQ(wild.inflated(50), (RectI{kMin, kMin, kMax, kMax}));
  // Edges saturate one by one, so a shift can change the size: the left edge stops at kMin while
  // the right one moves by the full 20.
  EXPECT_EQ(wild.translated(-20, 20), (RectI{kMin, kMin + 20, kMax - 30, kMax}));
  // The true difference is 2^32 - 21, more than int32_t can hold, so the width is capped at kMax.
  EXPECT_EQ(wild.width(), kMax);
  EXPECT_EQ((RectI{0, 0, 10, 10}.inflated(-3)), (RectI{3, 3, 7, 7}));
}

}  // namespace
}  // namespace orvella
