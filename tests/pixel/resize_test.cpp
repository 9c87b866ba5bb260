/*
 * Checks ResizePixels32 against a second, slow computation of the same result. checkResize
 * predicts status and pixels from linearPixel, nearestPixel and count, holds variant 0 to that
 * prediction, then holds the other supported variants to variant 0 byte for byte. A VariantScope
 * must therefore be alive around a call for the chosen variant to be the one that runs. Separate
 * tests pin the order of the argument checks, a few results known by hand, and a destination that
 * overlaps its source.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "tests/pixel/pixel_test_support.h"

namespace orvella::test {
namespace {

// A source image in a block of exactly its own size, so that a read past either end of the
// pixels trips the address sanitizer.
struct Source {
  // The last row carries no gap, so the block ends with the last pixel. For w = 2, h = 2 and gap 4
  // the step is 12 and the block has 12 + 8 = 20 bytes, not 24. The seed makes the bytes
  // repeatable from run to run.
  Source(int w, int h, int gap, uint32_t seed) : width(w), height(h), step(4 * w + gap) {
    bytes.resize(static_cast<size_t>(h - 1) * step + 4 * w);
    std::mt19937 rng(seed);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* at(int x, int y) const { return bytes.data() + y * step + 4 * x; }
  int width, height, step;
  std::vector<uint8_t> bytes;
};

// The arguments that vary between cases; sizes and steps come from the Source and the
// GuardedImage. The rectangle may reach past the source, and the helpers below clip its right and
// bottom edges themselves.
struct Call {
  PixelRect rect;
  double fx, fy;
  ResizeInterpolation mode;
};

// Takes the destination limits from dst itself, so a result larger than the image is expected to
// be clamped to it.
PixelStatus resize(const Source& s, const Call& c, GuardedImage& dst) {
  return ResizePixels32(s.bytes.data(), s.width, s.height, s.step, c.rect, dst.data(), dst.step(),
                        dst.width(), dst.height(), c.fx, c.fy, c.mode);
}

int count(int w, double f, int limit) {
  const int n = static_cast<int>(std::min<double>(w * f + 1e-7, limit));
  return n == 0 ? 1 : n;
}

// The linear result straight from the formulas, one destination pixel at a time.
uint32_t linearPixel(const Source& s, const Call& c, int i, int j) {
  // Finds the left source pixel and the weight of its right neighbour, in units of 1/16384, for
  // destination index i. It needs w of at least 2, because the last step may set first to w - 2;
  // checkResize sends narrower rectangles to nearestPixel.
  const auto sample = [](int w, double f, int i, int* first, int* w1) {
    // The step puts the first and last result pixels on the first and last source pixels when w *
    // f is whole: w = 2, f = 1.5 gives 1 / 2, so i = 0, 1, 2 sample at 0, 0.5 and 1. At w * f of 1
    // or less the divisor would be zero or negative; the result is then one pixel, i is 0, and the
    // step has no effect.
    const double step = w * f > 1 ? (w - 1) / (w * f - 1) : 1 / f;
    const double p = i * step;
    *first = std::min(static_cast<int>(p), w - 1);
    *w1 = static_cast<int>((p - *first) * 16384 + 0.5);
    // The last source pixel has no right neighbour, so it is expressed as the full weight on the
    // right half of the pair before it. This keeps the a[4 + ch] read inside the rectangle.
    if (*first == w - 1) *first = w - 2, *w1 = 16384;
  };
  // The clipped size, not the requested one, enters the formulas: a width of 5 at x = 1 in a
  // 3-pixel source counts as 2.
  const int w = std::min(c.rect.width, s.width - c.rect.x);
  const int h = std::min(c.rect.height, s.height - c.rect.y);
  int sx, x1, sy, y1;
  sample(w, c.fx, i, &sx, &x1);
  sample(h, c.fy, j, &sy, &y1);
  uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    // Horizontal pass over the two rows. The weights carry 14 fraction bits and the shift drops 8,
    // leaving 6, so 255 becomes at most 16320. Without that shift the vertical products would not
    // fit in an int.
    int rowValue[2];
    for (int r = 0; r < 2; ++r) {
      const uint8_t* a = s.at(c.rect.x + sx, c.rect.y + sy + r);
      rowValue[r] = ((16384 - x1) * a[ch] + x1 * a[4 + ch] + 128) >> 8;
    }
    // 6 bits from the rows plus 14 from the vertical weight make the shift of 20, and 524288 is
    // half of 2^20, for rounding. The two-stage rounding belongs to the expected result; a single
    // exact rounding could differ by one.
    const int v = (rowValue[0] * (16384 - y1) + rowValue[1] * y1 + 524288) >> 20;
    out |= static_cast<uint32_t>(v) << (8 * ch);
  }
  return out;
}

// Nearest here means rounding the source position down, not to the closest centre: at factor 3,
// destination columns 0, 1 and 2 take source column 0. The min keeps a quotient that rounds up to
// w or h inside the rectangle.
uint32_t nearestPixel(const Source& s, const Call& c, int i, int j) {
  const int w = std::min(c.rect.width, s.width - c.rect.x);
  const int h = std::min(c.rect.height, s.height - c.rect.y);
  const int sx = std::min(static_cast<int>(i / c.fx), w - 1);
  const int sy = std::min(static_cast<int>(j / c.fy), h - 1);
  uint32_t v;
  std::memcpy(&v, s.at(c.rect.x + sx, c.rect.y + sy), 4);
  return v;
}

// Runs the resize in every variant, expects the plain bytes and status from all of them and
// the reference pixels (and untouched guards and pixels) from the plain one.
void checkResize(const Source& s, const Call& c, int dstW, int dstH, int dstGap, int dstOffset,
                 const std::string& what) {
  // Each run begins from a copy of this image, so pixels outside the result have known values to
  // be compared with. A failed ASSERT leaves only this function; the loops of the calling test go
  // on.
  const GuardedImage start(dstW, dstH, 4 * dstW + dstGap, dstOffset, 99);
  const int w = std::min(c.rect.width, s.width - c.rect.x);
  const int h = std::min(c.rect.height, s.height - c.rect.y);
  // The size test uses the clipped rectangle and the unrounded product: a width of 1 at 0.37 is
  // too small, while 0.5 is accepted and gives one pixel.
  const PixelStatus status = w * c.fx < 0.5 || h * c.fy < 0.5 ? kPixelResultTooSmall : kPixelOk;
  GuardedImage reference(start);
  {
    VariantScope scope(0);
    ASSERT_EQ(resize(s, c, reference), status) << what;
  }
  ASSERT_TRUE(reference.guardsIntact()) << what;
  // A refused call must leave the destination as it was, so there are no pixels to predict. The
  // variants are not compared on this path.
  if (status != kPixelOk) {
    ASSERT_EQ(reference.firstDifference(start), -1) << what;
    return;
  }
  // A linear request falls back to nearest as soon as either side of the clipped rectangle is
  // under 2, for both axes at once.
  const bool nearest = c.mode == kResizeNearest || w < 2 || h < 2;
  const int n = count(w, c.fx, dstW), m = count(h, c.fy, dstH);
  for (int j = 0; j < dstH; ++j) {
    for (int i = 0; i < dstW; ++i) {
      const uint32_t want = i >= n || j >= m ? start.pixelValue(i, j)
                            : nearest        ? nearestPixel(s, c, i, j)
                                             : linearPixel(s, c, i, j);
      ASSERT_EQ(reference.pixelValue(i, j), want) << what << " at " << i << "," << j;
    }
  }
  for (int v : supportedVariants()) {
    if (v == 0) continue;
    GuardedImage got(start);
    VariantScope scope(v);
    // The prediction is not computed again: variant 0 has already matched it, so equality with
    // variant 0 is enough.
    ASSERT_EQ(resize(s, c, got), status) << what << " variant " << v;
    ASSERT_EQ(got.firstDifference(reference), -1) << what << " variant " << v;
  }
}

const double kFactors[] = {0.1, 0.37, 0.5, 0.999, 1, 1.001, 1.5, 2, 3.7};

// Most failing cases carry later errors as well, so the expected status shows which check comes
// first. The null source also has zero sizes, a bad rectangle, zero factors and mode 3, yet must
// report the null pointer. The rectangle with x = 12 and height 0 is both outside and empty, and
// must report the bad size.
TEST(Resize, StatusesInCheckOrder) {
  const Source s(10, 10, 0, 1);
  const PixelRect all{0, 0, 10, 10};
  uint8_t dst[400];
  struct Case {
    const char* name;
    const uint8_t* src;
    int srcW, srcH;
    PixelRect rect;
    uint8_t* dst;
    int dstW, dstH;
    double fx, fy;
    int mode;
    PixelStatus status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const uint8_t* p = s.bytes.data();
  // The last two rows sit on either side of the half-pixel limit: 10 * 0.049 = 0.49 is refused and
  // 10 * 0.05 = 0.5 is accepted.
  const Case cases[] = {
      {"null src", nullptr, 0, 0, {-1, 0, 0, 0}, dst, 0, 0, 0, 0, 3, kPixelNullPointer},
      {"null dst", p, 0, 0, all, nullptr, 0, 0, 0, 0, 3, kPixelNullPointer},
      {"source width 0", p, 0, 10, all, dst, 0, 0, 0, 0, 3, kPixelBadSize},
      {"rect x -1", p, 10, 10, {-1, 0, 5, 5}, dst, 0, 0, 0, 0, 3, kPixelBadSize},
      {"rect height 0", p, 10, 10, {12, 0, 5, 0}, dst, 0, 0, 0, 0, 3, kPixelBadSize},
      {"rect x = source width", p, 10, 10, {10, 0, 5, 5}, dst, 0, 0, 0, 0, 3, kPixelNoIntersection},
      {"rect y past the source", p, 10, 10, {0, 11, 5, 5}, dst, 10, 10, 1, 1, 2,
       kPixelNoIntersection},
      {"dst height 0", p, 10, 10, all, dst, 10, 0, 0, 0, 3, kPixelBadSize},
      {"factor 0", p, 10, 10, all, dst, 10, 10, 0, 1, 3, kPixelBadFactor},
      {"factor -1", p, 10, 10, all, dst, 10, 10, 1, -1, 3, kPixelBadFactor},
      {"factor NaN", p, 10, 10, all, dst, 10, 10, nan, 1, 2, kPixelBadFactor},
      {"factor infinite", p, 10, 10, all, dst, 10, 10, 1, inf, 2, kPixelBadFactor},
      {"mode 3", p, 10, 10, all, dst, 10, 10, 1, 1, 3, kPixelBadInterpolation},
      {"mode 8 enlarging", p, 10, 10, all, dst, 10, 10, 2, 1, 8, kPixelBadInterpolation},
      // Accepted by the checks but not built here.
      {"mode 8 reducing", p, 10, 10, all, dst, 10, 10, 1, 0.5, 8, kPixelBadInterpolation},
      {"mode 4", p, 10, 10, all, dst, 10, 10, 1, 1, 4, kPixelBadInterpolation},
      {"mode 16 on 4x4 (cubic)", p, 10, 10, {0, 0, 4, 4}, dst, 10, 10, 1, 1, 16,
       kPixelBadInterpolation},
      {"mode 16 on 3x3 (linear)", p, 10, 10, {0, 0, 3, 3}, dst, 10, 10, 1, 1, 16, kPixelOk},
      {"mode 8 reducing on a 1-wide rectangle", p, 10, 10, {9, 0, 5, 10}, dst, 10, 10, 1, 1, 8,
       kPixelOk},
      {"below half a pixel", p, 10, 10, all, dst, 10, 10, 0.049, 1, 2, kPixelResultTooSmall},
      {"half a pixel", p, 10, 10, all, dst, 10, 10, 0.05, 1, 2, kPixelOk},
  };
  for (int v : supportedVariants()) {
    VariantScope scope(v);
    for (const Case& c : cases) {
      // Refilled for each case, because an accepted case writes pixels that would fail the
      // untouched check of a later refused one.
      std::memset(dst, 0xA5, sizeof dst);
      // Both steps are 40 bytes, ten pixels of four bytes, which matches the 10 x 10 source and
      // the 400-byte destination whatever sizes the case claims.
      const PixelStatus got = ResizePixels32(c.src, c.srcW, c.srcH, 40, c.rect, c.dst, 40, c.dstW,
                                             c.dstH, c.fx, c.fy, ResizeInterpolation(c.mode));
      EXPECT_EQ(got, c.status) << c.name << " variant " << v;
      if (got != kPixelOk) {
        for (uint8_t b : dst) ASSERT_EQ(b, 0xA5) << c.name;
      }
    }
  }
}

TEST(Resize, CornersStayAndTheCentreIsTheRoundedMean) {
  const Source s(2, 2, 0, 2);
  GuardedImage out(3, 3, 12, 0, 3);
  ASSERT_EQ(resize(s, {{0, 0, 2, 2}, 1.5, 1.5, kResizeLinear}, out), kPixelOk);
  EXPECT_EQ(std::memcmp(out.pixel(0, 0), s.at(0, 0), 4), 0);
  EXPECT_EQ(std::memcmp(out.pixel(2, 0), s.at(1, 0), 4), 0);
  EXPECT_EQ(std::memcmp(out.pixel(0, 2), s.at(0, 1), 4), 0);
  EXPECT_EQ(std::memcmp(out.pixel(2, 2), s.at(1, 1), 4), 0);
  // The centre pixel has weight 8192 in both directions, so the two shifts reduce to (sum + 2) /
  // 4: a sum of 10 gives 3, the mean 2.5 rounded up.
  for (int c = 0; c < 4; ++c) {
    const int sum = s.at(0, 0)[c] + s.at(1, 0)[c] + s.at(0, 1)[c] + s.at(1, 1)[c];
    EXPECT_EQ(out.pixel(1, 1)[c], (sum + 2) / 4) << c;
  }
}

TEST(Resize, OnePixelResultIsTheRectanglesFirstPixel) {
  // 30 * 0.02 = 0.6 passes the half-pixel limit but rounds down to 0, so the length is raised to 1
  // and the only sample is at position 0.
  const Source s(50, 40, 8, 4);
  for (int mode : {kResizeLinear, kResizeNearest}) {
    GuardedImage out(1, 1, 4, 0, 5);
    ASSERT_EQ(resize(s, {{7, 3, 30, 30}, 0.02, 0.02, ResizeInterpolation(mode)}, out), kPixelOk);
    EXPECT_EQ(std::memcmp(out.pixel(0, 0), s.at(7, 3), 4), 0) << mode;
  }
}

TEST(Resize, ConstantImagesStayConstant) {
  Source s(37, 23, 0, 6);
  // Only weights that add up to exactly one keep a flat image flat. The four channel values
  // differ, so a channel mix-up shows too.
  for (size_t i = 0; i < s.bytes.size(); i += 4) {
    const uint8_t px[4] = {0, 255, 128, 77};
    std::memcpy(&s.bytes[i], px, 4);
  }
  for (double f : kFactors) {
    for (int mode : {kResizeLinear, kResizeNearest}) {
      GuardedImage out(140, 90, 560, 0, 7);
      ASSERT_EQ(resize(s, {{0, 0, 37, 23}, f, 1 / f, ResizeInterpolation(mode)}, out), kPixelOk);
      // The width always fits, at most 37 * 3.7 = 136 of 140. The height is cut once: factor 0.1
      // asks for 230 rows and gets 90.
      const int n = count(37, f, 140), m = count(23, 1 / f, 90);
      for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
          // The four bytes 0, 255, 128, 77 read as a little-endian word.
          ASSERT_EQ(out.pixelValue(i, j), 0x4D80FF00u) << f << " mode " << mode;
        }
      }
    }
  }
}

// The rectangle's own size decides the fall-back to nearest: a one-pixel-wide rectangle at the
// image's left edge never reads the column before it.
TEST(Resize, OnePixelWideRectangleSamplesNearestInsideTheBuffer) {
  const Source s(100, 6, 0, 8);
  GuardedImage out(3, 18, 12, 0, 9);
  ASSERT_EQ(resize(s, {{0, 0, 1, 6}, 3, 3, kResizeLinear}, out), kPixelOk);
  for (int j = 0; j < 18; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Factor 3 repeats each source row three times, so row 17 comes from source row 5, the last
      // one.
      EXPECT_EQ(std::memcmp(out.pixel(i, j), s.at(0, j / 3), 4), 0) << i << "," << j;
    }
  }
}

// The destination lies over its own source: the vector gathers must not read a pixel the plain
// order would already have overwritten.
TEST(Resize, InPlaceGivesThePlainBytesInEveryVariant) {
  for (int mode : {kResizeNearest, kResizeLinear}) {
    for (double f : {0.5, 2.5}) {
      // The 16 x 10 source starts at (0, 0) and the result at (3, 1) of the same image; 2.5 fills
      // 40 x 25 and 0.5 gives 8 x 5. Pixels may be read after being overwritten, so the formulas
      // do not apply and variant 0 itself is the reference.
      const GuardedImage start(48, 30, 48 * 4, 0, 30);
      const auto run = [&](GuardedImage& im) {
        return ResizePixels32(im.data(), 48, 30, im.step(), {0, 0, 16, 10}, im.pixel(3, 1),
                              im.step(), 40, 25, f, f, ResizeInterpolation(mode));
      };
      GuardedImage reference(start);
      {
        VariantScope scope(0);
        ASSERT_EQ(run(reference), kPixelOk);
      }
      for (int v : supportedVariants()) {
        GuardedImage got(start);
        VariantScope scope(v);
        ASSERT_EQ(run(got), kPixelOk);
        EXPECT_EQ(got.firstDifference(reference), -1) << "mode " << mode << " factor " << f
                                                      << " variant " << v;
      }
    }
  }
}

TEST(Resize, EveryVariantMatchesTheReferenceOnSmallShapes) {
  // Every source width 1..67 (each vector tail) through a few factors, both modes.
  for (int w = 1; w <= 67; ++w) {
    const Source s(w, 4, (w % 3) * 4, 10 + w);
    for (double f : {0.37, 1.0, 1.5, 2.3}) {
      for (int mode : {kResizeLinear, kResizeNearest}) {
        // The destination is exactly as wide as the result, so a vector tail that writes too far
        // leaves the row. It is one row taller: 4 * 1.7 = 6.8 gives 6 rows of 7.
        const int dstW = count(w, f, 1 << 20);
        checkResize(s, {{0, 0, w, 4}, f, 1.7, ResizeInterpolation(mode)}, dstW, 7, 4 * (w % 4),
                    w % 4, "width " + std::to_string(w) + " factor " + std::to_string(f));
      }
    }
  }
}

TEST(Resize, EveryVariantMatchesTheReferenceAcrossFactors) {
  struct Shape {
    int w, h;
    PixelRect rect;
  };
  // The 5 x 5 rectangle at (1, 1) is clipped to 2 x 2, and the one at x = 96 to a single column,
  // which turns linear into nearest. Small shapes at factor 0.1 also reach the too-small status.
  const Shape shapes[] = {
      {1, 1, {0, 0, 1, 1}},     {2, 2, {0, 0, 2, 2}},       {3, 1, {0, 0, 3, 1}},
      {3, 3, {1, 1, 5, 5}},     {64, 48, {0, 0, 64, 48}},   {64, 48, {13, 5, 40, 40}},
      {97, 31, {96, 0, 9, 31}},
  };
  for (const Shape& sh : shapes) {
    const Source s(sh.w, sh.h, 12, static_cast<uint32_t>(sh.w * 7 + sh.h));
    for (double fx : kFactors) {
      for (double fy : {0.5, 1.0, 3.7}) {
        for (int mode : {kResizeLinear, kResizeNearest}) {
          // The destination is larger than the result on one axis, to show the pixels beyond
          // it untouched, and smaller on the other, to clamp.
          const int n = count(std::min(sh.rect.width, sh.w - sh.rect.x), fx, 1 << 20);
          const int m = count(std::min(sh.rect.height, sh.h - sh.rect.y), fy, 1 << 20);
          const std::string what = std::to_string(sh.w) + "x" + std::to_string(sh.h) + " fx " +
                                   std::to_string(fx) + " fy " + std::to_string(fy);
          checkResize(s, {sh.rect, fx, fy, ResizeInterpolation(mode)}, n + 3,
                      std::max(1, m - 2), 8, 4, what);
        }
      }
    }
  }
}

TEST(Resize, EveryVariantMatchesTheReferenceOnFrames) {
  // 640 x 480 by 3 and 2.25 fills 1920 x 1080 exactly. The reduced frame is 710 x 399 in a 711 x
  // 400 destination, leaving one column and one row that must stay untouched.
  const Source sd(640, 480, 0, 20);
  const Source hd(1920, 1080, 64, 21);
  checkResize(sd, {{0, 0, 640, 480}, 3, 2.25, kResizeLinear}, 1920, 1080, 0, 0, "640x480 up");
  checkResize(hd, {{0, 0, 1920, 1080}, 0.37, 0.37, kResizeLinear}, 711, 400, 12, 4,
              "1920x1080 down");
  checkResize(hd, {{100, 50, 1700, 1000}, 1.001, 1.001, kResizeNearest}, 1920, 1080, 0, 0,
              "1920x1080 nearest");
}

}  // namespace
}  // namespace orvella::test
