#include "objects/drag_tracker.h"

#include <gtest/gtest.h>

#include "objects/lmx_object.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;
using test::ProbeObject;

PointerEvent down(QPoint at) { return {at, Qt::LeftButton, Qt::NoModifier}; }
PointerEvent up(QPoint at) { return {at, Qt::NoButton, Qt::NoModifier}; }

class ResizeTrackerTest : public ::testing::Test {
 protected:
  ResizeTrackerTest() {
    // The page area sits at (20, 30) in the view; display (0, 0) is view (20, 30).
    page.rect = {20, 30, 620, 370};
    page.originPoint = QPoint(20, 30);
    object.setDisplayRect(kStart);
  }

  // View position of a display point.
  QPoint view(int x, int y) const { return QPoint(x, y) + page.originPoint - page.scroll; }

  static constexpr RectI kStart{0, 0, 100, 50};
  FakePage page;
  ProbeObject object{&page};
  ResizeTracker tracker;
};

TEST_F(ResizeTrackerTest, EachHandleMovesItsOwnEdges) {
  struct Case {
    int handle;
    RectI expected;
  };
  // Every drag moves the cursor by (10, 5).
  const Case cases[] = {
      {0, {10, 5, 100, 50}}, {1, {0, 5, 100, 50}},  {2, {0, 5, 110, 50}}, {3, {0, 0, 110, 50}},
      {4, {0, 0, 110, 55}},  {5, {0, 0, 100, 55}},  {6, {10, 0, 100, 55}}, {7, {10, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    object.setDisplayRect(kStart);
    object.trackResizeCalls = 0;
    const QPoint at = view(37, 11);  // anywhere: only the motion counts
    ASSERT_TRUE(tracker.press(object, c.handle, down(at))) << c.handle;
    tracker.move(down(at + QPoint(4, 2)));
    tracker.move(down(at + QPoint(10, 5)));
    EXPECT_EQ(tracker.rect(), c.expected) << "handle " << c.handle;
    EXPECT_EQ(object.displayRect(), kStart) << "untouched while dragging, handle " << c.handle;
    EXPECT_TRUE(tracker.release(up(at + QPoint(10, 5)))) << c.handle;
    EXPECT_EQ(object.displayRect(), c.expected) << "handle " << c.handle;
    EXPECT_EQ(object.trackResizeCalls, 1) << "one commit, handle " << c.handle;
    EXPECT_FALSE(tracker.active());
  }
}

TEST_F(ResizeTrackerTest, ADragThatEndsWhereItStartedChangesNothing) {
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  EXPECT_FALSE(tracker.release(up(view(100, 50))));
  EXPECT_EQ(object.trackResizeCalls, 0);

  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  tracker.move(down(view(130, 70)));
  tracker.move(down(view(100, 50)));
  EXPECT_FALSE(tracker.release(up(view(100, 50))));
  EXPECT_EQ(object.displayRect(), kStart);
}

TEST_F(ResizeTrackerTest, CancelRestoresEverything) {
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  tracker.move(down(view(160, 90)));
  EXPECT_FALSE(tracker.overlay().isEmpty());
  tracker.cancel();  // Escape, focus lost, grab lost
  EXPECT_FALSE(tracker.active());
  EXPECT_TRUE(tracker.overlay().isEmpty());
  EXPECT_FALSE(tracker.release(up(view(160, 90))));
  EXPECT_EQ(object.displayRect(), kStart);
  EXPECT_EQ(object.trackResizeCalls, 0);

  // A move with the button already up: the release went elsewhere, so the drag is dropped.
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  tracker.move(down(view(120, 60)));
  tracker.move(up(view(130, 70)));
  EXPECT_FALSE(tracker.active());
  EXPECT_EQ(object.displayRect(), kStart);
}

TEST_F(ResizeTrackerTest, OnlyUnlockedObjectsByHandles0To7WithTheLeftButton) {
  object.setLocked(true);
  EXPECT_FALSE(tracker.press(object, 4, down(view(100, 50))));
  EXPECT_FALSE(tracker.active());
  object.setLocked(false);
  EXPECT_FALSE(tracker.press(object, kRotationHandle, down(view(50, -25))));
  EXPECT_FALSE(tracker.press(object, -1, down(view(0, 0))));
  EXPECT_FALSE(tracker.press(object, 4, {view(100, 50), Qt::RightButton, Qt::NoModifier}));
  EXPECT_FALSE(tracker.active());

  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  ProbeObject other{&page};
  EXPECT_FALSE(tracker.press(other, 0, down(view(0, 0)))) << "one drag at a time";
}

TEST_F(ResizeTrackerTest, AnEdgeMayCrossButNotMeetTheOppositeOne) {
  // Dragged past the opposite edge, the base box turns inside out and stays so.
  ASSERT_TRUE(tracker.press(object, 7, down(view(0, 25))));
  tracker.move(down(view(150, 25)));
  EXPECT_TRUE(tracker.release(up(view(150, 25))));
  EXPECT_EQ(object.displayRect(), (RectI{150, 0, 100, 50}));

  // Landing exactly on the opposite edge would leave a box of no width: the last good box stays.
  object.setDisplayRect(kStart);
  ASSERT_TRUE(tracker.press(object, 3, down(view(100, 25))));
  tracker.move(down(view(40, 25)));
  tracker.move(down(view(0, 25)));
  EXPECT_EQ(tracker.rect(), (RectI{0, 0, 40, 50}));
  EXPECT_TRUE(tracker.release(up(view(0, 25))));
  EXPECT_EQ(object.displayRect(), (RectI{0, 0, 40, 50}));
}

TEST_F(ResizeTrackerTest, ReleaseTakesItsOwnPosition) {
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  tracker.move(down(view(103, 52)));
  EXPECT_TRUE(tracker.release(up(view(110, 55))));
  EXPECT_EQ(object.displayRect(), (RectI{0, 0, 110, 55}));

  // Moves merged away entirely: the release alone still resizes.
  ASSERT_TRUE(tracker.press(object, 4, down(view(110, 55))));
  EXPECT_TRUE(tracker.release(up(view(120, 65))));
  EXPECT_EQ(object.displayRect(), (RectI{0, 0, 120, 65}));
  EXPECT_EQ(object.trackResizeCalls, 2);
}

TEST_F(ResizeTrackerTest, TurnedObjectsKeepTheUndraggedEdgesInPlace) {
  object.rotatable = true;
  struct Case {
    int32_t rotation;
    int handle;
    QPoint motion;  // in the view
    RectI expected;
  };
  const Case cases[] = {
      // 45: the motion (10, 0) is (7, -7) in the box's frame; the right edge moves by 7 and
      // the centre turns back about the old centre.
      {45, 3, {10, 0}, {-1, 2, 106, 52}},
      // 90: (-5, 10) on screen is (10, 5) in the box; the new centre (47.5, 30) places the
      // corner at -7.5 and 2.5, rounded away from zero.
      {90, 4, {-5, 10}, {-8, 3, 102, 58}},
      {-270, 4, {-5, 10}, {-8, 3, 102, 58}},
      {360, 4, {10, 5}, {0, 0, 110, 55}},
  };
  for (const Case& c : cases) {
    object.setRotation(c.rotation);
    object.setDisplayRect(kStart);
    const QPoint at = view(100, 25);
    ASSERT_TRUE(tracker.press(object, c.handle, down(at)));
    tracker.move(down(at + c.motion));
    EXPECT_TRUE(tracker.release(up(at + c.motion)));
    EXPECT_EQ(object.displayRect(), c.expected) << "rotation " << c.rotation;
    EXPECT_EQ(object.displayRect().width(), c.expected.width());
  }
}

TEST_F(ResizeTrackerTest, OverlayOutlinesTheNewBoxInViewCoordinates) {
  page.scroll = QPoint(0, 100);  // a roll scrolled down
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  EXPECT_TRUE(tracker.overlay().isEmpty()) << "nothing to show before the cursor moves";
  tracker.move(down(view(110, 55)));
  EXPECT_EQ(tracker.overlay().boundingRect(), QRectF(20, -70, 110, 55));
  tracker.cancel();

  object.rotatable = true;
  object.setRotation(90);
  ASSERT_TRUE(tracker.press(object, 4, down(view(100, 50))));
  tracker.move(down(view(90, 70)));  // (20, 10) in the box's frame: 120 × 60
  const QRectF turned = tracker.overlay().boundingRect();
  EXPECT_NEAR(turned.width(), 60, 1e-3);
  EXPECT_NEAR(turned.height(), 120, 1e-3);
  // Turned about the starting centre (50, 25) moved into the view.
  EXPECT_NEAR(turned.center().x(), 20 + 50 - 5, 1e-3);
  EXPECT_NEAR(turned.center().y(), 30 - 100 + 25 + 10, 1e-3);
  EXPECT_TRUE(tracker.release(up(view(90, 70))));
  EXPECT_TRUE(tracker.overlay().isEmpty());
}

}  // namespace
}  // namespace orvella
