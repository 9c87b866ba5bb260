/*
 * Checks the gradient model without a control: colour lookup, the colour table, and the order and
 * ids of pegs. Middle pegs are kept sorted by position between a start peg at 0 and an end peg at
 * 1, which by default run from black to white. Callers use an index at once and an id to find a
 * peg again after sorting.
 */
#include "ui/gradient_model.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvella {
namespace {

constexpr uint32_t kRed = 0x0000FF;  // COLORREF
constexpr uint32_t kBlue = 0xFF0000;

TEST(GradientModel, ColourAtBlendsByCosineAndIsBlackOutside) {
  CGradient g;
  g.AddPeg(kRed, 0.5f);
  struct Case {
    const char* name;
    float t;
    uint32_t want;
  };
  // Half way between two pegs each counts for one half. From black to red that is 255 x 0.5, cut
  // to 127, so 0x00007F; from red to white red stays 255 and the others reach 127, so 0x7F7FFF.
  const Case cases[] = {
      {"start", 0.0f, 0x000000},
      {"half way to the middle peg", 0.25f, 0x00007F},
      {"on the middle peg", 0.5f, kRed},
      {"half way to the end", 0.75f, 0x7F7FFF},
      {"end", 1.0f, 0xFFFFFF},
      {"below 0", -0.01f, 0},
      {"above 1", 1.01f, 0},
      {"not a number", NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(g.ColourAt(c.t), c.want) << c.name;

  CGradient plain;
  EXPECT_EQ(plain.ColourAt(0.5f), 0x7F7F7Fu) << "255 x 0.5 is cut to 127";
}

TEST(GradientModel, StopsAtOnePlaceGiveTheLaterColourNotNaN) {
  CGradient g;
  g.AddPeg(kRed, 1.0f);  // shares its place with the end peg
  g.AddPeg(kBlue, 0.0f); // and this one with the start peg
  // Two pegs at 1.0 leave a gap of zero to blend over. The later one, the white end peg, wins; at
  // 0.0 the blue middle peg comes after the start peg.
  EXPECT_EQ(g.ColourAt(1.0f), 0xFFFFFFu);
  EXPECT_EQ(g.ColourAt(0.0f), kBlue);
  for (float t : {0.0f, 0.3f, 1.0f}) {
    const uint32_t c = g.ColourAt(t);
    EXPECT_EQ(c & 0xFF000000u, 0u) << t;
  }
}

TEST(GradientModel, TableHoldsBlueGreenRedBytesAtIOverN) {
  CGradient g;
  g.SetPeg(kPegStart, kRed, 0);
  g.SetPeg(kPegEnd, kBlue, 1);
  // Four entries sample 0, 0.25, 0.5 and 0.75, so entry 2 matches position 0.5 and the end colour
  // itself is not reached.
  const std::vector<uint32_t> table = g.ColourTable(4);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], 0xFFFF0000u) << "red as 0xAARRGGBB";
  const uint32_t half = g.ColourAt(0.5f);  // COLORREF
  // Swaps the red and blue bytes, leaves green in place and sets alpha to 0xFF.
  EXPECT_EQ(table[2], 0xFF000000u | ((half & 0xFF) << 16) | (half & 0xFF00) | (half >> 16));
  EXPECT_TRUE(g.ColourTable(0).empty());
  EXPECT_TRUE(g.ColourTable(-5).empty());
}

TEST(GradientModel, AddAndSetClampSortAndReturnTheNewIndex) {
  CGradient g;
  EXPECT_EQ(g.AddPeg(1, 0.6f), 0);
  EXPECT_EQ(g.AddPeg(2, 0.2f), 0) << "sorted in front";
  // 1.5 is clamped to 1.0 and goes behind 0.2 and 0.6, hence index 2.
  EXPECT_EQ(g.AddPeg(3, 1.5f), 2);
  EXPECT_EQ(g.GetPeg(2).position, 1.0f);
  EXPECT_EQ(g.AddPeg(4, -1.0f), 0);
  EXPECT_EQ(g.GetPeg(0).position, 0.0f);
  // The same place as an existing peg: the index of the new one, not of the old.
  const int again = g.AddPeg(5, 0.2f);
  EXPECT_EQ(g.GetPeg(again).colour, 5u);

  // Moving a peg past its neighbours re-sorts and reports where it went.
  const int moved = g.SetPeg(1, 9, 0.9f);
  EXPECT_EQ(g.GetPeg(moved).colour, 9u);
  EXPECT_EQ(g.GetPeg(moved).position, 0.9f);
  for (int i = 1; i < g.GetPegCount(); ++i)
    EXPECT_LE(g.GetPeg(i - 1).position, g.GetPeg(i).position);

  // The ends keep their places.
  EXPECT_EQ(g.SetPeg(kPegEnd, 7, 0.3f), kPegEnd);
  EXPECT_EQ(g.GetPeg(kPegEnd).position, 1.0f);
  EXPECT_EQ(g.GetPeg(kPegEnd).colour, 7u);
  // An index that names no peg changes nothing to report and gives kPegNone.
  EXPECT_EQ(g.SetPeg(42, 7, 0.3f), kPegNone);
  EXPECT_EQ(g.GetPeg(42).id, -1) << "the null peg";
}

TEST(GradientModel, IdsAreGivenAtCreationAndKeptByCopiesAndSorting) {
  CGradient g;
  const int a = g.AddPeg(1, 0.3f);
  const int b = g.AddPeg(2, 0.6f);
  // Both indexes are still right here because the second peg was added behind the first.
  const int idA = g.GetPeg(a).id;
  const int idB = g.GetPeg(b).id;
  EXPECT_NE(idA, idB);
  EXPECT_NE(idA, g.GetPeg(kPegStart).id);
  const CPeg copy = g.GetPeg(a);
  CPeg moved = copy;
  const CPeg movedTo = std::move(moved);
  EXPECT_EQ(movedTo.id, idA);

  // Swap their order several times: the ids stay with their pegs.
  g.SetPeg(g.IndexFromId(idA), 1, 0.9f);
  g.SetPeg(g.IndexFromId(idB), 2, 0.95f);
  g.SetPeg(g.IndexFromId(idA), 1, 0.1f);
  // The three moves give the orders B A, A B and A B, so A ends at index 0.
  EXPECT_EQ(g.IndexFromId(idA), 0);
  EXPECT_EQ(g.IndexFromId(idB), 1);
  EXPECT_EQ(g.GetPeg(0).colour, 1u);
  EXPECT_EQ(g.IndexFromId(g.GetPeg(kPegStart).id), kPegStart);
  EXPECT_EQ(g.IndexFromId(g.GetPeg(kPegEnd).id), kPegEnd);
  // The null peg has id -1, so looking that id up must not find a real peg.
  EXPECT_EQ(g.IndexFromId(-1), kPegNone);

  g.RemovePeg(0);
  EXPECT_EQ(g.IndexFromId(idA), kPegNone);
  EXPECT_EQ(g.IndexFromId(idB), 0);
  // The start peg cannot be removed, so the one middle peg left is still counted.
  g.RemovePeg(kPegStart);
  EXPECT_EQ(g.GetPegCount(), 1);
}

}  // namespace
}  // namespace orvella
