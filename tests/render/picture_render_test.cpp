/*
 * Checks RenderPicture, which scales, turns, fades and colour-keys a source picture into newly
 * allocated pixels and records where they go. The calls pass the destination as left, top, right
 * and bottom, then the source and its size, the angle in degrees, the key switch with its colour,
 * and the opacity from 0 to 255. An unturned picture at its own size is compared exactly, while
 * quarter and half turns may differ by one step in a channel.
 */
#include "render/picture_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "render/pixel_buffer.h"

namespace orvella {
namespace {

// Owns the pixels RenderPicture hands over.
struct Rendered {
  // A failed ASSERT leaves the test early, and the pixels are still freed here. If rendering was
  // refused, the zeroed record passes null.
  ~Rendered() { freeImagePixels(image.pixels); }
  // Rows follow each other without padding, so the width is also the stride.
  uint32_t at(int x, int y) const { return image.pixels[y * image.width + x]; }
  stImage image{};
};

// A fixed seed gives the same pixels on every run. Alpha is random too, so translucent pixels are
// covered.
std::vector<uint32_t> randomPixels(int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(static_cast<size_t>(count));
  for (uint32_t& v : p) v = rng();
  return p;
}

// Qt's painting rounds through premultiplied values.
bool near(uint32_t got, uint32_t want) {
  // Channels are compared one by one, since a single step in alpha changes the whole word by
  // 0x01000000.
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((got >> shift) & 0xff) -
                 static_cast<int>((want >> shift) & 0xff)) > 1) {
      return false;
    }
  }
  return true;
}

TEST(PictureRenderTest, OwnSizeCopiesThePicture) {
  const std::vector<uint32_t> src = randomPixels(7 * 5, 1);
  // Whole turns of either sign count as no turn. The copy has to be exact, which a round trip
  // through premultiplied values would spoil for translucent pixels.
  for (int angle : {0, 360, -720}) {
    Rendered out;
    ASSERT_TRUE(RenderPicture(&out.image, 10, 20, 17, 25, src.data(), 7, 5, angle, false, 0, 255));
    EXPECT_EQ(out.image.x, 10);
    EXPECT_EQ(out.image.y, 20);
    ASSERT_EQ(out.image.width, 7);
    ASSERT_EQ(out.image.height, 5);
    EXPECT_EQ(std::vector<uint32_t>(out.image.pixels, out.image.pixels + 35), src) << angle;
  }
}

// Two pixels, one at the key colour and one far from it, both with alpha 200.
TEST(PictureRenderTest, OpacityAndColourKey) {
  // The key has alpha 0 and the keyed pixel alpha 0xc8 with the same colour, so a match must
  // ignore alpha.
  const uint32_t key = 0x00336699, keyed = 0xc8336699, other = 0xc8ffffff;
  const uint32_t src[2] = {keyed, other};
  const struct {
    const char* name;
    bool colorKey;
    int k;
    uint32_t wantKeyed, wantOther;
  } cases[] = {
      {"opaque as decoded", false, 255, keyed, other},
      {"half opacity", false, 128, 0x64336699, 0x64ffffff},
      {"no opacity", false, 0, 0x00336699, 0x00ffffff},
      {"key at full opacity", true, 255, 0x00336699, other},
      {"key at half opacity", true, 128, 0x00336699, 0x64ffffff},
      {"key at no opacity", true, 0, 0x00336699, 0x00ffffff},
  };
  // Opacity changes alpha alone, as the pixels are straight: 200 * 128 / 255 is about 100.4, hence
  // 0x64, with the colour bytes kept. A keyed pixel also keeps its colour and only loses its
  // alpha.
  for (const auto& c : cases) {
    Rendered out;
    ASSERT_TRUE(RenderPicture(&out.image, 0, 0, 2, 1, src, 2, 1, 0, c.colorKey, key, c.k))
        << c.name;
    EXPECT_EQ(out.at(0, 0), c.wantKeyed) << c.name;
    EXPECT_EQ(out.at(1, 0), c.wantOther) << c.name;
  }
}

TEST(PictureRenderTest, ScalesToTheRectangle) {
  const uint32_t src[2] = {0xff000000, 0xff0000ff};
  Rendered out;
  ASSERT_TRUE(RenderPicture(&out.image, 0, 0, 4, 3, src, 2, 1, 0, false, 0, 255));
  ASSERT_EQ(out.image.width, 4);
  ASSERT_EQ(out.image.height, 3);
  // Two source pixels spread over four columns: the outer ones keep the pure colours, and the blue
  // must rise between the inner two. Their exact blend depends on the filter, so only the order is
  // checked.
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(out.at(0, y), 0xff000000u);
    EXPECT_EQ(out.at(3, y), 0xff0000ffu);
    EXPECT_GT(out.at(2, y) & 0xff, out.at(1, y) & 0xff);
  }
}

// 200 x 100 at (10, 20), left half red and right half blue, half of it translucent: a quarter turn
// clockwise stands it up about the same centre, red on top, and keeps straight alpha.
TEST(PictureRenderTest, QuarterTurnAboutTheCentre) {
  std::vector<uint32_t> src(200 * 100);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t alpha = y < 50 ? 0xff000000 : 0x80000000;
      src[y * 200 + x] = alpha | (x < 100 ? 0xff0000 : 0x0000ff);
    }
  }
  Rendered out;
  ASSERT_TRUE(RenderPicture(&out.image, 10, 20, 210, 120, src.data(), 200, 100, 90, false, 0, 255));
  ASSERT_EQ(out.image.width, 100);
  ASSERT_EQ(out.image.height, 200);
  // The centre is (10 + 200 / 2, 20 + 100 / 2) = (110, 70). The 100 x 200 result therefore starts
  // at (60, -30), so a position can be negative.
  EXPECT_EQ(out.image.x + out.image.width / 2, 110);
  EXPECT_EQ(out.image.y + out.image.height / 2, 70);
  // The source's top rows (opaque) end on the right, its bottom rows (translucent) on the left.
  const struct {
    int x, y;
    uint32_t want;
  } spots[] = {{75, 50, 0xffff0000},  {75, 150, 0xff0000ff}, {25, 50, 0x80ff0000},
               {25, 150, 0x800000ff}, {99, 0, 0xffff0000},   {0, 199, 0x800000ff}};
  // Clockwise, source pixel (sx, sy) lands at (99 - sy, sx). Spot (75, 50) comes from (50, 24),
  // which is opaque red, and spot (0, 199) from (199, 99), translucent blue.
  for (const auto& s : spots) {
    EXPECT_TRUE(near(out.at(s.x, s.y), s.want))
        << s.x << "," << s.y << std::hex << ": 0x" << out.at(s.x, s.y) << " want 0x" << s.want;
  }
}

TEST(PictureRenderTest, HalfTurnReversesThePixels) {
  const int w = 6, h = 4;
  std::vector<uint32_t> src = randomPixels(w * h, 2);
  // Made opaque because premultiplying at a low alpha loses most of the colour, far more than the
  // one step near() allows.
  for (uint32_t& p : src) p |= 0xff000000;
  Rendered out;
  ASSERT_TRUE(RenderPicture(&out.image, 0, 0, w, h, src.data(), w, h, 180, false, 0, 255));
  ASSERT_EQ(out.image.width, w);
  ASSERT_EQ(out.image.height, h);
  EXPECT_EQ(out.image.x, 0);
  EXPECT_EQ(out.image.y, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Both axes are reversed: output (0, 0) takes src[3 * 6 + 5], the last of the 24 pixels.
      const uint32_t want = src[(h - 1 - y) * w + (w - 1 - x)];
      EXPECT_TRUE(near(out.at(x, y), want))
          << x << "," << y << std::hex << ": 0x" << out.at(x, y) << " want 0x" << want;
    }
  }
}

// At 45 degrees the corners of the bounding box lie outside the picture and stay clear.
TEST(PictureRenderTest, SlantedPictureLeavesTheCornersClear) {
  const std::vector<uint32_t> src(40 * 20, 0xff00ff00);
  Rendered out;
  ASSERT_TRUE(RenderPicture(&out.image, 0, 0, 40, 20, src.data(), 40, 20, 45, false, 0, 255));
  // Corners rotated about (20, 10): the box spans about 42.4 both ways.
  EXPECT_NEAR(out.image.width, 42, 1);
  // 40 * sin 45 + 20 * cos 45 is 60 * 0.7071, about 42.4; the tolerance leaves the rounding of the
  // box open.
  EXPECT_NEAR(out.image.height, 42, 1);
  EXPECT_NEAR(out.image.x + out.image.width / 2.0, 20, 1);
  EXPECT_NEAR(out.image.y + out.image.height / 2.0, 10, 1);
  const int r = out.image.width - 1, b = out.image.height - 1;
  for (uint32_t corner : {out.at(0, 0), out.at(r, 0), out.at(0, b), out.at(r, b)}) {
    EXPECT_EQ(corner, 0u);
  }
  EXPECT_EQ(out.at(out.image.width / 2, out.image.height / 2), 0xff00ff00u);
}

// Nothing is allocated and the record keeps what it held.
TEST(PictureRenderTest, RefusesWhatCannotBeRendered) {
  const uint32_t src[4] = {1, 2, 3, 4};
  // Gives the record a pointer that is not null and can be recognised afterwards. It is a local
  // variable, so the record is a plain stImage and not a Rendered, which would free it.
  uint32_t sentinel = 0;
  const struct {
    const char* name;
    int left, top, right, bottom;
    const uint32_t* pixels;
    int srcWidth, srcHeight;
  } cases[] = {
      {"null source", 0, 0, 2, 2, nullptr, 2, 2},
      {"empty source", 0, 0, 2, 2, src, 0, 2},
      {"negative source", 0, 0, 2, 2, src, 2, -2},
      {"empty rectangle", 5, 5, 5, 9, src, 2, 2},
      {"reversed rectangle", 5, 5, 1, 9, src, 2, 2},
      {"too wide", 0, 0, kMaxImageSide + 1, 1, src, 2, 2},
      {"overflowing", INT32_MIN, 0, INT32_MAX, 1, src, 2, 2},
  };
  // The angle of 30 sends every row in as a turned picture. The overflowing row spans INT32_MAX -
  // INT32_MIN = 4294967295 pixels, more than an int can hold.
  for (const auto& c : cases) {
    stImage out{&sentinel, 1, 2, 3, 4};
    EXPECT_FALSE(RenderPicture(&out, c.left, c.top, c.right, c.bottom, c.pixels, c.srcWidth,
                               c.srcHeight, 30, false, 0, 255))
        << c.name;
    EXPECT_EQ(out.pixels, &sentinel) << c.name;
    EXPECT_EQ(out.width, 3) << c.name;
  }
  EXPECT_FALSE(RenderPicture(nullptr, 0, 0, 2, 2, src, 2, 2, 0, false, 0, 255));
}

}  // namespace
}  // namespace orvella
