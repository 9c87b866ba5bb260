/*
 * Checks that QBufferDC draws on a QImage by inverting pixels, keeps inside its clip and reports
 * the area it drew. The tests compare the target with a copy taken beforehand, and look at it
 * after the dc has finished or gone out of scope. The image behind sharedSize() outlives a single
 * dc, so it carries over from one drawing to the next.
 */
#include "render/overlay_dc.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A target with something on it, so inverting shows.
QImage scene(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, 90));
  return image;
}

void outline(QImage* target, const QRect& rect, QRect clip = QRect()) {
  // The dc is destroyed before the caller looks at the target, so whatever it does at its end is
  // done.
  QBufferDC dc(target, clip);
  dc.drawRect(rect);
}

TEST(OverlayDc, AnOutlineDrawnTwiceLeavesTheImageAsItWas) {
  const QImage original = scene(120, 80);
  QImage image = original;
  outline(&image, QRect(10, 10, 50, 30));
  EXPECT_NE(image, original);
  // An outline pixel is inverted, a pixel off the outline is not.
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, ~original.pixel(10, 10) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(30, 25), original.pixel(30, 25));
  outline(&image, QRect(10, 10, 50, 30));
  EXPECT_EQ(image, original);
}

TEST(OverlayDc, NothingDrawnTouchesNothing) {
  const QImage original = scene(40, 40);
  QImage image = original;
  QRect combined;
  {
    QBufferDC dc(&image);
    combined = dc.finish();
  }
  EXPECT_TRUE(combined.isEmpty());
  EXPECT_EQ(image, original);
  QBufferDC none(nullptr);
  none.drawRect(QRect(0, 0, 5, 5));
  EXPECT_TRUE(none.finish().isEmpty());
}

TEST(OverlayDc, DrawingBeyondTheClipIsCutAtIt) {
  const QImage original = scene(100, 100);
  QImage image = original;
  QRect combined;
  {
    QBufferDC dc(&image, QRect(0, 0, 50, 50));
    dc.drawLine(QPoint(0, 20), QPoint(99, 20));
    combined = dc.finish();
  }
  // QRect::right() is x + width - 1, so a clip 50 wide from 0 ends at 49, though the line runs to
  // 99.
  EXPECT_EQ(combined.right(), 49);
  EXPECT_NE(image.pixel(40, 20), original.pixel(40, 20));
  EXPECT_EQ(image.pixel(60, 20), original.pixel(60, 20));
}

TEST(OverlayDc, TheSharedImageGrowsAndIsReused) {
  QImage big = scene(300, 200);
  outline(&big, QRect(1, 1, 10, 10));
  const QSize grown = QBufferDC::sharedSize();
  EXPECT_GE(grown.width(), 300);
  EXPECT_GE(grown.height(), 200);
  QImage small = scene(30, 20);
  const QImage original = small;
  outline(&small, QRect(2, 2, 8, 8));
  outline(&small, QRect(2, 2, 8, 8));
  // The smaller target must not shrink the shared image, and nothing left in it from the 300 x 200
  // drawing may show in the small one.
  EXPECT_EQ(QBufferDC::sharedSize(), grown);
  EXPECT_EQ(small, original);
}

}  // namespace
