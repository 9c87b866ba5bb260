/*
 * Checks the pixel routines of render/image_ops.h on small 32-bit images whose results can be
 * worked out by hand. Buffer supplies the images and surrounds the pixels with guard words, so a
 * test can compare the picture and also notice writes just outside it. Tables of cases drive many
 * of the tests, with a new Buffer for a case where the routine changes its image in place. Where a
 * table of pixels would be too long, the expected value comes from a plain per-pixel formula or
 * from the one-pixel blend functions. Random images use fixed seeds, so a failure repeats.
 */
#include "render/image_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace orvella {
namespace {

// A value that no test here paints on purpose, so a changed guard word points to a stray write.
constexpr uint32_t kGuard = 0xa5a5a5a5;
constexpr int kGuardWords = 16;

// A width x height buffer with guard words before and after it, random or filled.
class Buffer {
 public:
  // The whole vector starts as guard words and the fill then overwrites only the middle. A 7 x 3
  // buffer holds 21 + 2 * 16 = 53 words, with pixels at indexes 16 to 36.
  Buffer(int width, int height, uint32_t fill)
      : width_(width),
        height_(height),
        words_(static_cast<size_t>(width * height) + 2 * kGuardWords, kGuard) {
    std::fill_n(data(), width * height, fill);
  }
  // The same size and seed give the same pixels on every platform, because the standard fixes the
  // output of mt19937. All 32 bits are random, alpha included.
  static Buffer random(int width, int height, uint32_t seed) {
    Buffer b(width, height, 0);
    std::mt19937 rng(seed);
    for (int i = 0; i < width * height; ++i) b.data()[i] = rng();
    return b;
  }
  // Skips the leading guard words, so the routines under test get a pointer to pixel (0, 0) and
  // rows that follow each other without padding.
  uint32_t* data() { return words_.data() + kGuardWords; }
  const uint32_t* data() const { return words_.data() + kGuardWords; }
  // There is no range check: x equal to the width reads the first pixel of the next row, and y
  // equal to the height reaches the trailing guard words.
  uint32_t& at(int x, int y) { return data()[y * width_ + x]; }
  uint32_t at(int x, int y) const { return data()[y * width_ + x]; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Copies the pixels without the guards, so that gtest can compare them as a vector and print
  // them on a mismatch.
  std::vector<uint32_t> pixels() const { return {data(), data() + width_ * height_}; }
  // Index i tests one word from the front and one from the back in the same step. It sees writes
  // up to 16 words outside the pixels; a write past the end of a row that lands in the next row
  // has to be caught by comparing pixels.
  bool guardsIntact() const {
    for (int i = 0; i < kGuardWords; ++i) {
      if (words_[i] != kGuard || words_[words_.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }

 private:
  int width_, height_;
  std::vector<uint32_t> words_;
};

uint32_t alphaOfPixel(uint32_t p) { return p >> 24; }

// The start value differs from both the fill colour and 0, so a pixel that either call skips shows
// up.
TEST(ImageOpsTest, FillAndClearCoverTheBufferOnly) {
  Buffer b(7, 3, 0x12345678);
  FillImage(0x80402010, b.data(), 7, 3);
  for (uint32_t p : b.pixels()) ASSERT_EQ(p, 0x80402010u);
  ClearImage(b.data(), 7, 3);
  for (uint32_t p : b.pixels()) ASSERT_EQ(p, 0u);
  EXPECT_TRUE(b.guardsIntact());
  // A null buffer, a zero width and a negative height must each be ignored. The pixels are 0 from
  // the clear above, so a stray fill with 1 would be seen in the loop below.
  FillImage(1, nullptr, 7, 3);
  FillImage(1, b.data(), 0, 3);
  FillImage(1, b.data(), 7, -1);
  for (uint32_t p : b.pixels()) ASSERT_EQ(p, 0u);
}

// The colour follows the parity of x / cell + y / cell: even is light, odd is dark.
TEST(ImageOpsTest, CheckerboardStartsLightAtTheTopLeft) {
  Buffer b(16, 16, 0);
  DrawCheckerboard(b.data(), 16, 16, 8);
  const struct {
    int x, y;
    // With cells of 8 the spots sit at the cells' corners, where an error of one pixel changes the
    // colour. For example (15, 7) gives 1 + 0 = 1, dark, and (15, 15) gives 1 + 1 = 2, light.
    uint32_t want;
  } spots[] = {{0, 0, kCheckerLight}, {7, 7, kCheckerLight},  {8, 0, kCheckerDark},
               {15, 7, kCheckerDark}, {0, 8, kCheckerDark},   {7, 15, kCheckerDark},
               {8, 8, kCheckerLight}, {15, 15, kCheckerLight}};
  for (const auto& s : spots) EXPECT_EQ(b.at(s.x, s.y), s.want) << s.x << "," << s.y;

  // Partial cells at the right and bottom edges; a cell below 1 counts as 1.
  Buffer odd(5, 4, 0);
  // Cells of 3 leave a last column of cells 2 wide and a last row 1 high. Pixel (4, 3) is in cell
  // (1, 1), an even sum, so it is light.
  DrawCheckerboard(odd.data(), 5, 4, 3);
  EXPECT_EQ(odd.at(4, 0), kCheckerDark);
  EXPECT_EQ(odd.at(4, 3), kCheckerLight);
  EXPECT_EQ(odd.at(0, 3), kCheckerDark);
  // With the cell size raised to 1 the colour alternates at each pixel; dividing by the 0 as
  // passed would not work.
  DrawCheckerboard(odd.data(), 5, 4, 0);
  EXPECT_EQ(odd.at(0, 0), kCheckerLight);
  EXPECT_EQ(odd.at(1, 0), kCheckerDark);
  EXPECT_EQ(odd.at(1, 1), kCheckerLight);
  EXPECT_TRUE(b.guardsIntact() && odd.guardsIntact());
}

// Each pixel holds its own position number, so the wanted list shows directly where each one
// moved. The half turn equals both mirrors applied together.
TEST(ImageOpsTest, MirrorFollowsTheAxis) {
  // 1 2 3 / 4 5 6
  const struct {
    MirrorAxis axis;
    std::vector<uint32_t> want;
  } cases[] = {{kMirrorTopBottom, {4, 5, 6, 1, 2, 3}},
               {kMirrorLeftRight, {3, 2, 1, 6, 5, 4}},
               {kMirrorHalfTurn, {6, 5, 4, 3, 2, 1}}};
  for (const auto& c : cases) {
    // MirrorImage works in place, so each axis needs a newly numbered buffer.
    Buffer b(3, 2, 0);
    for (int i = 0; i < 6; ++i) b.data()[i] = i + 1;
    EXPECT_TRUE(MirrorImage(b.data(), 3, 2, c.axis));
    EXPECT_EQ(b.pixels(), c.want) << c.axis;
  }
  Buffer b(3, 2, 7);
  // An axis value of 3 must be refused through the return value, as must a null buffer.
  EXPECT_FALSE(MirrorImage(b.data(), 3, 2, static_cast<MirrorAxis>(3)));
  EXPECT_FALSE(MirrorImage(nullptr, 3, 2, kMirrorTopBottom));
  EXPECT_EQ(b.pixels(), std::vector<uint32_t>(6, 7));
}

// The new alpha is alpha * k / 255 in whole numbers: 200 * 128 / 255 = 100.39 becomes 100, and 1 *
// 254 / 255 becomes 0. A k outside 0-255 is clamped, so -5 acts as 0 and 300 as 255, which leaves
// alpha 100 unchanged.
TEST(ImageOpsTest, ScaleImageAlphaTruncatesAndKeepsTheColour) {
  const struct {
    uint32_t alpha;
    int k;
    uint32_t want;
  } cases[] = {{255, 255, 255}, {255, 128, 128}, {200, 128, 100}, {1, 254, 0},
               {255, 0, 0},     {100, -5, 0},    {100, 300, 100}};
  for (const auto& c : cases) {
    // The shift binds tighter than the |, so alpha fills the top byte and 0x123456 the colour
    // bytes. The single variable serves as a 1 x 1 image.
    uint32_t p = c.alpha << 24 | 0x123456;
    ScaleImageAlpha(&p, 1, 1, c.k);
    EXPECT_EQ(p, c.want << 24 | 0x123456) << c.alpha << " k " << c.k;
  }
}

// The distance is truncated before the comparison: 100 and 100.98 are keyed, 101 is not.
TEST(ImageOpsTest, ColorKeyUsesTheTruncatedDistance) {
  const uint32_t key = 0x00506070;  // r 0x50, g 0x60, b 0x70
  // Offsets from the key per channel. (100, 14, 0) has distance sqrt(10196) = 100.98, cut to 100,
  // and is keyed; (-58, 58, 59) has sqrt(10209) = 101.04 and is not. The negative offsets show
  // that the sign does not matter.
  const struct {
    int dr, dg, db;
    bool keyed;
  } cases[] = {{0, 0, 0, true},    {100, 0, 0, true},    {0, 0, -100, true},  {100, 14, 0, true},
               {101, 0, 0, false}, {-58, 58, 59, false}, {-57, 57, 58, true}, {0, 101, 0, false}};
  for (const auto& c : cases) {
    const double d = std::sqrt(c.dr * c.dr + c.dg * c.dg + c.db * c.db);
    // Tests the table itself before the routine, so a mistyped case is reported as such and not as
    // a failure of ApplyColorKey.
    ASSERT_EQ(static_cast<int>(d) <= 100, c.keyed) << "bad case " << d;
    // The sums must stay within 0-255, or a channel would spill into its neighbour. The extremes
    // here are 0x70 - 100 = 12 and 0x60 + 101 = 197.
    const uint32_t rgb = static_cast<uint32_t>(0x50 + c.dr) << 16 |
                         static_cast<uint32_t>(0x60 + c.dg) << 8 |
                         static_cast<uint32_t>(0x70 + c.db);
    uint32_t p = 0xc8000000 | rgb;  // alpha 200
    // The key's alpha and the high bits of k are not read.
    ApplyColorKey(&p, 1, 1, 0xff000000 | key, 128 + 256);
    // A keyed pixel loses only its alpha and keeps its colour. Another pixel has its alpha scaled
    // by the low byte of k: 384 & 255 = 128, and 200 * 128 / 255 = 100.
    EXPECT_EQ(p, (c.keyed ? 0u : 100u << 24) | rgb) << "distance " << d;
  }
}

// Colours are not premultiplied: 0x80ff0000 is full red at alpha 128. The first three cases return
// one of the two inputs unchanged, and the others mix the colours by the source alpha.
TEST(ImageOpsTest, BlendPixelOverFollowsItsCases) {
  const struct {
    const char* name;
    uint32_t dst, src, want;
  } cases[] = {
      {"transparent source", 0x80102030, 0x00ffffff, 0x80102030},
      {"transparent destination", 0x00ffffff, 0x80ff0000, 0x80ff0000},
      {"opaque source", 0x40102030, 0xff405060, 0xff405060},
      // colour (255*128 + 0*127)/255 = 128, (0*128 + 255*127)/255 = 127; alpha 255
      {"half over opaque", 0xff0000ff, 0x80ff0000, 0xff80007f},
      // alpha 255 - (255-100)*(255-128)/255 = 255 - 77 = 178
      {"half over translucent", 0x640000ff, 0x80ff0000, 0xb280007f},
      // kept: the colour ignores how little of the destination there is
      {"half over nearly clear", 0x010000ff, 0x80ff0000, 0x8180007f},
  };
  // In the last case alpha is 255 - (255-1)*(255-128)/255 = 255 - 126 = 129, or 0x81, while the
  // colour is the same as over an opaque destination.
  for (const auto& c : cases) EXPECT_EQ(BlendPixelOver(c.dst, c.src), c.want) << c.name;
}

// The source alpha becomes a = alpha * opacity / 255 before the blend, and a result of 0 returns
// the destination. For 0x01 at opacity 254 that is 254 / 255 = 0. Over a clear destination, alpha
// 200 at opacity 128 gives 100, or 0x64, with the colour kept.
TEST(ImageOpsTest, BlendPixelOverAlphaScalesTheSourceFirst) {
  const struct {
    const char* name;
    uint32_t dst, src;
    // Only the low byte counts, which is why 256 behaves as 0 and not as full opacity.
    int opacity;
    uint32_t want;
  } cases[] = {
      {"opacity 0", 0xff112233, 0xffffffff, 0, 0xff112233},
      {"opacity 256 is 0", 0xff112233, 0xffffffff, 256, 0xff112233},
      {"a rounds to 0", 0xff112233, 0x01ffffff, 254, 0xff112233},
      {"transparent destination", 0x00000000, 0xc8ff8040, 128, 0x64ff8040},
      {"full opacity", 0xff0000ff, 0x80ff0000, 255, 0xff80007f},
      // a = 255*128/255 = 128
      {"opaque source at half", 0xff0000ff, 0xffff0000, 128, 0xff80007f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlendPixelOverAlpha(c.dst, c.src, c.opacity), c.want) << c.name;
  }
}

// In the 4 x 3 image only (1, 1) and (2, 1) are inside the border, indexes 5 and 6 of the list. In
// the 3 x 1 image the top and bottom rows are the same row, which must not lead to a write outside
// it.
TEST(ImageOpsTest, BorderPaintsTheOuterRowsAndColumns) {
  Buffer b(4, 3, 0);
  DrawImageBorder(b.data(), 4, 3, 9);
  EXPECT_EQ(b.pixels(), (std::vector<uint32_t>{9, 9, 9, 9, 9, 0, 0, 9, 9, 9, 9, 9}));
  Buffer thin(3, 1, 0);
  DrawImageBorder(thin.data(), 3, 1, 9);
  EXPECT_EQ(thin.pixels(), (std::vector<uint32_t>{9, 9, 9}));
  EXPECT_TRUE(b.guardsIntact() && thin.guardsIntact());
}

// dst 6x5 and src 5x4, the copy placed so that it runs past the buffers on the given sides.
TEST(ImageOpsTest, CopyImageRectClipsToBothBuffers) {
  const struct {
    const char* name;
    // The destination rectangle is left, top, right, bottom, with right and bottom excluded.
    // Source point (sl, st) lands on (dl, dt), so clipping the left or top must move the source
    // start by the same amount.
    int dl, dt, dr, db, sl, st;
    bool copied;
  } cases[] = {
      {"inside", 1, 1, 3, 3, 2, 1, true},
      {"past the destination's right and bottom", 4, 3, 10, 9, 0, 0, true},
      {"before the destination's left and top", -2, -3, 2, 2, 1, 0, true},
      {"past the source's right and bottom", 0, 0, 6, 5, 3, 2, true},
      {"before the source's left and top", 0, 0, 4, 4, -2, -1, true},
      {"wholly outside the destination", 6, 0, 9, 2, 0, 0, false},
      {"wholly outside the source", 0, 0, 2, 2, 5, 0, false},
      {"empty", 2, 2, 2, 4, 0, 0, false},
      {"reversed", 3, 3, 1, 1, 0, 0, false},
      {"huge", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, true},
  };
  const Buffer src = Buffer::random(5, 4, 1);
  for (const auto& c : cases) {
    Buffer dst(6, 5, 0);
    // The return value says whether any pixel was copied: a partly clipped rectangle is true, an
    // empty or reversed one or one without overlap is false.
    EXPECT_EQ(CopyImageRect(dst.data(), 6, 5, c.dl, c.dt, c.dr, c.db, src.data(), 5, 4, c.sl, c.st),
              c.copied)
        << c.name;
    EXPECT_TRUE(dst.guardsIntact()) << c.name;
    // Every destination pixel is the source pixel at the same offset when both lie inside the
    // rectangle and the buffers, and untouched otherwise.
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        // 64-bit arithmetic is needed for the "huge" case, where x - INT32_MIN overflows an int;
        // there the two offsets cancel and sx = x. In the case with dl = -2 and sl = 1, x = 0 maps
        // to sx = 0 + 2 + 1 = 3.
        const int64_t sx = int64_t{x} - c.dl + c.sl, sy = int64_t{y} - c.dt + c.st;
        const bool inside = x >= c.dl && x < c.dr && y >= c.dt && y < c.db && sx >= 0 && sx < 5 &&
                            sy >= 0 && sy < 4;
        // src.at is evaluated only when inside holds, so the coordinates fit an int and lie within
        // the source.
        ASSERT_EQ(dst.at(x, y), inside ? src.at(sx, sy) : 0u) << c.name << " at " << x << "," << y;
      }
    }
  }
  Buffer dst(6, 5, 0);
  // Null pixels on either side, or a destination of height 0, give false.
  EXPECT_FALSE(CopyImageRect(nullptr, 6, 5, 0, 0, 1, 1, src.data(), 5, 4, 0, 0));
  EXPECT_FALSE(CopyImageRect(dst.data(), 6, 5, 0, 0, 1, 1, nullptr, 5, 4, 0, 0));
  EXPECT_FALSE(CopyImageRect(dst.data(), 6, 0, 0, 0, 1, 1, src.data(), 5, 4, 0, 0));
}

TEST(ImageOpsTest, BlendImageRectUsesTheSmallerRectangleAndClips) {
  // 3x3 opaque blue destination; a 2x2 half-red source blended over a 3x3 rectangle at (2, 1):
  // the size is the source's 2x2, and the destination clips it to one column.
  Buffer dst(3, 3, 0xff0000ff);
  const Buffer src(2, 2, 0x80ff0000);
  // The blend covers columns 2-3 and rows 1-2. Column 3 is outside the 3 x 3 destination, which
  // leaves (2, 1) and (2, 2), indexes 5 and 8 of the list.
  BlendImageRect(dst.data(), 3, 3, 2, 1, 5, 4, src.data(), 2, 2, 0, 0, 2, 2);
  const uint32_t mixed = 0xff80007f, blue = 0xff0000ff;
  EXPECT_EQ(dst.pixels(),
            (std::vector<uint32_t>{blue, blue, blue, blue, blue, mixed, blue, blue, mixed}));
  EXPECT_TRUE(dst.guardsIntact());

  Buffer faded(3, 3, 0xff0000ff);
  // Clipping at the left and top: the 2 x 2 source covers columns and rows -1 and 0, so only (0,
  // 0) is blended, from source pixel (1, 1).
  BlendImageRectAlpha(faded.data(), 3, 3, -1, -1, 2, 2, src.data(), 2, 2, 0, 0, 2, 2, 255);
  EXPECT_EQ(faded.at(0, 0), mixed);
  EXPECT_EQ(faded.at(1, 0), blue);
  EXPECT_EQ(faded.at(0, 1), blue);
  // At opacity 0 the rectangle lies over (2, 2) and must still leave it blue.
  BlendImageRectAlpha(faded.data(), 3, 3, 1, 1, 3, 3, src.data(), 2, 2, 0, 0, 2, 2, 0);
  EXPECT_EQ(faded.at(2, 2), blue);
  EXPECT_TRUE(faded.guardsIntact());
}

// The rectangle loops (several pixels at a time) and the pixel forms agree for every pair of
// source and destination alphas (rows 0-255), on runs of clear and of opaque sources (the rows
// below), and in the tail a row width of 263 leaves.
TEST(ImageOpsTest, BlendRectAgreesWithThePixelForm) {
  // 263 is 256 + 7, so each row covers all source alphas and then leaves a remainder for loops
  // that take 2, 4 or 8 pixels at a time.
  constexpr int kW = 263, kH = 256 + 16;
  Buffer src = Buffer::random(kW, kH, 2);
  Buffer dst = Buffer::random(kW, kH, 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // In rows 0-255 the source alpha follows x, and past x = 255 it starts again at 0. Rows
      // 256-263 are fully clear and rows 264-271 fully opaque; their destination alpha stays
      // random.
      const uint32_t sa = y < 256 ? x & 0xff : y < 264 ? 0 : 255;
      src.at(x, y) = (src.at(x, y) & 0x00ffffff) | sa << 24;
      if (y < 256) dst.at(x, y) = (dst.at(x, y) & 0x00ffffff) | static_cast<uint32_t>(y) << 24;
    }
  }
  // -1 is not an opacity but selects the pair of functions without one.
  for (int opacity : {-1, 0, 1, 77, 254, 255}) {
    // The blend writes in place, so it runs on a copy and dst keeps the values that the pixel form
    // needs below.
    Buffer got = dst;
    if (opacity < 0) {
      BlendImageRect(got.data(), kW, kH, 0, 0, kW, kH, src.data(), kW, kH, 0, 0, kW, kH);
    } else {
      BlendImageRectAlpha(got.data(), kW, kH, 0, 0, kW, kH, src.data(), kW, kH, 0, 0, kW, kH,
                          opacity);
    }
    for (int i = 0; i < kW * kH; ++i) {
      const uint32_t want = opacity < 0
                                ? BlendPixelOver(dst.data()[i], src.data()[i])
                                : BlendPixelOverAlpha(dst.data()[i], src.data()[i], opacity);
      ASSERT_EQ(got.data()[i], want) << "opacity " << opacity << " pixel " << i;
    }
  }
}

// A blur with nothing to do must return false and leave the pixels alone.
TEST(ImageOpsTest, BlurWithoutRadiusChangesNothing) {
  const Buffer original = Buffer::random(20, 20, 4);
  Buffer b = original;
  EXPECT_FALSE(BlurImage(b.data(), RectI{0, 0, 20, 20}, 20, 20, 0));
  EXPECT_FALSE(BlurImage(b.data(), RectI{0, 0, 20, 20}, 20, 20, -3));
  // A rectangle that shrinks to nothing.
  EXPECT_FALSE(BlurImage(b.data(), RectI{0, 0, 8, 20}, 20, 20, 2));
  EXPECT_EQ(b.pixels(), original.pixels());
}

// Only the rectangle shrunk by 2r changes, so the filter reads inside the rectangle alone; a
// rectangle past the buffer is clipped first.
TEST(ImageOpsTest, BlurChangesOnlyTheShrunkRectangle) {
  const struct {
    const char* name;
    RectI rect;
    int radius;
    RectI changed;
  } cases[] = {
      {"inside", RectI{2, 3, 16, 15}, 2, RectI{6, 7, 12, 11}},
      {"past the buffer", RectI{-10, -10, 90, 90}, 3, RectI{6, 6, 14, 16}},
  };
  for (const auto& c : cases) {
    const Buffer original = Buffer::random(20, 22, 5);
    Buffer b = original;
    EXPECT_TRUE(BlurImage(b.data(), c.rect, 20, 22, c.radius)) << c.name;
    EXPECT_TRUE(b.guardsIntact()) << c.name;
    int changed = 0;
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (b.at(x, y) == original.at(x, y)) continue;
        ++changed;
        ASSERT_TRUE(x >= c.changed.l && x < c.changed.r && y >= c.changed.t &&
                    y < c.changed.b)
            << c.name << " changed " << x << "," << y;
      }
    }
    // Some blurred pixels may happen to equal the original, so only more than half must differ.
    // For the first case that is more than 12 of 6 * 4 = 24, enough to fail a blur that does
    // nothing.
    EXPECT_GT(changed, c.changed.width() * c.changed.height() / 2) << c.name;
  }
}

TEST(ImageOpsTest, BlurKeepsAConstantImageAndCapsTheRadius) {
  // Shrinking by 2 * kMaxBlurRadius on each side leaves 3 x 3 pixels, so success depends on the
  // radius of 1000 being cut to the maximum.
  const int side = 4 * kMaxBlurRadius + 3;
  Buffer b(side, side, 0x80c0a020);
  EXPECT_TRUE(BlurImage(b.data(), RectI{0, 0, side, side}, side, side, 1000));
  // The average of equal values must be exactly that value in each channel, with no loss from
  // rounding.
  for (uint32_t p : b.pixels()) ASSERT_EQ(p, 0x80c0a020u);
  EXPECT_TRUE(b.guardsIntact());
}

// Refused calls must return false before writing, which the 0x11111111 pattern in the destination
// would reveal.
TEST(ImageOpsTest, ResizeRefusesEmptyRectanglesAndUnknownModes) {
  const Buffer src = Buffer::random(4, 4, 6);
  const struct {
    const char* name;
    RectI dstRect, srcRect;
    int mode;
  } cases[] = {
      {"empty destination", RectI{0, 0, 0, 4}, RectI{0, 0, 4, 4}, kResizeLinear},
      {"empty source", RectI{0, 0, 4, 4}, RectI{0, 0, 4, 0}, kResizeLinear},
      {"negative source", RectI{0, 0, 4, 4}, RectI{0, 0, -4, 4}, kResizeHighQuality},
      {"unknown mode", RectI{0, 0, 4, 4}, RectI{0, 0, 4, 4}, 3},
      {"unimplemented mode", RectI{0, 0, 4, 4}, RectI{0, 0, 4, 4}, kResizeLanczos},
  };
  for (const auto& c : cases) {
    Buffer dst(4, 4, 0x11111111);
    EXPECT_FALSE(ResizeImage(dst.data(), c.dstRect, src.data(), c.srcRect, c.mode)) << c.name;
    EXPECT_EQ(dst.pixels(), std::vector<uint32_t>(16, 0x11111111)) << c.name;
  }
  Buffer dst(4, 4, 0);
  EXPECT_FALSE(ResizeImage(nullptr, RectI{0, 0, 4, 4}, src.data(), RectI{0, 0, 4, 4}, 2));
  EXPECT_FALSE(ResizeImage(dst.data(), RectI{0, 0, 4, 4}, nullptr, RectI{0, 0, 4, 4}, 2));
}

TEST(ImageOpsTest, ResizeAtOwnSizeCopiesInEveryMode) {
  const Buffer src = Buffer::random(9, 7, 7);
  // The int{} conversions give the list a single element type, without which the loop would not
  // compile.
  for (int mode : {int{kResizeNearest}, int{kResizeLinear}, kResizeHighQuality}) {
    Buffer dst(9, 7, 0);
    EXPECT_TRUE(
        ResizeImage(dst.data(), RectI{0, 0, 9, 7}, src.data(), RectI{0, 0, 9, 7}, mode));
    EXPECT_EQ(dst.pixels(), src.pixels()) << "mode " << mode;
    EXPECT_TRUE(dst.guardsIntact());
  }
}

// Linear keeps the corners and interpolates between them; the high-quality mode averages areas
// when shrinking, where linear would pick single pixels.
TEST(ImageOpsTest, ResizeModesScaleTheWholeSource) {
  // A 2 x 2 source in row order: black, blue, green, red. Scaling to 4 x 4 puts source position x
  // * (2-1) / (4-1) under x, so x = 3 falls exactly on the second pixel and x = 1 at one third.
  const uint32_t corners[4] = {0xff000000, 0xff0000f0, 0xff00f000, 0xfff00000};
  Buffer linear(4, 4, 0);
  EXPECT_TRUE(ResizeImage(linear.data(), RectI{0, 0, 4, 4}, corners, RectI{0, 0, 2, 2},
                          kResizeLinear));
  EXPECT_EQ(linear.at(0, 0), corners[0]);
  EXPECT_EQ(linear.at(3, 0), corners[1]);
  EXPECT_EQ(linear.at(0, 3), corners[2]);
  EXPECT_EQ(linear.at(3, 3), corners[3]);
  EXPECT_NEAR(static_cast<int>(linear.at(1, 0) & 0xff), 0x50, 1);  // a third of the way to 0xf0

  Buffer stripes(8, 8, 0);
  for (int y = 0; y < 8; ++y) {
    // Even columns are black and odd ones white, so an 8 to 2 reduction gives each result pixel
    // two columns of both, with a mean of 127.5.
    for (int x = 0; x < 8; ++x) stripes.at(x, y) = x % 2 ? 0xffffffff : 0xff000000;
  }
  Buffer shrunk(2, 2, 0);
  EXPECT_TRUE(ResizeImage(shrunk.data(), RectI{0, 0, 2, 2}, stripes.data(), RectI{0, 0, 8, 8},
                          kResizeHighQuality));
  for (uint32_t p : shrunk.pixels()) {
    EXPECT_EQ(alphaOfPixel(p), 255u);
    EXPECT_NEAR(static_cast<int>(p & 0xff), 128, 2) << std::hex << p;
  }
  EXPECT_TRUE(shrunk.guardsIntact());
}

// Left and top of the source rectangle pick where scaling starts inside a buffer as wide as the
// rectangle; what lies past that buffer is left out, and the destination keeps the rest.
TEST(ImageOpsTest, ResizeSourceOffsetKeepsTheWholeRectangleFactors) {
  // The values equal their indexes. The 4 x 2 rectangle maps one to one onto the destination, so x
  // = 0 and 1 read columns 2 and 3, and x = 2 would read column 4, past the buffer, so the 9
  // stays.
  const uint32_t src[8] = {0, 1, 2, 3, 4, 5, 6, 7};  // 4 x 2
  Buffer dst(4, 2, 9);
  EXPECT_TRUE(
      ResizeImage(dst.data(), RectI{0, 0, 4, 2}, src, RectI{2, 0, 6, 2}, kResizeNearest));
  EXPECT_EQ(dst.pixels(), (std::vector<uint32_t>{2, 3, 9, 9, 6, 7, 9, 9}));
}

TEST(ImageOpsTest, CopyUnderMaskCopiesSetPixelsAndClips) {
  // A 3x2 mask with two set pixels and one nearly set one, placed at several positions.
  const uint32_t mask[6] = {0xffffffff, 0, 0xfffffffe, 0, 0xffffffff, 0};
  const struct { int x, y; } places[] = {{0, 0}, {2, 1}, {-1, -1}, {3, 3}, {-3, 0}, {4, 4}};
  const Buffer src = Buffer::random(4, 4, 8);
  for (const auto& at : places) {
    Buffer dst(4, 4, 0);
    CopyUnderMask(dst.data(), src.data(), 4, 4, mask, 3, 2, at.x, at.y);
    EXPECT_TRUE(dst.guardsIntact());
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The mask position is relative to the place, but the source is read at the destination's
        // own (x, y): the place moves the mask and not the picture.
        const int c = x - at.x, r = y - at.y;
        const bool set = c >= 0 && c < 3 && r >= 0 && r < 2 && mask[r * 3 + c] == 0xffffffff;
        ASSERT_EQ(dst.at(x, y), set ? src.at(x, y) : 0u)
            << at.x << "," << at.y << " at " << x << "," << y;
      }
    }
  }
}

TEST(ImageOpsTest, ClearMaskInteriorLeavesTheRim) {
  // A 5x4 mask with a 4x3 block set from (1, 0): off the border only (2, 1) and (3, 1) have all
  // four neighbours set; the border pixels stay even where the mask is full.
  constexpr uint32_t S = 0xffffffff;
  const uint32_t mask[20] = {0, S, S, S, S,  //
                             0, S, S, S, S,  //
                             0, S, S, S, S,  //
                             0, 0, 0, 0, 0};
  Buffer dst(5, 4, 7);
  ClearMaskInterior(dst.data(), mask, 5, 4);
  std::vector<uint32_t> want(20, 7);
  // Pixel (2, 2) is not cleared because its lower neighbour (2, 3) is 0, and (1, 1) is not because
  // (0, 1) is.
  want[1 * 5 + 2] = 0;
  want[1 * 5 + 3] = 0;
  EXPECT_EQ(dst.pixels(), want);

  // In a 2 x 2 image each pixel is on the border, so even a full mask clears nothing.
  Buffer small(2, 2, 7);
  const uint32_t full[4] = {S, S, S, S};
  ClearMaskInterior(small.data(), full, 2, 2);
  EXPECT_EQ(small.pixels(), std::vector<uint32_t>(4, 7));
}

// Pixel by pixel: the first source wins where it is not 0, then the second, and where both are 0
// the destination keeps its 7. With a null second source only the first is used.
TEST(ImageOpsTest, MergeNonZeroPixelsPrefersTheFirstSource) {
  const uint32_t src1[4] = {1, 0, 0, 4};
  const uint32_t src2[4] = {9, 2, 0, 9};
  Buffer both(4, 1, 7);
  MergeNonZeroPixels(both.data(), src1, src2, 4, 1);
  EXPECT_EQ(both.pixels(), (std::vector<uint32_t>{1, 2, 7, 4}));
  Buffer one(4, 1, 7);
  MergeNonZeroPixels(one.data(), src1, nullptr, 4, 1);
  EXPECT_EQ(one.pixels(), (std::vector<uint32_t>{1, 7, 7, 4}));
}

}  // namespace
}  // namespace orvella
