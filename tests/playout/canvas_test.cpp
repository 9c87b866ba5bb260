/*
 * Tests for drawing on the 4096 x 4096 canvas, whose coordinates wrap in both directions, and for
 * the copies that take a window of it into an output frame and scale it by the key level. Drawing
 * is checked as an exact set of touched pixels, so a stray write fails as surely as a missing one.
 * Copies are compared with a plain pixel-by-pixel rule or with sources in which each pixel carries
 * its own position. The random cases use fixed seeds, so a failure comes back on the next run.
 */
#include "playout/canvas.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using Points = std::set<std::pair<int, int>>;

// A canvas cleared to 0. Since written reports only pixels that are not 0, a test must draw with
// other values for its pixels to be seen.
struct Canvas {
  // The constructor is spelled out because braces would make a list of just two words, and a
  // member initialiser cannot use bare parentheses.
  std::vector<uint32_t> words = std::vector<uint32_t>(kCanvasWords, 0);
  uint32_t* data() { return words.data(); }
  // Wraps like the canvas itself, so tests may pass coordinates beyond the edge.
  uint32_t at(int x, int y) const { return words[canvasIndex(x, y)]; }
  // Every pixel that is not 0.
  Points written() const {
    Points p;
    for (size_t i = 0; i < words.size(); ++i)
      if (words[i]) p.insert({static_cast<int>(i % 4096), static_cast<int>(i / 4096)});
    return p;
  }
};

// A source image whose pixel (x, y) holds its own coordinates, never 0.
std::vector<uint32_t> patternSource(int width, int height) {
  // The column takes the low 14 bits and the row sits above them, so positions stay distinct for
  // widths up to 16384. The top bit keeps pixel (0, 0) from being 0.
  std::vector<uint32_t> s(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s[static_cast<size_t>(y) * width + x] = 0x80000000u | (y << 14) | x;
  return s;
}

// The rule of the copy written pixel by pixel, with the wrapped index for every pixel.
void referenceCopyRect(uint32_t* canvas, int dstX, int dstY, const uint32_t* src, int srcStride,
                       int srcX, int srcY, int width, int height) {
  // Pixels are written left to right and top to bottom, so where a block overlaps itself after
  // wrapping, the later source pixel stays. The row copies have to give the same result.
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      canvas[(static_cast<size_t>((dstY + r) & 4095) << 12) + ((dstX + c) & 4095)] =
          src[static_cast<size_t>(srcY + r) * srcStride + srcX + c];
}

// Wrapping keeps the low 12 bits, which also works for negative numbers: 4100 becomes 4, -4097
// becomes 4095, and the smallest int becomes 0. The row then counts 4096 words, so (4100, 4097) is
// word 4096 + 4.
TEST(CanvasAddress, WrapsBothCoordinatesIntoTheCanvas) {
  EXPECT_EQ(canvasIndex(0, 0), 0u);
  EXPECT_EQ(canvasIndex(-1, 0), 4095u);
  EXPECT_EQ(canvasIndex(0, -1), 4095u * 4096);
  EXPECT_EQ(canvasIndex(4100, 4097), 4096u + 4);
  EXPECT_EQ(canvasIndex(INT32_MIN, INT32_MAX), 4095u * 4096);
  EXPECT_EQ(wrapCanvas(-4097), 4095);
}

TEST(CanvasCopyRect, WrapsAtTheRightEdge) {
  Canvas canvas;
  const std::vector<uint32_t> src = patternSource(100, 10);
  // Starting at 4090, six of the 100 columns fit before the edge, and the other 94 go to columns 0
  // to 93 of the same rows. Source column 5 is therefore the last before the seam and column 6 the
  // first after it.
  canvasCopyRect(canvas.data(), 4090, 5, src.data(), 100, 0, 0, 100, 10);
  Points expected;
  for (int y = 5; y < 15; ++y) {
    for (int x = 4090; x < 4096; ++x) expected.insert({x, y});
    for (int x = 0; x <= 93; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(canvas.written(), expected);
  EXPECT_EQ(canvas.at(4095, 5), src[5]);
  EXPECT_EQ(canvas.at(0, 5), src[6]);
  EXPECT_EQ(canvas.at(93, 14), src[9 * 100 + 99]);
}

TEST(CanvasCopyRect, RowCopiesEqualThePixelRuleAcrossBothWrapEdges) {
  std::mt19937 random(7);
  const std::vector<uint32_t> src = patternSource(300, 200);
  // Both canvases keep their content through all rounds and are compared once at the end.
  Canvas got, want;
  for (int round = 0; round < 200; ++round) {
    const int width = std::uniform_int_distribution(0, 150)(random);
    const int height = std::uniform_int_distribution(0, 100)(random);
    // Keeps the block inside the 300 x 200 source. An empty block counts as one wide here, so that
    // even its start is a real source column.
    const int srcX = std::uniform_int_distribution(0, 300 - std::max(width, 1))(random);
    const int srcY = std::uniform_int_distribution(0, 200 - std::max(height, 1))(random);
    // Around both edges, negative and past the canvas as well.
    const int dstX = std::uniform_int_distribution(-200, 200)(random) + (round % 3) * 4096;
    const int dstY = std::uniform_int_distribution(-150, 150)(random) - (round % 2) * 4096;
    canvasCopyRect(got.data(), dstX, dstY, src.data(), 300, srcX, srcY, width, height);
    referenceCopyRect(want.data(), dstX, dstY, src.data(), 300, srcX, srcY, width, height);
  }
  EXPECT_TRUE(got.words == want.words);
}

// The block is 4106 wide, so its last ten columns come round and land on its first ten. At (3, 1)
// source column 4096 must win over column 0.
TEST(CanvasCopyRect, ABlockWiderThanTheCanvasKeepsItsLastColumns) {
  const int width = 4096 + 10;
  const std::vector<uint32_t> src = patternSource(width, 2);
  Canvas got, want;
  canvasCopyRect(got.data(), 3, 1, src.data(), width, 0, 0, width, 2);
  referenceCopyRect(want.data(), 3, 1, src.data(), width, 0, 0, width, 2);
  EXPECT_TRUE(got.words == want.words);
  EXPECT_EQ(got.at(3, 1), src[4096]);
}

TEST(CanvasCopyRect, NothingForEmptySizes) {
  Canvas canvas;
  const std::vector<uint32_t> src = patternSource(4, 4);
  // Each pair spoils one side only, so zero and negative sizes are tested for width and height
  // separately. A null canvas is tried afterwards with a good size.
  for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {4, -3}})
    canvasCopyRect(canvas.data(), 0, 0, src.data(), 4, 0, 0, w, h);
  canvasCopyRect(nullptr, 0, 0, src.data(), 4, 0, 0, 4, 4);
  EXPECT_TRUE(canvas.written().empty());
}

TEST(CanvasFillRect, FillsWrappedAndClampsHugeSizes) {
  Canvas canvas;
  // Columns run 4094, 4095, 0, 1 and rows 4094, 4095, 0, which makes the twelve points listed.
  canvasFillRect(canvas.data(), -2, 4094, 4, 3, 7);
  const Points expected = {{4094, 4094}, {4095, 4094}, {0, 4094}, {1, 4094}, {4094, 4095}, {4095, 4095},
                           {0, 4095},    {1, 4095},    {4094, 0}, {4095, 0},  {0, 0},       {1, 0}};
  EXPECT_EQ(canvas.written(), expected);
  // Adding 5 to this size would overflow an int. The size is cut to the canvas first, so every
  // pixel is filled and the call still ends.
  canvasFillRect(canvas.data(), 5, 5, INT32_MAX, INT32_MAX, 9);
  EXPECT_TRUE(std::all_of(canvas.words.begin(), canvas.words.end(), [](uint32_t v) { return v == 9; }));
}

// An empty expected set means that the line must draw nothing.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

// Both endpoints belong to the line, so equal ones give a single pixel. Direction is judged on the
// coordinates before wrapping: 4094 to 4097 runs forward and continues in rows 0 and 1, while 9 to
// 2 draws nothing.
TEST(CanvasLines, AxisAlignedLinesGoFromTheFirstEndpointOnly) {
  const std::vector<LineCase> cases = {
      {"horizontal", 2, 7, 5, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
      {"reversed horizontal", 5, 7, 2, 7, {}},
      {"vertical", 3, 4094, 3, 4097, {{3, 4094}, {3, 4095}, {3, 0}, {3, 1}}},
      {"reversed vertical", 3, 9, 3, 2, {}},
      {"diagonal", 0, 0, 4, 2, {}},
      {"single point", 8, 8, 8, 8, {{8, 8}}},
  };
  for (const LineCase& c : cases) {
    Canvas fill;
    canvasFillLine(fill.data(), c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ(fill.written(), c.expected) << c.name;
  }
}

// The source position given belongs to the first endpoint and moves one pixel along with the line:
// to the right for a horizontal line, down for a vertical one.
TEST(CanvasLines, CopyLineMovesTheSourceAlongTheLine) {
  const std::vector<uint32_t> src = patternSource(10, 10);
  Canvas canvas;
  canvasCopyLine(canvas.data(), 4095, 20, 4096, 20, src.data(), 10, 2, 3);  // horizontal, wrapping
  canvasCopyLine(canvas.data(), 7, 30, 7, 32, src.data(), 10, 1, 4);        // vertical
  canvasCopyLine(canvas.data(), 9, 40, 8, 40, src.data(), 10, 0, 0);        // reversed: nothing
  EXPECT_EQ(canvas.at(4095, 20), src[3 * 10 + 2]);
  EXPECT_EQ(canvas.at(0, 20), src[3 * 10 + 3]);
  EXPECT_EQ(canvas.at(7, 30), src[4 * 10 + 1]);
  EXPECT_EQ(canvas.at(7, 32), src[6 * 10 + 1]);
  // Two pixels from the horizontal line and three from the vertical one; the reversed line must
  // add none.
  EXPECT_EQ(canvas.written().size(), 5u);
}

TEST(CanvasLines, OffsetLinesOrderTheirEndpointsAndFollowBresenham) {
  const std::vector<LineCase> cases = {
      {"reversed horizontal", 5, 7, 2, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
      {"reversed vertical", 1, 3, 1, 1, {{1, 1}, {1, 2}, {1, 3}}},
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"shallow reversed", 4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {"falling", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"shallow falling", 0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
  };
  for (const LineCase& c : cases) {
    Canvas fill;
    canvasFillLineOffset(fill.data(), c.x1, c.y1, c.x2, c.y2, 0, 0, 1);
    EXPECT_EQ(fill.written(), c.expected) << c.name;
  }
}

TEST(CanvasLines, OffsetLinesTakeTheSourceAtThePointAndWriteAtTheOffset) {
  const std::vector<uint32_t> src = patternSource(8, 8);
  Canvas canvas;
  // The offset applies only to the target. Line point (2, 1) reads source column 2 of row 1 and is
  // written to (1, 11), and the first point wraps from column -1 to 4095.
  canvasCopyLineOffset(canvas.data(), 0, 0, 4, 2, -1, 10, src.data(), 8);
  EXPECT_EQ(canvas.at(4095, 10), src[0]);
  EXPECT_EQ(canvas.at(1, 11), src[1 * 8 + 2]);
  EXPECT_EQ(canvas.at(3, 12), src[2 * 8 + 4]);
  EXPECT_EQ(canvas.written().size(), 5u);
}

TEST(CanvasWindow, FourBlocksAtTheCornerOfTheCanvas) {
  // Each canvas pixel holds its own coordinates; a window at (4000, 4000) must read them back in
  // order across both wrap edges (blocks of 96 x 96, 1824 x 96, 96 x 984 and 1824 x 984).
  Canvas canvas;
  for (size_t i = 0; i < kCanvasWords; ++i) canvas.words[i] = static_cast<uint32_t>(i);
  // The filler is larger than any canvas index, so a pixel that the copy skips is counted as
  // wrong.
  std::vector<uint32_t> frame(1920 * 1080, 0xDEADBEEF);
  copyWindowRows(canvas.data(), 4000, 4000, 1920, 1080, 0, 1, frame.data());
  // Mismatches are counted and checked once, so a broken copy reports one number and not up to two
  // million failures.
  size_t wrong = 0;
  for (int i = 0; i < 1080; ++i)
    for (int j = 0; j < 1920; ++j)
      wrong += frame[static_cast<size_t>(i) * 1920 + j] != canvasIndex(4000 + j, 4000 + i);
  EXPECT_EQ(wrong, 0u);
}

TEST(CanvasWindow, FieldRowsAndFill) {
  Canvas canvas;
  canvasFillRect(canvas.data(), 0, 0, 4096, 4096, 5);
  std::vector<uint32_t> frame(4 * 6, 1);
  // Starts at row 1 and takes every second row, as for one field: odd rows get the canvas value 5,
  // and even rows must keep the 1 they had.
  copyWindowRows(canvas.data(), 4094, 4093, 4, 6, 1, 2, frame.data());
  for (int r = 0; r < 6; ++r)
    EXPECT_EQ(frame[r * 4], r % 2 ? 5u : 1u) << r;
  // The window covers columns 4094 to 1 and rows 4093 to 2 across both edges. Pixel (1, 2) is its
  // last one, and the two neighbours checked after it lie just outside and keep their 5.
  fillWindow(canvas.data(), 4094, 4093, 4, 6, 0);
  EXPECT_EQ(canvas.at(4094, 4093), 0u);
  EXPECT_EQ(canvas.at(1, 2), 0u);
  EXPECT_EQ(canvas.at(2, 2), 5u);
  EXPECT_EQ(canvas.at(1, 3), 5u);
}

TEST(SoftwareKey, ScalesEveryChannelRounded) {
  for (unsigned level : {0u, 1u, 77u, 128u, 254u}) {
    for (unsigned c = 0; c < 256; ++c) {
      // For odd values two of the four bytes are inverted, so neighbouring channels differ: 1
      // gives 0x01FE01FE. A scaling that mixes up or carries between channels would show.
      uint32_t p = c * 0x01010101u ^ 0x00FF00FFu * (c & 1);
      const uint32_t original = p;
      applyKeyLevel(&p, 1, level);
      for (int shift = 0; shift < 32; shift += 8) {
        const unsigned in = (original >> shift) & 0xFF;
        // Adding 127 before the division rounds to the nearest value: at level 77, input 1 gives
        // 204 / 255 = 0 and input 2 gives 281 / 255 = 1.
        const unsigned want = (in * level + 127) / 255;  // round half up
        EXPECT_EQ((p >> shift) & 0xFF, want) << "level " << level << " channel " << in;
      }
    }
  }
  uint32_t keep = 0x80402010u;
  // From 255 upwards the pixels stay exactly as they are; 300 must not brighten them.
  applyKeyLevel(&keep, 1, 255);
  applyKeyLevel(&keep, 1, 300);
  EXPECT_EQ(keep, 0x80402010u);
}

TEST(SoftwareKey, TheFrameCopiesApplyItOnTheWay) {
  // Widths below, at and past the vector widths, the window split by the canvas' right edge.
  Canvas canvas;
  std::mt19937 random(7);
  for (uint32_t& w : canvas.words) w = random();
  for (unsigned level : {0u, 1u, 77u, 128u, 254u, 255u, 300u}) {
    for (int width : {1, 3, 4, 15, 17, 33, 67}) {
      // Puts about half the window on each side of the right edge: for width 67, 33 columns before
      // it and 34 after. Width 1 begins at 4096, which is column 0, and is not split. The three
      // rows starting at 4095 cross the bottom edge as well.
      const int x = kCanvasSize - width / 2;
      std::vector<uint32_t> want(static_cast<size_t>(width) * 3), got(want.size());
      copyWindowRows(canvas.data(), x, 4095, width, 3, 0, 1, want.data());
      // The expected frame is made in two passes, a plain copy and then the scaling; the single
      // pass below has to match it bit for bit.
      applyKeyLevel(want.data(), want.size(), level);
      copyWindowRows(canvas.data(), x, 4095, width, 3, 0, 1, got.data(), level);
      EXPECT_EQ(got, want) << "window, level " << level << " width " << width;

      const std::vector<uint32_t> from(canvas.words.begin(), canvas.words.begin() + static_cast<ptrdiff_t>(want.size()));
      std::fill(got.begin(), got.end(), 0u);
      // Of three rows only row 1 belongs to this field. The buffer was cleared just before, so the
      // other two must still be 0.
      copyFrameRows(from.data(), width, 3, 1, 2, got.data(), level);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < width; ++c) {
          const size_t at = static_cast<size_t>(r) * width + c;
          uint32_t p = from[at];
          applyKeyLevel(&p, 1, level);
          ASSERT_EQ(got[at], r == 1 ? p : 0u) << "field rows, level " << level << " width " << width;
        }
      }
    }
  }
}

TEST(CanvasWindow, AFieldReadInPlaceTakesItsSavedColumnsFromTheBuffer) {
  // Odd widths split by the canvas' right and bottom edges; no span, inner, edge and whole spans,
  // so the pieces start anywhere in a frame row.
  Canvas canvas;
  std::mt19937 random(11);
  for (uint32_t& w : canvas.words) w = random();
  for (unsigned level : {77u, 255u}) {
    for (int width : {5, 17, 67}) {
      const int x = kCanvasSize - width / 3;
      // One span for each row, with the end column not included: {0, 0} takes nothing from the
      // buffer and {0, width} takes the whole row. Width 5 is the smallest used; with it {width -
      // 4, width} still begins at column 1.
      const std::vector<ColumnSpan> spans = {{0, 0}, {1, width - 2}, {0, 3}, {width - 4, width}, {0, width}};
      const int height = static_cast<int>(spans.size());
      SavedColumns saved;
      saved.resize(height);
      for (int r = 0; r < height; ++r) saved.set(r, spans[static_cast<size_t>(r)]);
      std::vector<uint32_t> buffer(static_cast<size_t>(width) * height), got(buffer.size(), 0);
      // The whole buffer is random, not just the saved columns, so a pixel wrongly taken from
      // outside its span will almost surely differ from the canvas.
      for (uint32_t& p : buffer) p = random();
      copySourceRows({canvas.data(), x, 4094, buffer.data(), &saved}, width, height, 0, 1, got.data(), level);
      for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
          const size_t at = static_cast<size_t>(r) * width + c;
          const ColumnSpan& span = spans[static_cast<size_t>(r)];
          // The rule written out for one pixel: inside the row's span the saved buffer counts,
          // elsewhere the canvas as it is now. The key level is applied afterwards to both alike.
          uint32_t want = c >= span.first && c < span.last ? buffer[at] : canvas.at(x + c, 4094 + r);
          applyKeyLevel(&want, 1, level);
          ASSERT_EQ(got[at], want) << "level " << level << " width " << width << " row " << r << " column " << c;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvella
