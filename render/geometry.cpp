/*
 * Rotates, scales and bounds points, rectangles and paths, and measures the angle of a drag.
 * Points and paths turn by the same sine and cosine, points directly and paths through a
 * QTransform. Rotation about a centre shifts the centre to the origin, turns and shifts back.
 * Integer points are rounded after the turn, so repeated small turns gather rounding error, and
 * rectangle bounds are built from corners already rounded.
 */
#include "render/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QTransform>

#include "render/render_math.h"

namespace {

constexpr double kPi = 3.1415927;

struct Rotation {
  double cos;
  double sin;
};

Rotation rotation(int angle) {
  const double radians = angle * kPi / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

// Sums of coordinates from damaged files may leave the int range: they are clamped to it.
int clampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Rotation about (cx, cy), clockwise on a y-down surface.
QTransform rotationAbout(double cx, double cy, int angle) {
  const Rotation r = rotation(angle);
  // QTransform multiplies points as row vectors, so this order of terms gives x cos - y sin and x
  // sin + y cos, as in RotatePoint.
  const QTransform turn(r.cos, r.sin, -r.sin, r.cos, 0, 0);
  // The product applies from left to right: centre to origin, turn, then back. Another order would
  // turn about another point.
  return QTransform::fromTranslate(-cx, -cy) * turn * QTransform::fromTranslate(cx, cy);
}

}  // namespace

// By 90 degrees, (10, 0) becomes (0, 10), which is downwards on the screen.
void RotatePoint(QPoint* p, int angle) {
  const Rotation r = rotation(angle);
  const double x = p->x();
  const double y = p->y();
  *p = QPoint(RoundToInt(static_cast<float>(r.cos * x - r.sin * y)),
              RoundToInt(static_cast<float>(r.cos * y + r.sin * x)));
}

void RotatePointF(QPointF* p, int angle) {
  const Rotation r = rotation(angle);
  const double x = p->x();
  const double y = p->y();
  *p = QPointF(static_cast<float>(r.cos * x - r.sin * y), static_cast<float>(r.cos * y + r.sin * x));
}

void RotatePointAbout(QPoint* p, int cx, int cy, int angle) {
  // Subtracts in 64 bits, since two ints far apart can differ by more than an int holds.
  QPoint q(clampToInt(int64_t{p->x()} - cx), clampToInt(int64_t{p->y()} - cy));
  RotatePoint(&q, angle);
  *p = QPoint(clampToInt(int64_t{q.x()} + cx), clampToInt(int64_t{q.y()} + cy));
}

// The offset, the turn and the sum are each narrowed to float, so large coordinates lose their
// finer fractions.
void RotatePointFAbout(QPointF* p, float cx, float cy, int angle) {
  QPointF q(static_cast<float>(p->x() - cx), static_cast<float>(p->y() - cy));
  RotatePointF(&q, angle);
  *p = QPointF(static_cast<float>(q.x() + cx), static_cast<float>(q.y() + cy));
}

void RotateCornersAbout(QPoint corners[4], int cx, int cy, int angle) {
  for (int i = 0; i < 4; ++i) RotatePointAbout(&corners[i], cx, cy, angle);
}

void GetRotatedRectBounds(orvella::RectI* out, int left, int top, int right, int bottom, int cx,
                          int cy, int angle) {
  QPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  RotateCornersAbout(corners, cx, cy, angle);
  // Starts from a corner, not from zero, so the bounds never stretch to the origin. The rectangle
  // 0, 0, 10, 4 turned by 90 about (5, 2) gives 3, -3, 7, 7.
  orvella::RectI bounds{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
  for (const QPoint& c : corners) {
    bounds.l = std::min(bounds.l, c.x());
    bounds.t = std::min(bounds.t, c.y());
    bounds.r = std::max(bounds.r, c.x());
    bounds.b = std::max(bounds.b, c.y());
  }
  *out = bounds;
}

void GetRotatedBounds(orvella::RectI* out, int left, int top, int right, int bottom, int angle) {
  // The sum is taken in 64 bits because two large edges can pass the int range before halving.
  GetRotatedRectBounds(out, left, top, right, bottom, clampToInt((int64_t{left} + right) / 2),
                       clampToInt((int64_t{top} + bottom) / 2), angle);
}

// Each edge is rounded by itself, so rectangles sharing an edge still meet after scaling, though a
// width may differ from its own scaled value: edges 1 and 2 at 1.5 become 2 and 3, a width of 1.
void ScaleRect(orvella::RectI* out, orvella::RectI r, float sx, float sy) {
  *out = {RoundToInt(r.l * sx), RoundToInt(r.t * sy), RoundToInt(r.r * sx),
          RoundToInt(r.b * sy)};
}

void ScalePointF(QPointF* out, float x, float y, float sx, float sy) { *out = QPointF(x * sx, y * sy); }

void ScaleSizeF(QPointF* out, int /*kind*/, orvella::RectI /*rect*/, float x, float y, float s) {
  *out = QPointF(x * s, y * s);
}

void TranslatePath(QPainterPath* path, float dx, float dy) { path->translate(dx, dy); }

void RotatePath(QPainterPath* path, orvella::RectI r, int angle) {
  // Keeps the half that GetRotatedBounds drops: edges 0 and 5 turn about 2.5 here and about 2
  // there.
  RotatePathAbout(path, (r.l + r.r) / 2.0f, (r.t + r.b) / 2.0f, angle);
}

void RotatePathAbout(QPainterPath* path, float cx, float cy, int angle) {
  *path = rotationAbout(cx, cy, angle).map(*path);
}

void BuildRectPath(QPainterPath* path, int left, int top, int right, int bottom) {
  *path = QPainterPath();
  // Right and bottom are edges, not last pixels, so the width is their plain difference.
  path->addRect(left, top, right - left, bottom - top);
}

int GetDragAngle(int cx, int cy, int x1, int y1, int x2, int y2) {
  // The signed angle from CS to CP: the cross product gives the turn's sense (positive is
  // clockwise with y down), so a drag reads the same whichever side of the centre it starts on.
  const double sx = static_cast<double>(x1) - cx, sy = static_cast<double>(y1) - cy;
  const double px = static_cast<double>(x2) - cx, py = static_cast<double>(y2) - cy;
  const double cross = sx * py - sy * px;
  const double dot = sx * px + sy * py;
  // An arm of no length has no direction to measure from.
  if ((sx == 0 && sy == 0) || (px == 0 && py == 0)) return 0;
  // For C at the origin, S (10, 0) and P (0, 10), cross is 100 and dot 0, giving 90. With S and P
  // swapped, cross is -100, and -90 becomes 270.
  double degrees = std::atan2(cross, dot) * 180.0 / kPi;
  if (degrees < 0) degrees += 360.0;
  // The remainder comes after rounding, since 359.7 rounds to 360 and must read as 0.
  return RoundToInt(static_cast<float>(degrees)) % 360;
}

void PixelAspectForHeight(int height, float* sx, float* sy) {
  // Heights must match exactly: 480 falls to the default although 486 is stretched.
  switch (height) {
    case 486: *sx = 1.125f; *sy = 1.0f; break;
    case 576: *sx = 1.125f; *sy = 1.2f; break;
    // 0.66667 as single precision (0x3F2AAAE3), not two thirds.
    case 720: *sx = 0.66667f; *sy = 0.66667f; break;
    default: *sx = 1.0f; *sy = 1.0f; break;
  }
}
