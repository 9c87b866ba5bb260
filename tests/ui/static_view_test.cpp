#include "ui/static_view.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Rows of 3 pixels, each pixel's value naming its row, in a buffer with 2 spare pixels per row.
std::vector<uint32_t> rowsNamed(int height, int stridePixels) {
  std::vector<uint32_t> buf(static_cast<size_t>(height * stridePixels), 0xDEADBEEF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 3; ++x) buf[static_cast<size_t>(y * stridePixels + x)] = 0xFF000000u | static_cast<uint32_t>(y + 1);
  }
  return buf;
}

TEST(StaticView, PixelsCopyUprightOrFlippedAndPadIsSkipped) {
  CStaticView view;
  view.SetImageSize(3, 4);
  EXPECT_EQ(view.image().pixel(1, 2), 0xFF000000u);
  const std::vector<uint32_t> src = rowsNamed(4, 5);
  for (bool flip : {false, true}) {
    ASSERT_TRUE(view.SetPixels(src.data(), QSize(3, 4), 5 * 4, flip));
    for (int y = 0; y < 4; ++y) {
      const uint32_t want = 0xFF000000u | static_cast<uint32_t>(flip ? 4 - y : y + 1);
      for (int x = 0; x < 3; ++x) EXPECT_EQ(view.image().pixel(x, y), want) << flip << " " << x << "," << y;
    }
  }
  view.Clear();
  EXPECT_EQ(view.image().pixel(0, 0), 0xFF000000u);
}

TEST(StaticView, AMismatchedOrMissingSourceIsRefusedAndChangesNothing) {
  CStaticView view;
  const std::vector<uint32_t> src = rowsNamed(4, 3);
  EXPECT_FALSE(view.SetPixels(src.data(), QSize(3, 4), 12, false));  // no picture yet
  view.SetImageSize(3, 4);
  struct Case { const char* name; const void* pixels; QSize size; qsizetype stride; };
  const Case cases[] = {
      {"null pixels", nullptr, QSize(3, 4), 12},
      {"fewer rows", src.data(), QSize(3, 3), 12},
      {"narrower", src.data(), QSize(2, 4), 8},
      {"larger", src.data(), QSize(4, 4), 16},
      {"stride shorter than a row", src.data(), QSize(3, 4), 8},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(view.SetPixels(c.pixels, c.size, c.stride, false)) << c.name;
    EXPECT_EQ(view.image().pixel(0, 0), 0xFF000000u) << c.name;
  }
  view.SetImageSize(0, 5);
  EXPECT_TRUE(view.image().isNull());
  EXPECT_FALSE(view.SetPixels(src.data(), QSize(0, 5), 0, false));
}

TEST(StaticView, ThePictureIsStretchedOverTheControl) {
  CStaticView view;
  view.resize(40, 20);
  view.SetImageSize(2, 1);
  const uint32_t src[2] = {0xFFFF0000u, 0xFF0000FFu};
  ASSERT_TRUE(view.SetPixels(src, QSize(2, 1), 8, false));
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(shot.pixel(2, 10) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shot.pixel(37, 10) & 0xFFFFFFu, 0x0000FFu);

  CStaticView empty;
  empty.resize(10, 10);
  EXPECT_EQ(empty.grab().toImage().pixel(5, 5) & 0xFFFFFFu, 0u);
}

// The renderers leave the key in the fourth byte: 0 where nothing is, so a page's empty parts
// let the window behind show through (white in a grab of the play page). The monitor shows the
// colours over black, opaque.
TEST(StaticView, TheFourthByteNeverLetsTheWindowShowThrough) {
  struct Case { const char* name; uint32_t pixel; uint32_t shown; };
  const Case cases[] = {
      {"nothing", 0x00000000u, 0xFF000000u},
      {"half-keyed blue", 0x80000040u, 0xFF000040u},
      {"white", 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    CStaticView view;
    view.resize(8, 8);
    view.SetImageSize(1, 1);
    ASSERT_TRUE(view.SetPixels(&c.pixel, QSize(1, 1), 4, false)) << c.name;
    // As the picture holds it: its format promises an opaque fourth byte to whoever paints it.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(view.image().constBits())[0], c.shown) << c.name;
    EXPECT_EQ(view.grab().toImage().pixel(4, 4), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace orvella
