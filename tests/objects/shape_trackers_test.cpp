/*
 * Drives the two mouse trackers for shapes through press, move and release, with positions given
 * in the view while the results are read in display coordinates. While a drag runs, the tracker
 * holds the new box or point and offers an outline of it, and the shape stays as it was. Only a
 * release that returns true changes the shape; a cancel, or a move without the button, ends the
 * drag with nothing changed. The fixture's page is offset and scrolled, so a tracker that mixed up
 * the two coordinate systems would miss the expected numbers.
 */
#include "objects/shape_trackers.h"

#include <gtest/gtest.h>

#include "objects/shape_object.h"
#include "render/shape_path.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;

// Also serves for moves during a drag, since those carry the held button too.
PointerEvent pressAt(QPoint at) { return {at, Qt::LeftButton, Qt::NoModifier}; }
// Passed to move() instead of release(), this event tells the tracker that the button came up
// elsewhere.
PointerEvent releaseAt(QPoint at) { return {at, Qt::NoButton, Qt::NoModifier}; }

RectI boundsOf(const QPainterPath& path) {
  const QRect r = path.boundingRect().toAlignedRect();
  // Right and bottom are built from the width and height because QRect::right() and bottom() give
  // the last pixel inside, one less than the exclusive edge a RectI holds.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

class ShapeDragTest : public ::testing::Test {
 protected:
  ShapeDragTest() {
    // The page area sits at (20, 30) in the view and is scrolled down by 40.
    page.rect = {20, 30, 660, 390};
    page.originPoint = QPoint(20, 30);
    page.scroll = QPoint(0, 40);
  }

  // View position of a display point.
  QPoint view(int x, int y) const { return QPoint(x, y) + page.originPoint - page.scroll; }

  // Gives a shape its box directly, without a tracker, so the adjust tests don't depend on the
  // create tracker. The shape is tied to the fixture's page.
  std::unique_ptr<CLMXObjectShape> placed(int32_t kind, RectI display) {
    auto shape = std::make_unique<CLMXObjectShape>(&page, kind);
    EXPECT_TRUE(shape->TrackCreate(display));
    return shape;
  }

  FakePage page;
};

TEST_F(ShapeDragTest, CreatingDragsOutTheBoxInDisplayCoordinates) {
  CLMXObjectShape shape(&page, 11);
  ShapeCreateTracker tracker;
  // Dragged up and to the left: the box is put in order.
  ASSERT_TRUE(tracker.press(shape, pressAt(view(300, 200))));
  tracker.move(pressAt(view(250, 180)));
  tracker.move(pressAt(view(100, 150)));
  EXPECT_EQ(tracker.rect(), (RectI{100, 150, 300, 200}));
  // The outline is the kind's, over the box in view coordinates.
  QPainterPath expected;
  const QPoint tl = view(100, 150);
  // The box's corner is at (120, 140) in the view. Only the bounds of the two paths are compared,
  // not their points.
  DrawShapeOutline(tl.x(), tl.y(), tl.x() + 200, tl.y() + 50, &expected, 11);
  EXPECT_EQ(boundsOf(tracker.overlay()), boundsOf(expected));
  EXPECT_TRUE(shape.displayRect().isEmpty()) << "untouched while dragging";

  ASSERT_TRUE(tracker.release(releaseAt(view(100, 150))));
  EXPECT_FALSE(tracker.active());
  EXPECT_EQ(shape.displayRect(), (RectI{100, 150, 300, 200}));
  EXPECT_EQ(shape.logicalRect(), (RectI{100, 150, 300, 200}));
  // Half the width and a quarter of the height: 200 / 2 and 50 / 4.
  EXPECT_EQ(shape.displayAdjust(), QPointF(100, 12.5));  // the arrow's default point
  EXPECT_EQ(shape.logicalAdjust(), QPointF(100, 12.5));
  // Handle 4 is an 8 x 8 square centred on the bottom right corner, (300, 200).
  EXPECT_EQ(shape.handle(4), (RectI{296, 196, 304, 204}));
}

TEST_F(ShapeDragTest, ACircleIsDraggedOutSquare) {
  CLMXObjectShape circle(&page, 3);
  ShapeCreateTracker tracker;
  ASSERT_TRUE(tracker.press(circle, pressAt(view(10, 10))));
  ASSERT_TRUE(tracker.release(releaseAt(view(110, 50))));  // 100 x 40
  // The longer side sets both: 100 x 40 becomes 100 x 100, and the 30 x 80 drag below becomes 80 x
  // 80. The press corner stays in place.
  EXPECT_EQ(circle.displayRect(), (RectI{10, 10, 110, 110}));

  CLMXObjectShape tall(&page, 3);
  ASSERT_TRUE(tracker.press(tall, pressAt(view(10, 10))));
  ASSERT_TRUE(tracker.release(releaseAt(view(40, 90))));
  EXPECT_EQ(tall.displayRect(), (RectI{10, 10, 90, 90}));
}

TEST_F(ShapeDragTest, CreatingWithoutABoxReportsNothing) {
  struct Case {
    const char* name;
    QPoint moveTo;  // (-1, -1): no move
    QPoint releaseAt;
  };
  // The release position decides. In the second case the drag opened a 40 x 40 box on its way, yet
  // ends at the press point and counts as none. A box with only one side of zero is refused as
  // well.
  const Case cases[] = {
      {"press and release", {-1, -1}, view(50, 50)},
      {"back to the press point", view(90, 90), view(50, 50)},
      {"no width", view(50, 120), view(50, 120)},
      {"no height", view(130, 50), view(130, 50)},
  };
  for (const Case& c : cases) {
    CLMXObjectShape shape(&page, 1);
    ShapeCreateTracker tracker;
    ASSERT_TRUE(tracker.press(shape, pressAt(view(50, 50)))) << c.name;
    if (c.moveTo != QPoint(-1, -1)) tracker.move(pressAt(c.moveTo));
    EXPECT_FALSE(tracker.release(releaseAt(c.releaseAt))) << c.name;
    EXPECT_TRUE(shape.displayRect().isEmpty()) << c.name;
    // The point stays at zero too: a refused drag doesn't give the shape its kind's default point.
    EXPECT_EQ(shape.logicalAdjust(), QPointF(0, 0)) << c.name;
  }
}

TEST_F(ShapeDragTest, CancelledOrLostDragsChangeNothing) {
  auto shape = placed(1, {100, 100, 200, 140});
  const QPointF point = shape->displayAdjust();

  AdjustHandleTracker adjust;
  ASSERT_TRUE(adjust.press(*shape, pressAt(view(120, 100))));
  adjust.move(pressAt(view(150, 100)));
  EXPECT_FALSE(adjust.overlay().isEmpty());
  adjust.cancel();  // Escape, focus lost, grab lost
  EXPECT_FALSE(adjust.active());
  // After a cancel the tracker has no drag to finish, so a late release returns false and must not
  // apply the point it had reached.
  EXPECT_FALSE(adjust.release(releaseAt(view(150, 100))));
  EXPECT_EQ(shape->displayAdjust(), point);

  // A move without the button: the release went elsewhere.
  ASSERT_TRUE(adjust.press(*shape, pressAt(view(120, 100))));
  adjust.move(releaseAt(view(150, 100)));
  EXPECT_FALSE(adjust.active());
  EXPECT_EQ(shape->displayAdjust(), point);

  CLMXObjectShape fresh(&page, 1);
  ShapeCreateTracker create;
  ASSERT_TRUE(create.press(fresh, pressAt(view(10, 10))));
  create.move(pressAt(view(60, 60)));
  // The box was already 50 x 50 when the button was lost; it is still thrown away.
  create.move(releaseAt(view(70, 70)));
  EXPECT_FALSE(create.active());
  EXPECT_TRUE(fresh.displayRect().isEmpty());
}

TEST_F(ShapeDragTest, AdjustingMovesThePointWithinTheKindsLimits) {
  // Rounded rectangle 100 x 40, point (20, 10): at most 20 across, at least 1.
  auto shape = placed(1, {100, 100, 200, 140});
  ASSERT_EQ(shape->displayAdjust(), QPointF(20, 10));
  AdjustHandleTracker tracker;
  ASSERT_TRUE(tracker.press(*shape, pressAt(view(120, 100))));
  tracker.move(pressAt(view(500, 100)));
  // The drag of 380 to the right would give 400 and is held at 20; the next, 120 to the left of
  // the press, would give -100 and is held at 1.
  EXPECT_EQ(tracker.adjust(), QPointF(20, 10));
  tracker.move(pressAt(view(0, 100)));
  EXPECT_EQ(tracker.adjust(), QPointF(1, 10));
  EXPECT_EQ(shape->displayAdjust(), QPointF(20, 10)) << "untouched while dragging";
  // The offset counts from the press, not from the last move: 110 - 120 = -10, so 20 becomes 10.
  // Adding the motion since the last move to the limited value 1 would end at 20 instead.
  ASSERT_TRUE(tracker.release(releaseAt(view(110, 100))));
  EXPECT_EQ(shape->displayAdjust(), QPointF(10, 10));
  EXPECT_EQ(shape->logicalAdjust(), QPointF(10, 10));

  // A drag that comes back to where it started is no change.
  ASSERT_TRUE(tracker.press(*shape, pressAt(view(110, 100))));
  tracker.move(pressAt(view(130, 100)));
  // The move in between had taken the point to 20, so false here means that the end is compared
  // with the start, not that nothing ever moved.
  EXPECT_FALSE(tracker.release(releaseAt(view(110, 100))));
}

TEST_F(ShapeDragTest, AdjustingATurnedShapeFollowsTheScreenMotion) {
  // A quarter-turned arrow: a drag to the right still adds to x; the outline turns with the shape.
  auto shape = placed(11, {100, 100, 200, 140});
  ASSERT_TRUE(shape->ApplyCommand(int32_t{90}, kCmdRotation));
  const QPointF start = shape->displayAdjust();
  AdjustHandleTracker tracker;
  ASSERT_TRUE(tracker.press(*shape, pressAt(view(150, 110))));
  tracker.move(pressAt(view(160, 110)));
  // The motion isn't turned back by the shape's angle; doing so would put the 10 pixels into y.
  EXPECT_EQ(tracker.adjust(), start + QPointF(10, 0));
  // The 100 x 40 box turned about its centre (150, 120) stands 40 wide and 100 high.
  const RectI outline = boundsOf(tracker.overlay());
  const QPoint centre = view(150, 120);
  // The tolerance of one pixel allows for boundsOf rounding outwards to whole pixels.
  EXPECT_NEAR(outline.l, centre.x() - 20, 1);
  EXPECT_NEAR(outline.r, centre.x() + 20, 1);
  EXPECT_NEAR(outline.t, centre.y() - 50, 1);
  EXPECT_NEAR(outline.b, centre.y() + 50, 1);
  ASSERT_TRUE(tracker.release(releaseAt(view(160, 110))));
  EXPECT_EQ(shape->displayAdjust(), start + QPointF(10, 0));
}

TEST_F(ShapeDragTest, OnlyUnlockedShapesWithAPointCanBeAdjusted) {
  AdjustHandleTracker tracker;
  // Kind 0 has no adjustment point, so there is nothing to take hold of. The locked shape and the
  // right button that follow are refused although kind 1 has one.
  auto box = placed(0, {100, 100, 200, 140});
  EXPECT_FALSE(tracker.press(*box, pressAt(view(100, 100))));
  auto locked = placed(1, {100, 100, 200, 140});
  locked->setLocked(true);
  EXPECT_FALSE(tracker.press(*locked, pressAt(view(120, 100))));
  auto shape = placed(1, {100, 100, 200, 140});
  EXPECT_FALSE(tracker.press(*shape, {view(120, 100), Qt::RightButton, Qt::NoModifier}));
  EXPECT_FALSE(tracker.active());
}

}  // namespace
}  // namespace orvella
