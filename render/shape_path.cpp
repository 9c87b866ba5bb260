/*
 * Builds closed shape outlines from a rectangle and an adjustment point. BuildShapePath hands
 * plain rectangles and ellipses to Qt, rounded corners to addRoundedRect and the other kinds to
 * addFloatFigure, which feed their corners and arcs to a Figure. DrawShapeOutline picks a starting
 * adjustment from the size, builds the path through BuildShapePath and returns that point. The
 * adjustment is an offset, so x or y is added to it wherever a corner is placed.
 */
#include "render/shape_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include <QRectF>

#include "render/render_math.h"

namespace {

// Unlike std::clamp, this stays defined when hi is below lo, as happens for a rectangle whose
// right is less than its left: a value under lo gives lo, one above hi gives hi.
float clampInto(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One figure: points joined by lines, arcs in the y-down clockwise angles of the stored shapes.
class Figure {
 public:
  explicit Figure(QPainterPath* path) : path_(path) {}

  void point(float x, float y) {
    if (started_) {
      path_->lineTo(x, y);
    } else {
      path_->moveTo(x, y);
      started_ = true;
    }
  }

  // Qt measures angles counter-clockwise, so both angles change sign. An empty box adds nothing,
  // and the figure goes on with a straight line, as the shapes were designed with.
  void arc(float x, float y, float w, float h, float start, float sweep) {
    if (!(w > 0 && h > 0)) return;
    const QRectF box(x, y, w, h);
    // Without the move, arcTo would first draw a line from the path's current position to the
    // start of the arc.
    if (!started_) {
      path_->arcMoveTo(box, -start);
      started_ = true;
    }
    // A stored start of 270 and sweep of 90 become -270 and -90 for Qt: from the top of the box
    // clockwise to its right side.
    path_->arcTo(box, -start, -sweep);
  }

  void close() { path_->closeSubpath(); }

 private:
  QPainterPath* path_;
  // Stays false after a skipped empty arc, so the next point begins the figure instead of drawing
  // a line to it.
  bool started_ = false;
};

void addPoints(Figure& f, std::initializer_list<QPointF> points) {
  for (const QPointF& p : points) f.point(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// Zero radius or a non-positive side gives the plain rectangle; a radius past half the shorter
// side would make the corner arcs cross.
void addRoundedRect(QPainterPath* path, int x, int y, int w, int h, float ax) {
  // For 100 x 40 and ax = 50 the radius is 20, and the arcs on each short side meet at mid-height.
  const int r = std::max(0, std::min(RoundToInt(ax), std::min(w, h) / 2));
  if (r == 0) {
    path->addRect(x, y, w, h);
    return;
  }
  const int d = 2 * r;
  Figure f(path);
  // The corners go clockwise from the top right. Each arc is joined to the one before by a
  // straight side, and close() adds the top side.
  f.arc(x + w - d, y, d, d, 270, 90);
  f.arc(x + w - d, y + h - d, d, d, 0, 90);
  f.arc(x, y + h - d, d, d, 90, 90);
  f.arc(x, y, d, d, 180, 90);
  f.close();
}

void addFloatFigure(QPainterPath* path, int kind, int ix, int iy, int iw, int ih, float ax,
                    float ay) {
  const float x = static_cast<float>(ix);
  const float y = static_cast<float>(iy);
  const float w = static_cast<float>(iw);
  const float h = static_cast<float>(ih);
  // Only the arrows use these whole-pixel values; the other kinds take ax and ay with their
  // fractions.
  const float a = static_cast<float>(RoundToInt(ax));
  const float b = static_cast<float>(RoundToInt(ay));
  Figure f(path);
  switch (kind) {
    case 4: addPoints(f, {{x, y}, {x + w - ax, y}, {x + w, y + h}, {x + ax, y + h}}); break;
    case 5: addPoints(f, {{x + ax, y}, {x + w, y}, {x + w - ax, y + h}, {x, y + h}}); break;
    case 6: addPoints(f, {{x, y + h / 2}, {x + w / 2, y + h}, {x + w, y + h / 2}, {x + w / 2, y}}); break;
    case 7: {
      // This is a float division, not a round-up: a width of 96 gives 20, so the base runs from 20
      // to 76.
      const float q = (w + 4) / 5;
      addPoints(f, {{x, y + ay}, {x + w / 2, y}, {x + w, y + ay}, {x + w - q, y + h}, {x + q, y + h},
                    {x, y + ay}});
      break;
    }
    case 8:
      addPoints(f, {{x, y + h / 2}, {x + ax, y}, {x + w - ax, y}, {x + w, y + h / 2}, {x + w - ax, y + h},
                    {x + ax, y + h}, {x, y + h / 2}});
      break;
    case 9:
      addPoints(f, {{x, y + 2 * h / 3}, {x, y + h / 3}, {x + ax, y}, {x + w - ax, y}, {x + w, y + h / 3},
                    {x + w, y + 2 * h / 3}, {x + w - ax, y + h}, {x + ax, y + h}, {x, y + 2 * h / 3}});
      break;
    case 10: {
      // The apex sits half a pixel right of the centre.
      const float c = x + (w + 1) / 2;
      // The star lies on a grid of 13 by 13 cells. Only its two feet are rounded to whole pixels:
      // a width of 100 puts them at 19 and 81.
      const float u = w / 13;
      const float v = h / 13;
      const float right = x + static_cast<float>(RoundToInt(21 * w / 26));
      const float left = x + static_cast<float>(RoundToInt(5 * w / 26));
      addPoints(f, {{c, y}, {x + 8 * u, y + 5 * v}, {x + w, y + 5 * v}, {x + 9 * u, y + 8 * v},
                    {right, y + h}, {c, y + 10 * v}, {left, y + h}, {x + 4 * u, y + 8 * v},
                    {x, y + 5 * v}, {x + 5 * u, y + 5 * v}, {c, y}});
      break;
    }
    case 11: case 12: case 13: case 14: {
      QPointF p[7];
      if (kind == 11) {
        // For the left and right arrows a is where head and shaft meet and b the gap above and
        // below the shaft. A right arrow of 100 x 40 with (50, 10) has its shaft between y = 10
        // and 30 and its tip at (100, 20).
        p[0] = {x, y + b}; p[1] = {x + a, y + b}; p[2] = {x + a, y}; p[3] = {x + w, y + h / 2};
        p[4] = {x + a, y + h}; p[5] = {x + a, y + h - b}; p[6] = {x, y + h - b};
      } else if (kind == 12) {
        p[0] = {x, y + h / 2}; p[1] = {x + a, y}; p[2] = {x + a, y + b}; p[3] = {x + w, y + b};
        p[4] = {x + w, y + h - b}; p[5] = {x + a, y + h - b}; p[6] = {x + a, y + h};
      } else if (kind == 13) {
        // For the up and down arrows the roles change: a is the gap on either side of the shaft,
        // and b the height at which head and shaft meet.
        p[0] = {x, y + b}; p[1] = {x + w / 2, y}; p[2] = {x + w, y + b}; p[3] = {x + w - a, y + b};
        p[4] = {x + w - a, y + h}; p[5] = {x + a, y + h}; p[6] = {x + a, y + b};
      } else {
        p[0] = {x, y + b}; p[1] = {x + a, y + b}; p[2] = {x + a, y}; p[3] = {x + w - a, y};
        p[4] = {x + w - a, y + b}; p[5] = {x + w, y + b}; p[6] = {x + w / 2, y + h};
      }
      // Only the arrows keep inside their rectangle, whatever the adjustment.
      for (const QPointF& q : p) {
        // Each corner is clamped alone: with a = 130 in a width of 100, the right arrow's head
        // collapses onto the right edge.
        f.point(clampInto(static_cast<float>(q.x()), x, x + w), clampInto(static_cast<float>(q.y()), y, y + h));
      }
      break;
    }
    case 15: addPoints(f, {{x, y}, {x + w, y + ay}, {x, y + h}}); break;
    case 16: addPoints(f, {{x, y + ay}, {x + w, y}, {x + w, y + h}}); break;
    case 17: addPoints(f, {{x, y + h}, {x + ax, y}, {x + w, y + h}}); break;
    case 18: addPoints(f, {{x, y}, {x + w, y}, {x + ax, y + h}}); break;
    // The round corners are quarter ellipses centred on the adjusted point of the edge they leave.
    case 19:
      addPoints(f, {{x + w, y + h}, {x, y + h}, {x, y}, {x + ax, y}});
      // The box is centred on (x + ax, y + h) with radii w - ax and h. For 100 x 40 and ax = 60 it
      // starts at 20 and is 80 wide, and the arc runs from (60, 0) to (100, 40). With ax at or
      // past w the arc is skipped and close() draws a straight side instead.
      f.arc(x + 2 * ax - w, y, 2 * (w - ax), 2 * h, 270, 90);
      break;
    case 20:
      // The arc opens this figure at the bottom-left corner and ends at (x + ax, y), where the
      // points take over.
      f.arc(x, y, 2 * ax, 2 * h, 180, 90);
      addPoints(f, {{x + ax, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
      break;
    case 21:
      // Starting the box at y - h puts its centre on the top edge, so the lower half of the
      // ellipse rounds the bottom corner.
      f.arc(x + 2 * ax - w, y - h, 2 * (w - ax), 2 * h, 0, 90);
      addPoints(f, {{x + ax, y + h}, {x, y + h}, {x, y}, {x + w, y}});
      break;
    case 22:
      addPoints(f, {{x, y}, {x + w, y}, {x + w, y + h}, {x + ax, y + h}});
      f.arc(x, y - h, 2 * ax, 2 * h, 90, 90);
      break;
    // In the four cut bars the slanted side is not listed: close() draws it from the last point
    // back to the first.
    case 23: addPoints(f, {{x + w, y + h}, {x, y + h}, {x, y}, {x + ax, y}}); break;
    case 24: addPoints(f, {{x, y + h}, {x + w, y + h}, {x + w, y}, {x + ax, y}}); break;
    case 25: addPoints(f, {{x + w, y}, {x, y}, {x, y + h}, {x + ax, y + h}}); break;
    case 26: addPoints(f, {{x, y}, {x + w, y}, {x + w, y + h}, {x + ax, y + h}}); break;
    case 27: addPoints(f, {{x + w - ax, y}, {x + ax, y}, {x, y + h}, {x + w, y + h}}); break;
    default: break;
  }
  f.close();
}

}  // namespace

void BuildShapePath(int left, int top, int right, int bottom, QPainterPath* path, int kind,
                    QPointF adjust) {
  // Must stay ahead of path->clear(), or an unknown kind would wipe the caller's path.
  if (kind < 0 || kind >= orvella::kShapeKindCount) return;
  const int x = left;
  const int y = top;
  const int w = right - left;
  const int h = bottom - top;
  // The point comes from files: a non-finite one is taken as the origin.
  const float ax = std::isfinite(adjust.x()) ? static_cast<float>(adjust.x()) : 0.0f;
  const float ay = std::isfinite(adjust.y()) ? static_cast<float>(adjust.y()) : 0.0f;
  path->clear();
  switch (kind) {
    case 0: path->addRect(x, y, w, h); break;
    case 1: addRoundedRect(path, x, y, w, h, ax); break;
    // Both kinds fill the rectangle, so a circle is round only when the sides are equal.
    case 2: case 3: path->addEllipse(x, y, w, h); break;
    default: addFloatFigure(path, kind, x, y, w, h, ax, ay); break;
  }
}

QPointF DrawShapeOutline(int left, int top, int right, int bottom, QPainterPath* path, int kind) {
  if (kind < 0 || kind >= orvella::kShapeKindCount) return QPointF(0, 0);
  const int w = right - left;
  const int h = bottom - top;
  const float fw = static_cast<float>(w);
  const float fh = static_cast<float>(h);
  // Integer division drops the half: a width of 75 gives 37, while fw * 0.5f below gives 37.5.
  const float halfW = static_cast<float>(w / 2);
  float ax = 0;
  float ay = 0;
  switch (kind) {
    // Building kind 1 reads only ax; here ay just places the returned point. The same holds for
    // the other kinds outside 7 and 11 to 16.
    case 1: ax = std::min(fw, fh) * 0.5f; ay = 10; break;
    // The slant is 40 at a width of 100 but 30 at a width of 60, so it never passes the middle.
    case 4: ax = std::min(40.0f, halfW); ay = fh; break;
    case 5: ax = std::min(40.0f, halfW); ay = 0; break;
    case 7: ax = 10; ay = fh * 0.5f; break;
    case 8: case 9: ax = fw * 0.25f; ay = 10; break;
    case 11: case 12: ax = fw * 0.5f; ay = fh * 0.25f; break;
    case 13: case 14: ax = fw * 0.25f; ay = fh * 0.5f; break;
    case 15: ax = fw - 10; ay = fh * 0.5f; break;
    case 16: ax = 10; ay = fh * 0.5f; break;
    case 17: case 19: case 20: ax = fw * 0.5f; ay = 10; break;
    case 18: case 21: case 22: ax = fw * 0.5f; ay = fh - 10; break;
    // The mirror of the 40-pixel rule, measured from the right: 60 at a width of 100, 30 at a
    // width of 60.
    case 23: ax = std::max(fw - 40, halfW); ay = 10; break;
    case 24: case 27: ax = std::min(40.0f, halfW); ay = 10; break;
    case 25: ax = std::max(fw - 40, halfW); ay = fh - 10; break;
    case 26: ax = std::min(40.0f, halfW); ay = fh - 10; break;
    default: break;
  }
  BuildShapePath(left, top, right, bottom, path, kind, QPointF(ax, ay));
  return QPointF(ax, ay);
}
