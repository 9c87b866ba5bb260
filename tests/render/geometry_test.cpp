#include "render/geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using orvella::RectI;

TEST(Geometry, RotatedBoundsAboutTheCentre) {
  RectI r;
  GetRotatedBounds(&r, 0, 0, 100, 50, 0);
  EXPECT_EQ(r, (RectI{0, 0, 100, 50}));
  GetRotatedBounds(&r, 0, 0, 100, 50, 90);
  EXPECT_EQ(r, (RectI{25, -25, 75, 75}));  // 50 x 100 about (50, 25)
  GetRotatedBounds(&r, 0, 0, 100, 50, -90);
  EXPECT_EQ(r, (RectI{25, -25, 75, 75}));
  // The centre of odd extents truncates toward zero: (-3 + 0) / 2 is -1.
  GetRotatedBounds(&r, -3, -3, 0, 0, 180);
  EXPECT_EQ(r, (RectI{-2, -2, 1, 1}));

  GetRotatedRectBounds(&r, 0, 0, 10, 10, 0, 0, 45);
  EXPECT_EQ(r, (RectI{-7, 0, 7, 14}));

  // Rectangles from damaged files: no overflow, the coordinates stay in range.
  const int big = std::numeric_limits<int>::max();
  GetRotatedBounds(&r, big - 100, big - 100, big - 60, big - 80, 90);
  EXPECT_EQ(r, (RectI{big - 90, big - 110, big - 70, big - 70}));
  QPoint far(-big, 0);
  RotatePointAbout(&far, big, 0, 180);
  EXPECT_EQ(far.x(), big);
}

TEST(Geometry, RotatingPoints) {
  QPoint p(17, -4);
  RotatePointAbout(&p, 3, 9, 360);
  EXPECT_EQ(p, QPoint(17, -4));
  p = QPoint(110, 50);
  RotatePointAbout(&p, 100, 50, 180);
  EXPECT_EQ(p, QPoint(90, 50));
  // Clockwise on a y-down screen: right becomes down.
  p = QPoint(10, 0);
  RotatePoint(&p, 90);
  EXPECT_EQ(p, QPoint(0, 10));

  QPointF f(10.0, 0.0);
  RotatePointFAbout(&f, 5.0f, 5.0f, 90);
  EXPECT_NEAR(f.x(), 10.0, 1e-5);
  EXPECT_NEAR(f.y(), 10.0, 1e-5);
  f = QPointF(1.0, 0.0);
  RotatePointF(&f, 30);
  EXPECT_FLOAT_EQ(static_cast<float>(f.x()), 0.8660254f);  // single precision, not rounded
  EXPECT_FLOAT_EQ(static_cast<float>(f.y()), 0.5f);

  QPoint corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  RotateCornersAbout(corners, 5, 5, 90);
  EXPECT_EQ(corners[0], QPoint(10, 0));
  EXPECT_EQ(corners[2], QPoint(0, 10));
}

TEST(Geometry, ScalingRoundsHalfAwayFromZero) {
  RectI r;
  ScaleRect(&r, {-3, 3, 5, -5}, 0.5f, 0.5f);
  EXPECT_EQ(r, (RectI{-2, 2, 3, -3}));
  ScaleRect(&r, {10, 10, 20, 20}, 1.5f, 0.66667f);
  EXPECT_EQ(r, (RectI{15, 7, 30, 13}));

  QPointF p;
  ScalePointF(&p, 3.0f, -4.0f, 2.0f, 0.5f);
  EXPECT_EQ(p, QPointF(6.0, -2.0));
  ScaleSizeF(&p, 7, {1, 2, 3, 4}, 3.0f, -4.0f, 2.0f);
  EXPECT_EQ(p, QPointF(6.0, -8.0));
}

TEST(Geometry, PathsTranslateAndRotateAboutACentre) {
  QPainterPath path;
  BuildRectPath(&path, 0, 0, 100, 50);
  EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
  ASSERT_EQ(path.elementCount(), 5);
  EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(100, 0));  // top-left, top-right, ...
  EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(100, 50));

  QPainterPath moved = path;
  TranslatePath(&moved, 5.0f, -5.0f);
  EXPECT_EQ(moved.boundingRect(), QRectF(5, -5, 100, 50));

  QPainterPath turned = path;
  RotatePath(&turned, {0, 0, 100, 50}, 90);
  const QRectF b = turned.boundingRect();
  EXPECT_NEAR(b.left(), 25, 1e-4);
  EXPECT_NEAR(b.top(), -25, 1e-4);
  EXPECT_NEAR(b.width(), 50, 1e-4);
  EXPECT_NEAR(b.height(), 100, 1e-4);
  // The top-left corner goes to the top-right of the turned box (clockwise).
  EXPECT_NEAR(turned.elementAt(0).x, 75, 1e-4);
  EXPECT_NEAR(turned.elementAt(0).y, -25, 1e-4);

  QPainterPath about = path;
  RotatePathAbout(&about, 0.0f, 0.0f, 180);
  EXPECT_NEAR(about.boundingRect().left(), -100, 1e-4);
  EXPECT_NEAR(about.boundingRect().top(), -50, 1e-4);

  BuildRectPath(&about, 1, 2, 3, 4);  // reset: nothing of the old path is left
  EXPECT_EQ(about.boundingRect(), QRectF(1, 2, 2, 2));
}

TEST(Geometry, DragAngleIsTheClockwiseSweepFromTheStart) {
  const int cx = 500, cy = 300, r = 100;
  const struct {
    const char* name;
    int x1, y1, x2, y2;
    int angle;
  } cases[] = {
      // A clockwise quarter turn reads 90 wherever it starts, and the way back 270.
      {"top to right", cx, cy - r, cx + r, cy, 90},
      {"right to bottom", cx + r, cy, cx, cy + r, 90},
      {"bottom to left", cx, cy + r, cx - r, cy, 90},
      {"left to top", cx - r, cy, cx, cy - r, 90},
      {"right to top", cx + r, cy, cx, cy - r, 270},
      {"bottom to right", cx, cy + r, cx + r, cy, 270},
      {"half turn", cx + r, cy, cx - r, cy, 180},
      {"off the circle", cx + r, cy, cx + 3 * r, cy + 3 * r, 45},
      {"just short of a full turn", cx + r, cy, cx + r, cy - 1, 359},
      {"one degree", cx + 1000, cy, cx + 1000, cy + 17, 1},
      {"no movement", cx + 7, cy - 3, cx + 7, cy - 3, 0},
      {"start on the centre", cx, cy, cx + r, cy, 0},
      {"current point on the centre", cx + r, cy, cx, cy, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDragAngle(cx, cy, c.x1, c.y1, c.x2, c.y2), c.angle) << c.name;
  }
}

}  // namespace
