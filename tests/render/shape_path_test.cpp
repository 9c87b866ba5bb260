/*
 * Checks the outlines built for each shape kind over one sample rectangle, both with the default
 * adjustment that DrawShapeOutline picks and returns, and with points handed to BuildShapePath.
 * Straight figures are compared corner by corner, in order, while curved ones are probed with
 * points just inside and outside the curve. The remaining tests fix the edge cases: clamped radii
 * and arrows, arcs that shrink to nothing, non-finite points and unknown kinds. The last test ties
 * both functions together by feeding the returned default back and expecting the same path.
 */
#include "render/shape_path.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPolygonF>
#include <QRectF>

namespace {

// The sample rectangle: x 10, y 20, 100 x 40.
constexpr int kLeft = 10;
constexpr int kTop = 20;
constexpr int kRight = 110;
constexpr int kBottom = 60;
// QRectF takes a size where the shape functions take the right and bottom edges, so the
// differences are formed here.
const QRectF kRect(kLeft, kTop, kRight - kLeft, kBottom - kTop);

QPainterPath defaultShape(int kind) {
  QPainterPath path;
  // The returned default adjustment is dropped here; DefaultAdjustmentPoints checks it.
  DrawShapeOutline(kLeft, kTop, kRight, kBottom, &path, kind);
  return path;
}

QPainterPath shape(int kind, QPointF adjust) {
  QPainterPath path;
  BuildShapePath(kLeft, kTop, kRight, kBottom, &path, kind, adjust);
  return path;
}

bool hasCurves(const QPainterPath& path) {
  for (int i = 0; i < path.elementCount(); ++i) {
    // QPainterPath stores arcs and ellipses as cubic curves, so a single curve element is enough
    // to tell a curved figure from a straight one.
    if (path.elementAt(i).isCurveTo()) return true;
  }
  return false;
}

// The tolerance lets the tables give thirds and other fractions with four decimals, such as
// 33.3333 for 20 + 40 / 3.
bool near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-3 && std::abs(a.y() - b.y()) < 1e-3; }

// The corners of a figure made of lines, each once, from its first point on.
std::vector<QPointF> corners(const QPainterPath& path) {
  std::vector<QPointF> out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPointF p = path.elementAt(i);
    // A zero-length line repeats its start point; skipping it keeps such a step from counting as
    // another corner.
    if (out.empty() || !near(p, out.back())) out.push_back(p);
  }
  // A closed path ends on its first point again, which would otherwise be listed twice. The size
  // check keeps a path of one point from losing it.
  if (out.size() > 1 && near(out.front(), out.back())) out.pop_back();
  return out;
}

::testing::AssertionResult sameCorners(const std::vector<QPointF>& got, const std::vector<QPointF>& want) {
  auto print = [](const std::vector<QPointF>& v) {
    std::string s;
    for (const QPointF& p : v) s += "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") ";
    return s;
  };
  bool same = got.size() == want.size();
  // The lengths are compared first and the loop stops once same is false, so want is not indexed
  // past its end.
  for (size_t i = 0; same && i < got.size(); ++i) same = near(got[i], want[i]);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << print(got) << "\nwant " << print(want);
}

TEST(ShapePath, EveryKindIsOneClosedFigureInsideItsRectangle) {
  for (int kind = 0; kind < orvella::kShapeKindCount; ++kind) {
    const QPainterPath path = defaultShape(kind);
    // One polygon comes out per subpath, so a stray moveTo followed by lines would raise the count
    // above 1.
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    ASSERT_EQ(figures.size(), 1) << "kind " << kind;
    EXPECT_TRUE(figures[0].isClosed()) << "kind " << kind;
    // The sample rectangle covers 4000 square units; the low limit merely rules out figures that
    // have collapsed to a line or a point.
    EXPECT_GT(std::abs(path.boundingRect().width() * path.boundingRect().height()), 100) << "kind " << kind;
    // The origin lies outside the rectangle, so a stray line from (0, 0) shows here.
    EXPECT_TRUE(kRect.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(path.boundingRect())) << "kind " << kind;
  }
}

TEST(ShapePath, PolygonKindsHaveTheirCornersWithDefaultAdjustment) {
  struct Case { int kind; std::vector<QPointF> corners; };
  // Corners follow from the default adjustment. Kind 4 has (40, 40): its top right corner is at
  // 110 - 40 = 70 and its bottom left one at 10 + 40 = 50. Kind 11 has (50, 10): the head starts
  // at 10 + 50 = 60 and the shaft runs from 20 + 10 = 30 to 60 - 10 = 50.
  const Case cases[] = {
      {0, {{10, 20}, {110, 20}, {110, 60}, {10, 60}}},
      {4, {{10, 20}, {70, 20}, {110, 60}, {50, 60}}},
      {5, {{50, 20}, {110, 20}, {70, 60}, {10, 60}}},
      {6, {{10, 40}, {60, 60}, {110, 40}, {60, 20}}},
      // The bottom corners sit (w + 4) / 5 = 20.8 in from each side.
      {7, {{10, 40}, {60, 20}, {110, 40}, {89.2, 60}, {30.8, 60}}},
      {8, {{10, 40}, {35, 20}, {85, 20}, {110, 40}, {85, 60}, {35, 60}}},
      {9, {{10, 46.6667}, {10, 33.3333}, {35, 20}, {85, 20}, {110, 33.3333}, {110, 46.6667}, {85, 60}, {35, 60}}},
      // The apex is half a pixel right of the centre; the feet are rounded to whole pixels.
      {10, {{60.5, 20}, {71.5385, 35.3846}, {110, 35.3846}, {79.2308, 44.6154}, {91, 60}, {60.5, 50.7692},
            {29, 60}, {40.7692, 44.6154}, {10, 35.3846}, {48.4615, 35.3846}}},
      {11, {{10, 30}, {60, 30}, {60, 20}, {110, 40}, {60, 60}, {60, 50}, {10, 50}}},
      {12, {{10, 40}, {60, 20}, {60, 30}, {110, 30}, {110, 50}, {60, 50}, {60, 60}}},
      {13, {{10, 40}, {60, 20}, {110, 40}, {85, 40}, {85, 60}, {35, 60}, {35, 40}}},
      {14, {{10, 40}, {35, 40}, {35, 20}, {85, 20}, {85, 40}, {110, 40}, {60, 60}}},
      {15, {{10, 20}, {110, 40}, {10, 60}}},
      {16, {{10, 40}, {110, 20}, {110, 60}}},
      {17, {{10, 60}, {60, 20}, {110, 60}}},
      {18, {{10, 20}, {110, 20}, {60, 60}}},
      {23, {{110, 60}, {10, 60}, {10, 20}, {70, 20}}},
      {24, {{10, 60}, {110, 60}, {110, 20}, {50, 20}}},
      {25, {{110, 20}, {10, 20}, {10, 60}, {70, 60}}},
      {26, {{10, 20}, {110, 20}, {110, 60}, {50, 60}}},
      {27, {{70, 20}, {50, 20}, {10, 60}, {110, 60}}},
  };
  for (const Case& c : cases) {
    const QPainterPath path = defaultShape(c.kind);
    EXPECT_FALSE(hasCurves(path)) << "kind " << c.kind;
    // The comparison goes by position, so the starting corner and the direction of travel are
    // fixed as well as the set of points.
    EXPECT_TRUE(sameCorners(corners(path), c.corners)) << "kind " << c.kind;
  }
}

TEST(ShapePath, CurvedKindsBulgeOutwards) {
  // Each probe lies just inside or just outside the curve, near its middle, where a corner arc
  // drawn the wrong way round (or a missing one) would swap the answer.
  struct Probe { int kind; QPointF adjust; QPointF point; bool inside; };
  // For the first corner, (106.5, 23.5) is 9.2 from (100, 30) and inside the radius of 10, while
  // (108.5, 21.5) is 12.0 away and outside. For kind 19 the centre is (60, 60): (94, 33) gives
  // (34/50)^2 + (27/40)^2 = 0.92, inside, and (97, 30) gives 1.11, outside.
  const Probe probes[] = {
      // Rounded rectangle with radius 10: the top-right corner arc about (100, 30).
      {1, {10, 10}, {106.5, 23.5}, true},
      {1, {10, 10}, {108.5, 21.5}, false},
      {1, {10, 10}, {11.5, 21.5}, false},
      {1, {10, 10}, {11.5, 58.5}, false},
      {1, {10, 10}, {108.5, 58.5}, false},
      {1, {10, 10}, {60, 20.5}, true},
      // Ellipse.
      {2, {0, 0}, {60, 40}, true},
      {2, {0, 0}, {10.5, 40}, true},
      {2, {0, 0}, {13, 23}, false},
      // Quarter ellipses with radii 50 x 40 about the adjusted point of the edge.
      {19, {50, 10}, {94, 33}, true},
      {19, {50, 10}, {97, 30}, false},
      {19, {50, 10}, {12, 22}, true},
      {20, {50, 10}, {26, 33}, true},
      {20, {50, 10}, {23, 30}, false},
      {20, {50, 10}, {108, 22}, true},
      {21, {50, 30}, {94, 47}, true},
      {21, {50, 30}, {97, 50}, false},
      {21, {50, 30}, {108, 22}, true},
      {22, {50, 30}, {26, 47}, true},
      {22, {50, 30}, {23, 50}, false},
      {22, {50, 30}, {108, 58}, true},
  };
  for (const Probe& p : probes) {
    const QPainterPath path = shape(p.kind, p.adjust);
    // Without this check a straight figure could meet some of the probes by chance.
    EXPECT_TRUE(hasCurves(path)) << "kind " << p.kind;
    EXPECT_EQ(path.contains(p.point), p.inside)
        << "kind " << p.kind << " at (" << p.point.x() << ", " << p.point.y() << ")";
  }
}

TEST(ShapePath, ArcFiguresStartOnTheirArc) {
  // Figures that open with an arc start where the arc does, not at the origin.
  EXPECT_EQ(shape(1, {10, 10}).elementAt(0), QPointF(100, 20));
  // The centre is (60, 60) and the horizontal radius 50, so the arc begins at its left end, x =
  // 10.
  EXPECT_EQ(shape(20, {50, 10}).elementAt(0), QPointF(10, 60));
  EXPECT_EQ(shape(21, {50, 30}).elementAt(0), QPointF(110, 20));
}

TEST(ShapePath, DefaultRoundedRectangleHasSemicircularEnds) {
  QPainterPath path;
  // The returned x is the radius: half the shorter side, 40 / 2 = 20.
  EXPECT_EQ(DrawShapeOutline(kLeft, kTop, kRight, kBottom, &path, 1), QPointF(20, 10));
  // Radius 20 over a height of 40: the ends are half circles about (30, 40) and (90, 40).
  EXPECT_TRUE(path.contains(QPointF(10.5, 40)));
  EXPECT_FALSE(path.contains(QPointF(12, 27)));
  EXPECT_TRUE(path.contains(QPointF(30, 20.5)));
  EXPECT_TRUE(path.contains(QPointF(90, 20.5)));
  EXPECT_FALSE(path.contains(QPointF(108, 53)));
  // This is the point at 45 degrees on the upper left arc, about (15.86, 25.86). Moving it by 0.3
  // on both axes changes its distance from the centre by about 0.42, far more than the error of a
  // cubic curve standing in for a circle of this size.
  const QPointF onCurve(30 - 20 * std::sqrt(0.5), 40 - 20 * std::sqrt(0.5));
  EXPECT_TRUE(path.contains(onCurve + QPointF(0.3, 0.3)));
  EXPECT_FALSE(path.contains(onCurve - QPointF(0.3, 0.3)));
}

TEST(ShapePath, RoundedRectangleRadiusIsClamped) {
  const std::vector<QPointF> rectangle = {{10, 20}, {110, 20}, {110, 60}, {10, 60}};
  // A radius rounding to 0 (or below) is the plain rectangle, not an empty figure.
  for (const double ax : {0.0, 0.4, -5.0}) {
    const QPainterPath path = shape(1, {ax, 10});
    EXPECT_FALSE(hasCurves(path)) << ax;
    EXPECT_TRUE(sameCorners(corners(path), rectangle)) << ax;
  }
  // Past half the shorter side the corners would cross: the radius stops at 20.
  EXPECT_EQ(shape(1, {100, 10}), shape(1, {20, 10}));
  // 20.6 rounds to 21 and is then held at 20, so the result is the same path as for 20.
  EXPECT_EQ(shape(1, {20.6f, 10}), shape(1, {20, 10}));
  // Two empty paths would also compare equal, so this shows that the clamped figure really has an
  // area.
  EXPECT_TRUE(shape(1, {100, 10}).contains(QPointF(60, 20.5)));
}

TEST(ShapePath, ArrowsStayInsideTheirRectangle) {
  // Head and shaft adjustments far outside the rectangle in both directions.
  for (const QPointF adjust : {QPointF(500, -30), QPointF(-200, 90), QPointF(1e9, 1e9)}) {
    // These are the four arrow kinds, one for each direction; the other kinds do not keep to the
    // rectangle.
    for (int kind = 11; kind <= 14; ++kind) {
      const QPainterPath path = shape(kind, adjust);
      for (int i = 0; i < path.elementCount(); ++i) {
        const QPointF p = path.elementAt(i);
        // There is no tolerance here: a clamped coordinate may lie on an edge but not beyond it,
        // even by a rounding error.
        EXPECT_TRUE(p.x() >= 10 && p.x() <= 110 && p.y() >= 20 && p.y() <= 60)
            << "kind " << kind << " point " << i << " (" << p.x() << ", " << p.y() << ")";
      }
    }
  }
  // With the head beyond the width its base sits on the right edge.
  EXPECT_TRUE(sameCorners(corners(shape(11, {500, 10})),
                          {{10, 30}, {110, 30}, {110, 20}, {110, 40}, {110, 60}, {110, 50}, {10, 50}}));
}

TEST(ShapePath, OtherKindsAreNotClamped) {
  // The tip's height is the top plus the adjustment, 20 + 100 = 120, well below the rectangle's
  // bottom at 60.
  EXPECT_GT(shape(15, {0, 100}).boundingRect().bottom(), 100);
  // The lower left corner moves to 10 - 30 = -20.
  EXPECT_LT(shape(4, {-30, 0}).boundingRect().left(), 0);
}

TEST(ShapePath, DegenerateCornerArcsLeaveTheStraightFigure) {
  const std::vector<QPointF> rectangle = {{110, 60}, {10, 60}, {10, 20}, {110, 20}};
  // The arc's centre is at x = 10 + 100 = 110, on the right edge, which leaves it a horizontal
  // radius of 0 and so no curve.
  const QPainterPath flush = shape(19, {100, 10});
  EXPECT_FALSE(hasCurves(flush));
  EXPECT_TRUE(sameCorners(corners(flush), rectangle));
  // The mirrored case: the centre falls on the left edge, x = 10, and the radius is again 0.
  const QPainterPath zero = shape(20, {0, 10});
  EXPECT_FALSE(hasCurves(zero));
  EXPECT_TRUE(sameCorners(corners(zero), {{10, 20}, {110, 20}, {110, 60}, {10, 60}}));
}

TEST(ShapePath, NonFiniteAdjustmentCountsAsZero) {
  const QPainterPath path = shape(4, {NAN, INFINITY});
  // With both values taken as 0, the slanted sides of kind 4 become upright and the plain
  // rectangle remains.
  EXPECT_TRUE(sameCorners(corners(path), {{10, 20}, {110, 20}, {110, 60}, {10, 60}}));
  EXPECT_EQ(shape(11, {NAN, NAN}).toSubpathPolygons().size(), 1);
}

TEST(ShapePath, UnknownKindsLeaveThePathAlone) {
  QPainterPath original;
  original.addEllipse(0, 0, 7, 7);
  // Winding differs from the default fill rule and takes part in path equality, so a path that was
  // reset and refilled would be noticed.
  original.setFillRule(Qt::WindingFill);
  for (const int kind : {28, -1, 1000}) {
    QPainterPath path = original;
    BuildShapePath(kLeft, kTop, kRight, kBottom, &path, kind, {20, 10});
    EXPECT_EQ(path, original) << kind;
    // (0, 0) is also the default of known kinds such as 0 and 2, so this return value alone does
    // not tell a caller that the kind is unknown.
    EXPECT_EQ(DrawShapeOutline(kLeft, kTop, kRight, kBottom, &path, kind), QPointF(0, 0)) << kind;
    EXPECT_EQ(path, original) << kind;
  }
}

TEST(ShapePath, BuildReplacesTheFigureAndKeepsTheFillRule) {
  QPainterPath path;
  path.addRect(0, 0, 5, 5);
  path.setFillRule(Qt::WindingFill);
  BuildShapePath(kLeft, kTop, kRight, kBottom, &path, 6, {0, 0});
  // A single figure means that the rectangle added before is gone; appending would give two.
  EXPECT_EQ(path.toSubpathPolygons().size(), 1);
  EXPECT_EQ(path.fillRule(), Qt::WindingFill);
  // Confirms that a new path starts with the other rule, so the check above cannot pass by
  // default.
  EXPECT_EQ(QPainterPath().fillRule(), Qt::OddEvenFill);
}

TEST(ShapePath, DefaultAdjustmentPoints) {
  struct Case { int kind; int width; int height; QPointF adjust; };
  // Several kinds are listed at more than one size because their offset of 40 is limited to half
  // the width: kind 4 over 50 gives 25. Kind 23 measures from the other side, 100 - 40 = 60. Some
  // halves are whole numbers, as for kind 24 over 7, which gives 3, while kind 11 over 7 x 5 keeps
  // its fractions: 3.5 and 1.25.
  const Case cases[] = {
      {0, 100, 40, {0, 0}},     {1, 100, 40, {20, 10}},   {1, 30, 80, {15, 10}},
      {2, 100, 40, {0, 0}},     {3, 100, 40, {0, 0}},     {4, 100, 40, {40, 40}},
      {4, 50, 40, {25, 40}},    {5, 100, 40, {40, 0}},    {6, 100, 40, {0, 0}},
      {7, 100, 40, {10, 20}},   {8, 100, 40, {25, 10}},   {9, 100, 40, {25, 10}},
      {10, 100, 40, {0, 0}},    {11, 100, 40, {50, 10}},  {12, 100, 40, {50, 10}},
      {13, 100, 40, {25, 20}},  {14, 100, 40, {25, 20}},  {15, 100, 40, {90, 20}},
      {16, 100, 40, {10, 20}},  {17, 100, 40, {50, 10}},  {18, 100, 40, {50, 30}},
      {19, 100, 40, {50, 10}},  {20, 100, 40, {50, 10}},  {21, 100, 40, {50, 30}},
      {22, 100, 40, {50, 30}},  {23, 100, 40, {60, 10}},  {23, 50, 40, {25, 10}},
      {24, 100, 40, {40, 10}},  {24, 50, 40, {25, 10}},   {24, 7, 40, {3, 10}},
      {25, 100, 40, {60, 30}},  {26, 100, 40, {40, 30}},  {26, 7, 40, {3, 30}},
      {27, 100, 40, {40, 10}},  {27, 81, 40, {40, 10}},   {11, 7, 5, {3.5, 1.25}},
  };
  for (const Case& c : cases) {
    QPainterPath path;
    EXPECT_EQ(DrawShapeOutline(kLeft, kTop, kLeft + c.width, kTop + c.height, &path, c.kind), c.adjust)
        << "kind " << c.kind << " over " << c.width << " x " << c.height;
    QPainterPath built;
    BuildShapePath(kLeft, kTop, kLeft + c.width, kTop + c.height, &built, c.kind, c.adjust);
    // A caller may keep the returned point and rebuild the same outline from it later, so both
    // routes have to agree.
    EXPECT_EQ(path, built) << "kind " << c.kind;
  }
}

}  // namespace
