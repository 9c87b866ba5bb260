/*
 * Checks that a group acts as one object while its children do the work: boxes, moves, hits,
 * editing, drawing and ownership. The fixture fills a group with probe children whose answers are
 * set by the test and whose calls are counted. The group owns them, and the tests keep raw
 * pointers to look inside. Most expectations on the group's box follow a Prepare, which rebuilds
 * it from the children.
 */
#include <gtest/gtest.h>

#include "objects/group_object.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;
using test::ProbeObject;

// A child with a logical box that it shows at the page's zoom when prepared, and answers the
// test sets.
class BoxChild : public ProbeObject {
 public:
  // The display box is worked out here too, so a child has one before its first Prepare.
  BoxChild(ObjectPage* page, const RectI& logical) : ProbeObject(page) {
    setLogicalRect(logical);
    LogicalToDisplay();
  }

  // Starting again from the logical box lets a new page zoom take effect. The outcome then tells
  // the group whether to keep this child.
  ObjectOutcome Prepare() override {
    ++prepares;
    LogicalToDisplay();
    ComputeHandles();
    return outcome;
  }
  EditStop StopEditing() override { return stop; }
  void Draw() override { ++draws; }
  void RenderScaled(QPainter*, QPainter*, int32_t width, int32_t height, float sx,
                    float sy) override {
    // The four arguments are packed into a rectangle so that one comparison covers them. The casts
    // cut off fractions: a scale of 1.125 is stored as 112, not 113.
    scaledCalls.push_back(
        {width, height, static_cast<int32_t>(sx * 100), static_cast<int32_t>(sy * 100)});
  }
  void EndScrollPlayout() override { ++scrollEnds; }
  QSize GetScrollExtent() const override { return extent; }

  ObjectOutcome outcome = ObjectOutcome::Keep;
  EditStop stop = EditStop::NotEditing;
  QSize extent;
  int prepares = 0;
  int draws = 0;
  int scrollEnds = 0;
  std::vector<RectI> scaledCalls;  // width, height, sx and sy in hundredths
};

// The group refuses the rotation command, so tests turn it by writing the field directly.
class TurnedGroup : public CLMXObjectGroup {
 public:
  using CLMXObjectGroup::CLMXObjectGroup;
  void turn(int32_t degrees) { rotation_ = degrees; }
};

class GroupTest : public ::testing::Test {
 protected:
  // The returned pointer is good only while the child exists. Once the group drops a child that
  // asked to be removed, the pointer must not be used again.
  BoxChild* add(const RectI& logical) {
    auto child = std::make_unique<BoxChild>(&page, logical);
    BoxChild* raw = child.get();
    group.AddObject(std::move(child));
    return raw;
  }

  // Declared before the group, so it is destroyed after the group and its children, which hold
  // pointers to it.
  FakePage page;
  TurnedGroup group{&page};
};

TEST_F(GroupTest, PrepareTakesTheUnionOfTheChildBoxesAfresh) {
  add({0, 0, 100, 50});
  add({200, 100, 300, 200});
  EXPECT_EQ(group.Prepare(), ObjectOutcome::Keep);
  EXPECT_EQ(group.displayRect(), (RectI{0, 0, 300, 200}));

  // After a zoom change the old box must not linger in the new one.
  group.FreeCache();
  page.zoomPercent = 50;
  group.Prepare();
  EXPECT_EQ(group.displayRect(), (RectI{0, 0, 150, 100}));
  // A second Prepare at the same zoom must give the same box, which shows that nothing builds up
  // between calls.
  group.Prepare();
  EXPECT_EQ(group.displayRect(), (RectI{0, 0, 150, 100}));

  page.zoomPercent = 200;
  // No Prepare follows here: OnZoom alone has to bring the box up to date, from 300 × 200 at 100
  // percent to 600 × 400 at 200.
  group.OnZoom();
  EXPECT_EQ(group.displayRect(), (RectI{0, 0, 600, 400}));

  // The children get handles; the group has none to grab.
  EXPECT_FALSE(group.children()[0]->handle(4).isEmpty());
  for (int i = 0; i < kHandleCount; ++i) EXPECT_TRUE(group.handle(i).isEmpty()) << i;
  // These two points are corners of the group's box, where an object with handles would answer
  // with a handle number.
  EXPECT_EQ(group.HitHandle(600, 400), -1);
  EXPECT_EQ(group.HitHandle(0, 0), -1);
}

TEST_F(GroupTest, ChildrenThatAskToGoAreRemovedAfterTheLoop) {
  BoxChild* first = add({0, 0, 10, 10});
  BoxChild* second = add({50, 50, 60, 60});
  first->outcome = ObjectOutcome::Remove;
  EXPECT_EQ(group.Prepare(), ObjectOutcome::Keep);
  ASSERT_EQ(group.children().size(), 1u);
  EXPECT_EQ(group.children()[0].get(), second);
  // One call means that dropping the first child neither skipped its neighbour nor started the
  // loop over.
  EXPECT_EQ(second->prepares, 1);
  // The box covers only the child that stayed. With the removed one still counted it would begin
  // at (0, 0).
  EXPECT_EQ(group.displayRect(), (RectI{50, 50, 60, 60}));

  // A group left with nothing is removed by its owner, and until then shows nothing.
  second->outcome = ObjectOutcome::Remove;
  EXPECT_EQ(group.Prepare(), ObjectOutcome::Remove);
  EXPECT_TRUE(group.children().empty());
  EXPECT_TRUE(group.displayRect().isEmpty());
  EXPECT_EQ(group.GetScrollExtent(), QSize(0, 0));
  EXPECT_TRUE(group.GetUpdateRect().isEmpty());
  EXPECT_FALSE(group.HitTest(0, 0));
}

TEST_F(GroupTest, MovesEveryChildByTheSameOffset) {
  BoxChild* a = add({0, 0, 100, 50});
  BoxChild* b = add({200, 100, 300, 200});
  group.Prepare();
  EXPECT_TRUE(group.ApplyCommand(CommandOffset{10, 0}, kCmdNudgeRight));
  // The group turns the offset into a new display box for each child, which is why the child sees
  // the set-rectangle code and not the nudge code. At 100 percent zoom the logical box moves by
  // the same amount.
  EXPECT_EQ(a->displayRect(), (RectI{10, 0, 110, 50}));
  EXPECT_EQ(b->displayRect(), (RectI{210, 100, 310, 200}));
  EXPECT_EQ(a->logicalRect(), (RectI{10, 0, 110, 50}));
  EXPECT_EQ(a->lastCode, kCmdSetDisplayRect);
  EXPECT_EQ(group.displayRect(), (RectI{10, 0, 310, 200}));

  // The offset decides the motion, not the direction in the command's name: (-3, -4) also moves
  // the box left, from 10 to 7.
  EXPECT_TRUE(group.ApplyCommand(CommandOffset{-3, -4}, kCmdNudgeUp));
  EXPECT_EQ(group.displayRect(), (RectI{7, -4, 307, 196}));

  // 900 moves the box's corner; its size is not read.
  EXPECT_TRUE(group.ApplyCommand(RectI{50, 60, 51, 61}, kCmdSetDisplayRect));
  // The corner goes from (7, -4) to (50, 60), an offset of (43, 64). The second child follows from
  // (207, 96) to (250, 160), and the box keeps its size of 300 × 200.
  EXPECT_EQ(group.displayRect(), (RectI{50, 60, 350, 260}));
  EXPECT_EQ(b->displayRect(), (RectI{250, 160, 350, 260}));
  // A nudge needs an offset as its value; a plain number is refused.
  EXPECT_FALSE(group.ApplyCommand(int32_t{3}, kCmdNudgeRight));
}

TEST_F(GroupTest, AttributeCommandsAreNotPassedToChildren) {
  BoxChild* child = add({0, 0, 100, 50});
  group.Prepare();
  stLayer fill{};
  fill.color = 0xFF0000FF;
  EXPECT_FALSE(group.ApplyCommand(fill, kCmdFillLayer));
  EXPECT_FALSE(group.ApplyCommand(stFontDesc{}, kCmdFontFace));
  EXPECT_FALSE(group.ApplyCommand(int32_t{90}, kCmdRotation));
  // Counting calls shows that the children were never asked, which the false results alone would
  // not prove.
  EXPECT_EQ(child->applyCalls, 0);
}

TEST_F(GroupTest, HitsTheWholeBoxTurnedByItsRotation) {
  add({0, 0, 40, 50});
  add({60, 0, 100, 50});
  group.Prepare();
  EXPECT_TRUE(group.HitTest(50, 25));  // between the children
  EXPECT_TRUE(group.HitTest(0, 0));
  // The left and top edges belong to the box, the right edge does not: x = 0 hits and x = 100
  // misses.
  EXPECT_FALSE(group.HitTest(100, 25));
  group.turn(90);  // upright 100 × 50 about (50, 25): now 50 wide and 100 tall
  // The turned box spans 25 to 75 across and -25 to 75 down, so (50, 70) is now inside and (5, 25)
  // is outside.
  EXPECT_TRUE(group.HitTest(50, 70));
  EXPECT_FALSE(group.HitTest(5, 25));
  page.scroll = {0, 30};
  // Hits are given in view coordinates: with a scroll of 30, y = 40 in the view is y = 70 on the
  // page, the point that hit above.
  EXPECT_TRUE(group.HitTest(50, 40));
}

TEST_F(GroupTest, StopEditingAsksTheChildrenInTurn) {
  BoxChild* a = add({0, 0, 10, 10});
  BoxChild* b = add({20, 0, 30, 10});
  group.Prepare();
  EXPECT_EQ(group.StopEditing(), EditStop::NotEditing);
  b->stop = EditStop::Stopped;
  EXPECT_EQ(group.StopEditing(), EditStop::Stopped);

  // A blank text leaves the group when its editing ends; the last one takes the group with it.
  b->stop = EditStop::Remove;
  EXPECT_EQ(group.StopEditing(), EditStop::Stopped);
  ASSERT_EQ(group.children().size(), 1u);
  // The box shrinks to the remaining child at once, without another Prepare.
  EXPECT_EQ(group.displayRect(), a->displayRect());
  a->stop = EditStop::Remove;
  EXPECT_EQ(group.StopEditing(), EditStop::Remove);
  EXPECT_TRUE(group.children().empty());
}

TEST_F(GroupTest, DrawingAndPlayoutGoToEveryChild) {
  BoxChild* a = add({0, 0, 100, 20});
  BoxChild* b = add({0, 30, 30, 400});
  a->extent = {100, 20};
  b->extent = {30, 400};
  group.Prepare();
  group.Draw();
  group.RenderScaled(nullptr, nullptr, 1920, 1080, 1.125f, 1.2f);
  group.EndScrollPlayout();
  for (BoxChild* child : {a, b}) {
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(child->scrollEnds, 1);
    ASSERT_EQ(child->scaledCalls.size(), 1u);
    EXPECT_EQ(child->scaledCalls[0], (RectI{1920, 1080, 112, 120}));
  }
  // Width and height are each the largest among the children, here 100 from the first and 400 from
  // the second.
  EXPECT_EQ(group.GetScrollExtent(), QSize(100, 400));
  EXPECT_EQ(group.GetUpdateRect(), unite(a->GetUpdateRect(), b->GetUpdateRect()));
}

TEST_F(GroupTest, OwnsItsChildrenUntilTheyAreTakenOut) {
  BoxChild* a = add({0, 0, 10, 10});
  add({20, 0, 30, 10});
  // Null, or an object that is not a child, gives null and leaves the list alone.
  EXPECT_EQ(group.RemoveObject(nullptr), nullptr);
  BoxChild stranger(&page, {});
  EXPECT_EQ(group.RemoveObject(&stranger), nullptr);
  // Ownership passes to the caller, so the child outlives its removal and the raw pointer can
  // still be compared.
  std::unique_ptr<CLMXObject> taken = group.RemoveObject(a);
  EXPECT_EQ(taken.get(), a);
  EXPECT_EQ(group.children().size(), 1u);

  FakePage other;
  group.SetPage(&other);
  EXPECT_EQ(group.page(), &other);
  // The children must follow the group to the new page, or they would go on using the old one.
  EXPECT_EQ(group.children()[0]->page(), &other);
  EXPECT_TRUE(group.displayRect().isEmpty());
  EXPECT_EQ(group.GetName(), QStringLiteral("Group"));
  EXPECT_EQ(group.GetType(), kObjectGroup);
}

TEST_F(GroupTest, DrawsSquareHandlesOnItsBoxOnly) {
  add({20, 40, 60, 80});
  add({100, 40, 140, 80});
  group.Prepare();
  // The surface has to exist before the handles are drawn, since it is what the page hands out for
  // painting.
  page.beginSurface();
  group.DrawHandles();
  const QImage surface = page.takeSurface();
  EXPECT_NE(qAlpha(surface.pixel(20, 40)), 0);    // top-left of the group's box
  EXPECT_NE(qAlpha(surface.pixel(140, 80)), 0);   // bottom-right
  EXPECT_EQ(qAlpha(surface.pixel(60, 80)), 0);    // a child's corner inside the box
  // The point is halfway along the top edge, (20 + 140) / 2 = 80, and 25 above it, 40 - 25 = 15.
  EXPECT_EQ(qAlpha(surface.pixel(80, 15)), 0);    // no rotation handle above the top
  // Square, not round: the corner of the square is painted.
  EXPECT_NE(qAlpha(surface.pixel(17, 37)), 0);
}

}  // namespace
}  // namespace orvella
