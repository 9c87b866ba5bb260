#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "tests/pixel/pixel_test_support.h"

namespace orvella::test {
namespace {

struct Mask {
  int w, h, ax, ay;
};

std::string describe(const Mask& m, int w, int h) {
  return "region " + std::to_string(w) + "x" + std::to_string(h) + " mask " + std::to_string(m.w) +
         "x" + std::to_string(m.h) + " anchor " + std::to_string(m.ax) + "," +
         std::to_string(m.ay);
}

// A region of w x h inside a random image that holds the mask's border around it, with guard
// bytes after every row of the image.
struct Padded {
  Padded(int w, int h, const Mask& m, int gap, int offset, uint32_t seed)
      : width(w), height(h), mask(m),
        image(w + m.w - 1, h + m.h - 1, 4 * (w + m.w - 1) + gap, offset, seed) {}

  uint8_t* region() { return image.pixel(mask.ax, mask.ay); }
  PixelStatus filter() {
    return BoxFilterPixels32(region(), image.step(), width, height, mask.w, mask.h, mask.ax,
                             mask.ay);
  }

  int width, height;
  Mask mask;
  GuardedImage image;
};

// The fixed-point multiplier of masks up to 8100 pixels.
void smallScale(int area, uint64_t* mult, int* shift) {
  const float s = 1.0f / static_cast<float>(area);
  if (s == 1.0f) {
    *mult = 256;
    *shift = 8;
    return;
  }
  uint32_t v = static_cast<uint32_t>(static_cast<double>(s) * 4294967295.0);
  int n = 0;
  for (; !(v & 0x80000000u) && n < 24; ++n) v <<= 1;
  *mult = (v >> 20) + 1;
  *shift = n + 12;
}

// The filter's result computed out of place from the unfiltered image, through summed-area
// tables: the mask's mean with the fixed-point rounding up to 8100 pixels and the exact floor of
// the mean above.
GuardedImage reference(const Padded& p) {
  GuardedImage out(p.image);
  const GuardedImage& in = p.image;
  const int W = in.width(), H = in.height();
  const int64_t area = int64_t{p.mask.w} * p.mask.h;
  uint64_t mult = 0;
  int shift = 0;
  if (area <= 8100) smallScale(static_cast<int>(area), &mult, &shift);
  for (int c = 0; c < 4; ++c) {
    std::vector<int64_t> sat(static_cast<size_t>(W + 1) * (H + 1), 0);
    auto at = [&](int x, int y) -> int64_t& { return sat[static_cast<size_t>(y) * (W + 1) + x]; };
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const uint8_t v = in.data()[static_cast<ptrdiff_t>(y) * in.step() + 4 * x + c];
        at(x + 1, y + 1) = v + at(x, y + 1) + at(x + 1, y) - at(x, y);
      }
    }
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // The window of region pixel (x, y) starts at image pixel (x, y).
        const int64_t s = at(x + p.mask.w, y + p.mask.h) - at(x, y + p.mask.h) -
                          at(x + p.mask.w, y) + at(x, y);
        const uint64_t mean = area <= 8100 ? (static_cast<uint64_t>(s) * mult) >> shift
                                           : static_cast<uint64_t>(s / area);
        out.pixel(p.mask.ax + x, p.mask.ay + y)[c] = static_cast<uint8_t>(mean);
      }
    }
  }
  return out;
}

// Filters p in every supported variant and expects the reference bytes (border and guards
// unchanged) from each.
void expectReferenceInEveryVariant(const Padded& start, const std::string& what) {
  const GuardedImage want = reference(start);
  for (int v : supportedVariants()) {
    Padded got(start);
    VariantScope scope(v);
    ASSERT_EQ(got.filter(), kPixelOk) << what << " variant " << v;
    EXPECT_TRUE(got.image.guardsIntact()) << what << " variant " << v;
    EXPECT_EQ(got.image.firstDifference(want), -1) << what << " variant " << v;
  }
}

std::vector<Mask> masksWithAnchors(int w, int h) {
  std::vector<Mask> masks;
  for (int ax : {0, w / 2, w - 1}) {
    for (int ay : {0, h / 2, h - 1}) masks.push_back({w, h, ax, ay});
  }
  return masks;
}

TEST(BoxFilter, StatusesInCheckOrder) {
  uint8_t px[256];
  std::memset(px, 0x5A, sizeof px);
  uint8_t* mid = px + 128;
  struct Case {
    const char* name;
    int step, width, height;
    Mask mask;
    PixelStatus status;
    bool null = false;
  };
  const Case cases[] = {
      {"null before everything", 0, 0, 0, {0, 0, -1, -1}, kPixelNullPointer, true},
      {"step 0 before sizes", 0, 0, 0, {0, 0, 0, 0}, kPixelBadStep},
      {"step -4", -4, 1, 1, {1, 1, 0, 0}, kPixelBadStep},
      {"width 0 before mask", 16, 0, 1, {0, 1, 0, 0}, kPixelBadSize},
      {"height -1", 16, 1, -1, {1, 1, 0, 0}, kPixelBadSize},
      {"mask width 0 before anchor", 16, 1, 1, {0, 1, 5, 0}, kPixelBadMaskSize},
      {"mask height -2", 16, 1, 1, {1, -2, 0, 0}, kPixelBadMaskSize},
      {"anchorX = maskWidth", 16, 1, 1, {2, 2, 2, 0}, kPixelBadAnchor},
      {"anchorY = maskHeight", 16, 1, 1, {2, 2, 0, 2}, kPixelBadAnchor},
      {"anchorX -1", 16, 1, 1, {2, 2, -1, 0}, kPixelBadAnchor},
      // Sums above 2^31 would not stay exact.
      {"area above 2^23", 16, 1, 1, {2897, 2897, 0, 0}, kPixelBadMaskSize},
      // Working memory for rows of 1.2 GB: refused before anything is read.
      {"scratch too large, copy path", 16, 300000000, 1, {1, 2, 0, 0}, kPixelNoMemory},
      {"scratch too large, direct path", 16, 1 << 26, 3, {1, 2, 0, 0}, kPixelNoMemory},
  };
  for (const Case& c : cases) {
    for (int v : supportedVariants()) {
      VariantScope scope(v);
      EXPECT_EQ(BoxFilterPixels32(c.null ? nullptr : mid, c.step, c.width, c.height, c.mask.w,
                                  c.mask.h, c.mask.ax, c.mask.ay),
                c.status)
          << c.name << " variant " << v;
      for (uint8_t b : px) ASSERT_EQ(b, 0x5A) << c.name << " variant " << v;
    }
  }
}

TEST(BoxFilter, OneByOneMaskIsIdentity) {
  Padded p(13, 7, {1, 1, 0, 0}, 12, 4, 1);
  const GuardedImage before(p.image);
  ASSERT_EQ(p.filter(), kPixelOk);
  EXPECT_EQ(p.image.firstDifference(before), -1);
}

TEST(BoxFilter, TwoByTwoOnAlternatingColumnsGives127) {
  Padded p(8, 6, {2, 2, 1, 1}, 0, 0, 1);
  for (int y = 0; y < p.image.height(); ++y) {
    for (int x = 0; x < p.image.width(); ++x) std::memset(p.image.pixel(x, y), x % 2 ? 255 : 0, 4);
  }
  for (int v : supportedVariants()) {
    Padded got(p);
    VariantScope scope(v);
    ASSERT_EQ(got.filter(), kPixelOk);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(got.region()[y * got.image.step() + 4 * x], 127);
    }
  }
}

// The small kernel keeps constants for every area up to 8100; above it the exact floor of the
// mean does, where a float scale would turn 178 into 177 (174 x 174), 215 into 214 (176 x 176),
// or wrap once float sums drift (300 x 300).
TEST(BoxFilter, ConstantImageStaysConstant) {
  struct Case {
    int maskW, maskH;
    uint8_t value;
  };
  const Case cases[] = {{2, 2, 201},   {7, 3, 1},     {90, 90, 254},   {91, 90, 255},
                        {174, 174, 178}, {176, 176, 215}, {300, 300, 255}, {300, 300, 1}};
  for (const Case& c : cases) {
    Padded p(5, 3, {c.maskW, c.maskH, c.maskW / 2, c.maskH / 2}, 0, 0, 1);
    for (int y = 0; y < p.image.height(); ++y)
      std::memset(p.image.pixel(0, y), c.value, 4 * static_cast<size_t>(p.image.width()));
    const GuardedImage before(p.image);
    for (int v : supportedVariants()) {
      Padded got(p);
      VariantScope scope(v);
      ASSERT_EQ(got.filter(), kPixelOk);
      EXPECT_EQ(got.image.firstDifference(before), -1)
          << c.maskW << "x" << c.maskH << " value " << int(c.value) << " variant " << v;
    }
  }
}

// Both paths (mask shorter than the region: in place through the row ring; otherwise through a
// copy), both kernels, every anchor corner and the centre. A ring that writes a row back before
// the column sums drop it gives other bytes.
TEST(BoxFilter, MatchesOutOfPlaceReference) {
  const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {4, 8}, {8, 3}, {12, 12}, {90, 1}, {1, 91},
                          {90, 90}, {91, 90}, {90, 91}};
  for (const auto& s : sizes) {
    for (const Mask& m : masksWithAnchors(s[0], s[1])) {
      for (int height : {s[1] + 5, s[1], 4}) {
        Padded p(23, height, m, 4, 4, 7 + height);
        expectReferenceInEveryVariant(p, describe(m, 23, height));
      }
    }
  }
  Padded big(9, 190, {180, 180, 90, 90}, 0, 0, 3);
  expectReferenceInEveryVariant(big, "180x180");
  Padded drift(8, 8, {300, 300, 150, 150}, 0, 0, 4);
  expectReferenceInEveryVariant(drift, "300x300");
}

// Widths 1..67 cover every vector tail, with steps that leave gaps and first pixels off a 16-byte
// boundary.
TEST(BoxFilter, SmallShapesInEveryVariant) {
  const Mask masks[] = {{3, 3, 1, 1}, {6, 2, 5, 0}, {2, 5, 0, 4}, {91, 92, 45, 46}};
  for (int w = 1; w <= 67; ++w) {
    for (int h : {1, 3, 7}) {
      for (int offset : {0, 4, 8, 12}) {
        for (const Mask& m : masks) {
          if (m.w > 6 && offset % 8) continue;  // the large mask once per shape is enough
          Padded p(w, h, m, offset ? 60 : 0, offset, static_cast<uint32_t>(w * 131 + h));
          expectReferenceInEveryVariant(p, describe(m, w, h) + " offset " + std::to_string(offset));
        }
      }
    }
  }
}

// Full frames with a small and a large radius, as the blur of a title calls it.
TEST(BoxFilter, FullFramesInEveryVariant) {
  for (int r : {3, 60}) {
    const Padded p(1920, 1080, {2 * r, 2 * r, r, r}, 0, 0, static_cast<uint32_t>(r));
    expectReferenceInEveryVariant(p, "1920x1080 radius " + std::to_string(r));
  }
}

}  // namespace
}  // namespace orvella::test
