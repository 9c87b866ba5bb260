/*
 * Plays mouse and keyboard input into a page and checks the rectangles, selection, tool mode and
 * undo records that result. EditFixture supplies the page, the fake project and helpers such as
 * select and drag. A drag is a press, one or more moves and a release: while it runs only the
 * outline shows it, and the release applies it as one change with one undo record, or drops it if
 * it was cancelled. Events carry view coordinates while rectangles are in page coordinates, and
 * inView turns the second into the first.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>

#include "objects/shape_object.h"
#include "project/page_manager.h"
#include "project/page_tracking.h"
#include "tests/project/page_edit_fixture.h"

namespace orvella {
namespace {

using test::EditFixture;
using test::FakeObject;
using test::inView;
using test::RecordObject;

// A stand-in that turns: rotatable, and it takes the rotation command.
class TurningObject : public FakeObject {
 public:
  using FakeObject::FakeObject;
  bool IsRotatable() const override { return true; }
  // Takes the rotation itself and passes other commands on. The value must hold an int32_t, since
  // std::get throws for any other type. The qualified call runs the base class's own handle
  // computation and not an override, so the handles fit the new angle.
  bool ApplyCommand(const CommandValue& value, int32_t code) override {
    if (code != kCmdRotation) return FakeObject::ApplyCommand(value, code);
    rotation_ = std::get<int32_t>(value);
    CLMXObject::ComputeHandles();
    return true;
  }
};

class MouseTest : public EditFixture {
 protected:
  // Three objects in a row, display coordinates; each one's middle is clear of its handles.
  MouseTest()
      : a(addAt(kObjectShape, {100, 100, 200, 150})),
        b(addAt(kObjectShape, {300, 100, 400, 150})),
        c(addAt(kObjectShape, {500, 100, 600, 150})) {}

  // Gives view coordinates, ready for an event. For the first object the page point is (150, 125).
  static QPoint middleOf(const CLMXObject* o) {
    const RectI& r = o->displayRect();
    return inView((r.l + r.r) / 2, (r.t + r.b) / 2);
  }

  // Members are initialised in the order declared here, not in the order of the constructor's
  // list. It decides which object joins the page first, and the Tab test depends on it.
  FakeObject* a;
  FakeObject* b;
  FakeObject* c;
};

// Hit codes --------------------------------------------------------------------------------------

struct HitCase {
  const char* name;
  std::string before;  // selected letters
  char target;         // the object whose middle is pressed; '-' empty place, a digit: a handle of A
  // 0 to 7 is a sizing handle of the sole selected object, and 10 a handle when more are selected.
  // 11 and 12 are an empty place, without and with a selection to clear. 13 is the sole selected
  // object, 14 an object pressed when nothing was selected, and 15 an object in the remaining
  // cases.
  int code;
  std::string after;
};
// The test framework finds this through the parameter's namespace and prints the name in place of
// raw bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through the bare interface because MouseTest already derives from the
// framework's test class. TestWithParam would bring that class in a second time.
class HitCodeTest : public MouseTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitCodeTest, CodeAndSelectionAfterThePress) {
  const HitCase& hc = GetParam();
  FakeObject* byLetter[3] = {a, b, c};
  for (char letter : hc.before) page->AddToSelection(byLetter[letter - 'A']);
  QPoint at{800, 400};  // page coordinates of an empty place
  if (hc.target >= 'A' && hc.target <= 'C') {
    // HitTest wants page coordinates, so the offset that inView added is taken off again. The
    // handle rectangles below are in page coordinates already and need no such step.
    at = middleOf(byLetter[hc.target - 'A']) - QPoint(100, 50);
  } else if (hc.target >= '0' && hc.target <= '7') {
    const RectI handle = a->handle(hc.target - '0');
    at = {(handle.l + handle.r) / 2, (handle.t + handle.b) / 2};
  }

  CLMXObject* hit = nullptr;
  EXPECT_EQ(page->HitTest(at.x(), at.y(), &hit), hc.code);

  std::string now;
  // Each comparison adds 0 or 1, giving A for the first object, B for the second and C for the
  // third. The letters follow the selection's order, so that is checked as well.
  for (const CLMXObject* o : page->selection()) now += static_cast<char>('A' + (o == b) + 2 * (o == c));
  EXPECT_EQ(now, hc.after);
  EXPECT_TRUE(project.undo.empty()) << "a selection change is no page change";
}

// A press on an unselected object replaces a selection of one but leaves a selection of two as it
// was. In the last case the handle belongs to an unselected object, so the press counts as one on
// its body, gives 15 and selects it.
INSTANTIATE_TEST_SUITE_P(
    Page, HitCodeTest,
    ::testing::Values(HitCase{"EmptyPlaceNothingSelected", "", '-', 11, ""},
                      HitCase{"EmptyPlaceClearsTheSelection", "AB", '-', 12, ""},
                      HitCase{"TheOneSelectedObject", "A", 'A', 13, "A"},
                      HitCase{"AnObjectWithNothingSelected", "", 'B', 14, "B"},
                      HitCase{"AnotherObjectReplacesTheOneSelected", "A", 'C', 15, "C"},
                      HitCase{"AnotherObjectLeavesTwoSelected", "AB", 'C', 15, "AB"},
                      HitCase{"AMemberOfTwoSelected", "AB", 'A', 15, "AB"},
                      HitCase{"TheSizingHandleOfTheOneSelected", "A", '4', 4, "A"},
                      HitCase{"ASizingHandleWithTwoSelected", "AB", '0', 10, "AB"},
                      HitCase{"HandlesOfUnselectedObjectsDoNotCount", "B", '0', 15, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

// The object under the mouse is not part of the selection, and with two selected a press does not
// change that. The drag moves the two by (10, 5) and leaves the pressed one in place.
TEST_F(MouseTest, PressingAnUnselectedObjectDragsTheTwoSelected) {
  select({a, b});
  drag(middleOf(c), middleOf(c) + QPoint(10, 5));
  EXPECT_EQ(a->displayRect(), (RectI{110, 105, 210, 155}));
  EXPECT_EQ(b->displayRect(), (RectI{310, 105, 410, 155}));
  EXPECT_EQ(c->displayRect(), (RectI{500, 100, 600, 150}));
  EXPECT_EQ(project.undo.size(), 1u) << "one drag, one record";
  EXPECT_EQ(project.pageChanges, 1);
  EXPECT_FALSE(page->IsTracking());
}

// Move drag --------------------------------------------------------------------------------------

struct ShiftCase {
  QPoint displacement;
  Qt::KeyboardModifiers modifiers;
  QPoint moved;
};

// The sizes are compared without their sign, and the smaller part is set to zero: (-13, 12)
// becomes (-13, 0). Equal sizes such as (12, 12) keep the vertical part. Without Shift both parts
// stay.
TEST_F(MouseTest, ShiftKeepsTheLargerDisplacementAndTiesGoVertical) {
  const ShiftCase cases[] = {
      {{12, 12}, Qt::ShiftModifier, {0, 12}},
      {{13, 12}, Qt::ShiftModifier, {13, 0}},
      {{-13, 12}, Qt::ShiftModifier, {-13, 0}},
      {{12, -13}, Qt::ShiftModifier, {0, -13}},
      {{13, 12}, Qt::NoModifier, {13, 12}},
  };
  for (const ShiftCase& sc : cases) {
    // The same object serves all the cases, so it goes back to its starting place before each
    // drag.
    a->place({100, 100, 200, 150});
    select({a});
    drag(middleOf(a), middleOf(a) + sc.displacement, sc.modifiers);
    EXPECT_EQ(a->displayRect(), (RectI{100, 100, 200, 150}.translated(sc.moved.x(), sc.moved.y())))
        << sc.displacement.x() << ", " << sc.displacement.y();
  }
  EXPECT_EQ(constrainDisplacement({-5, 5}), QPoint(0, 5));
}

TEST_F(MouseTest, ALockedObjectStaysWhereItWasOnAPlainDrag) {
  a->setLocked(true);
  select({a});
  drag(middleOf(a), middleOf(a) + QPoint(40, 0));
  EXPECT_EQ(a->displayRect(), (RectI{100, 100, 200, 150}));
  EXPECT_TRUE(project.undo.empty());
}

class CtrlDragTest : public EditFixture {
 protected:
  CtrlDragTest()
      : free(addRecordAt(kObjectShape, {100, 100, 200, 150})),
        locked(addRecordAt(kObjectText, {300, 100, 400, 150})) {
    locked->setLocked(true);
    // Copies are built by this maker from the record of their source, so it has to be set before a
    // drag with Ctrl.
    page->setObjectMaker(&makeRecordObject);
    select({free, locked});
  }

  // Lies on the unlocked object, so the press starts a drag of the whole selection.
  QPoint middle() const { return inView(150, 125); }

  RecordObject* free;
  RecordObject* locked;
};

// The lock keeps an object from being moved but not from being copied. Its copy is shifted like
// the other one and is locked in turn.
TEST_F(CtrlDragTest, CopiesEveryObjectLockedOnesTooAndSelectsTheCopies) {
  drag(middle(), middle() + QPoint(30, 0), Qt::ControlModifier);

  ASSERT_EQ(page->objects().size(), 4u);
  EXPECT_EQ(free->displayRect(), (RectI{100, 100, 200, 150})) << "the sources stay";
  EXPECT_EQ(locked->displayRect(), (RectI{300, 100, 400, 150}));
  // Copies are appended behind the two sources in the sources' order, hence the places 2 and 3.
  const CLMXObject* copyOfFree = page->objects()[2].get();
  const CLMXObject* copyOfLocked = page->objects()[3].get();
  EXPECT_EQ(copyOfFree->GetType(), kObjectShape);
  EXPECT_EQ(copyOfFree->displayRect(), (RectI{130, 100, 230, 150}));
  EXPECT_EQ(copyOfLocked->displayRect(), (RectI{330, 100, 430, 150}));
  EXPECT_TRUE(copyOfLocked->isLocked());
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{copyOfFree, copyOfLocked}));
  EXPECT_EQ(project.undo.size(), 1u);
}

// The move event carries the same point as the press, so the displacement is zero and the release
// has nothing to apply.
TEST_F(CtrlDragTest, AnUnmovedReleaseCopiesNothing) {
  page->OnLButtonDown(down(middle(), Qt::ControlModifier));
  page->OnMouseMove(down(middle(), Qt::ControlModifier));
  page->OnLButtonUp(up(middle(), Qt::ControlModifier));
  EXPECT_EQ(page->objects().size(), 2u);
  EXPECT_TRUE(project.undo.empty());
}

TEST_F(CtrlDragTest, ACopyThatCannotReadItsRecordIsDroppedAndTheOthersGoOn) {
  // The flag travels in the source's record and makes the copy refuse to read it. The copy of the
  // locked object then takes place 2, because the dropped one leaves no gap.
  free->setFlagA(RecordObject::kRefusingFlag);
  drag(middle(), middle() + QPoint(0, 20), Qt::ControlModifier);
  ASSERT_EQ(page->objects().size(), 3u);
  EXPECT_EQ(page->objects()[2]->displayRect(), (RectI{300, 120, 400, 170}));
  EXPECT_EQ(page->selection().size(), 1u);
}

// Rotation ---------------------------------------------------------------------------------------

TEST(RotationSnap, ShiftCutsTowardZeroToFifteenDegrees) {
  // Whole steps of 15 are kept and the rest is cut off: 44 holds two steps and gives 30. For -44
  // the result is -30, where rounding down would give -45.
  const std::pair<int32_t, int32_t> cases[] = {
      {44, 30}, {359, 345}, {-44, -30}, {15, 15}, {14, 0}, {0, 0}, {90, 90}};
  for (const auto& [angle, snapped] : cases) EXPECT_EQ(snapRotation(angle), snapped) << angle;
}

class RotateTest : public EditFixture {
 protected:
  RotateTest()
      : turning(static_cast<TurningObject*>(
            page->AddObject(std::make_unique<TurningObject>(page.get(), kObjectShape)))) {
    turning->place({100, 100, 200, 150});
    select({turning});
  }

  // The rotation handle's middle, and a point at `angle` degrees clockwise from straight up
  // round the object's middle, view coordinates.
  QPoint handle() const {
    const RectI h = turning->handle(kRotationHandle);
    return inView((h.l + h.r) / 2, (h.t + h.b) / 2);
  }
  static QPoint at(double angle) {
    const double radians = angle * 3.14159265358979 / 180.0;
    const QPoint centre = inView(150, 125);
    // The point lies 100 pixels from the centre. The cosine is negated because y grows downward,
    // so 0 degrees is straight up and 90 lies to the right. Rounding to whole pixels makes the
    // angle slightly inexact: 44 degrees gives (69, -72), which is about 43.8.
    return centre + QPoint(static_cast<int>(std::lround(100 * std::sin(radians))),
                           static_cast<int>(std::lround(-100 * std::cos(radians))));
  }

  TurningObject* turning;
};

TEST_F(RotateTest, ADragTurnsTheObjectOnceOnRelease) {
  page->OnLButtonDown(down(handle()));
  EXPECT_EQ(project.mainFrame.toolMode(), kToolRotate);
  page->OnMouseMove(down(at(45)));
  EXPECT_EQ(turning->GetRotation(), 0) << "nothing turns while the drag runs";
  // The angle comes from the latest mouse position and is not summed up over the moves: 45
  // followed by 90 ends at 90, not at 135.
  page->OnMouseMove(down(at(90)));
  page->OnLButtonUp(up(at(90)));
  EXPECT_EQ(turning->GetRotation(), 90);
  EXPECT_EQ(project.mainFrame.toolMode(), kToolSelect);
  EXPECT_EQ(project.undo.size(), 1u);
}

// The press is made without Shift; the key counts during the move and the release. The raw angle
// near 44 is cut to 30.
TEST_F(RotateTest, ShiftSnapsTheAngle) {
  page->OnLButtonDown(down(handle()));
  page->OnMouseMove(down(at(44), Qt::ShiftModifier));
  page->OnLButtonUp(up(at(44), Qt::ShiftModifier));
  EXPECT_EQ(turning->GetRotation(), 30);
}

TEST_F(RotateTest, ALockedObjectDoesNotTurn) {
  turning->setLocked(true);
  page->OnLButtonDown(down(handle()));
  page->OnMouseMove(down(at(90)));
  page->OnLButtonUp(up(at(90)));
  EXPECT_EQ(turning->GetRotation(), 0);
}

// Cancelling -------------------------------------------------------------------------------------

struct CancelCase {
  const char* name;
  QPoint press;  // view coordinates, over the one selected object at (100, 100, 200, 150)
  QPoint to;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

// A single rotatable object is enough for the four kinds of drag. Where the press lands decides
// which of them starts.
class CancelTest : public EditFixture, public ::testing::WithParamInterface<CancelCase> {
 protected:
  CancelTest()
      : turning(static_cast<TurningObject*>(
            page->AddObject(std::make_unique<TurningObject>(page.get(), kObjectShape)))) {
    turning->place({100, 100, 200, 150});
    select({turning});
  }
  TurningObject* turning;
};

TEST_P(CancelTest, ACancelledDragChangesNothingAndRecordsNothing) {
  const CancelCase& cc = GetParam();
  // Pressing the rotation handle switches the tool, so a cancel also has to bring back the one
  // that was active before.
  const int32_t toolBefore = project.mainFrame.toolMode();
  ASSERT_TRUE(page->OnLButtonDown(down(cc.press)));
  // With Ctrl held, a completed move would leave a copy behind. The object count of 1 below shows
  // that the cancelled one does not.
  page->OnMouseMove(down(cc.to, Qt::ControlModifier));
  page->CancelTracking();
  EXPECT_FALSE(page->IsTracking());
  page->OnLButtonUp(up(cc.to, Qt::ControlModifier));  // the release after a cancel is nothing

  EXPECT_EQ(turning->displayRect(), (RectI{100, 100, 200, 150}));
  EXPECT_EQ(turning->GetRotation(), 0);
  EXPECT_EQ(page->objects().size(), 1u);
  EXPECT_TRUE(project.undo.empty());
  EXPECT_EQ(project.mainFrame.toolMode(), toolBefore);

  // A move that arrives without the button means the release was lost: the same as a cancel.
  ASSERT_TRUE(page->OnLButtonDown(down(cc.press)));
  page->OnMouseMove(down(cc.to));
  page->OnMouseMove(up(cc.to));
  EXPECT_FALSE(page->IsTracking());
  EXPECT_EQ(turning->displayRect(), (RectI{100, 100, 200, 150}));
  EXPECT_TRUE(project.undo.empty());
}

// The presses land on the object's middle, on its bottom-right handle, on the rotation handle
// above its top edge and on an empty place.
INSTANTIATE_TEST_SUITE_P(
    Page, CancelTest,
    ::testing::Values(CancelCase{"Move", inView(150, 125), inView(190, 160)},
                      CancelCase{"Resize", inView(200, 150), inView(240, 190)},
                      CancelCase{"Rotate", inView(150, 75), inView(260, 125)},
                      CancelCase{"RubberBand", inView(50, 300), inView(700, 500)}),
    [](const auto& info) { return std::string(info.param.name); });

// Resize, rubber band, new shapes ----------------------------------------------------------------

TEST_F(MouseTest, AHandleDragResizesOnReleaseAsOneChange) {
  // Exactly one selected object is needed here, since a handle pressed with two selected does not
  // start sizing.
  select({a});
  drag(inView(200, 150), inView(220, 160));
  EXPECT_EQ(a->displayRect(), (RectI{100, 100, 220, 160}));
  EXPECT_EQ(project.undo.size(), 1u);
  EXPECT_EQ(project.thumbnailChanges, 1);
}

TEST_F(MouseTest, TheRubberBandSelectsWhatLiesWhollyInsideItsRotatedBounds) {
  // The square's half side is 20, so turned by 45 degrees it reaches about 28.3 from its centre at
  // (270, 120). That puts its top near 91.7.
  auto* turned = static_cast<TurningObject*>(
      page->AddObject(std::make_unique<TurningObject>(page.get(), kObjectShape)));
  turned->place({250, 100, 290, 140});
  turned->setRotation(45);  // its rotated bounds reach up to y = 92
  // The band starts at y = 95, below the turned corner but above the unturned top edge at 100, so
  // just the rotated bounds keep the object out. The next band starts at 80 and takes it in.
  drag(inView(95, 95), inView(450, 155));
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{a, b}));
  EXPECT_TRUE(project.undo.empty());

  drag(inView(95, 80), inView(450, 155));
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{a, b, turned}));
}

TEST_F(MouseTest, TheDragOutlineInvertsThePageUnderIt) {
  select({a});
  // The page as the view shows it, black left of x = 160 and white right of it: the outline must
  // show on both.
  QImage shown(800, 500, QImage::Format_ARGB32_Premultiplied);
  shown.fill(0xFF000000u);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 160; x < shown.width(); ++x) shown.setPixel(x, y, 0xFFFFFFFFu);
  // The pixel of a row of three round a page point that differs most from the page.
  const auto changed = [&](const QImage& image, QPoint p) {
    int most = 0;
    // An outline may be drawn one pixel beside the exact edge, so the neighbours on both sides are
    // looked at too. One colour channel is enough because the page is black and white.
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint q = p + QPoint(dx, 0);
      most = std::max(most, std::abs(qRed(image.pixel(q)) - qRed(shown.pixel(q))));
    }
    return most;
  };
  page->OnLButtonDown(down(middleOf(a)));
  page->OnMouseMove(down(middleOf(a) + QPoint(10, 0)));
  // A copy is painted on, so that shown stays as the picture to compare with.
  QImage image = shown;
  page->PaintTrackingOverlay(&image);
  // The outline is painted in page coordinates: the left edge at 100 has moved by 10 to 110. The
  // full difference of 255 means black became white or the reverse.
  EXPECT_EQ(changed(image, {110, 125}), 255) << "the left edge moved with it, white over black";
  EXPECT_EQ(changed(image, {130, 100}), 255) << "the top edge over black";
  EXPECT_EQ(changed(image, {190, 100}), 255) << "the top edge over white";
  // This is where the left edge was before the drag, and nothing may be drawn there.
  EXPECT_EQ(changed(image, {100, 125}), 0);
  EXPECT_EQ(changed(image, {150, 125}), 0) << "an outline, not a fill";
  page->OnLButtonUp(up(middleOf(a) + QPoint(10, 0)));
  image = shown;
  page->PaintTrackingOverlay(&image);
  EXPECT_EQ(image, shown) << "nothing after the drag";
}

// Handles count from the top-left corner clockwise, so 1 is the middle of the top edge and 7 the
// middle of the left one. An object that is not selected still shows the move cursor over its
// body.
TEST_F(MouseTest, CursorsFollowTheHandles) {
  select({a});
  const auto cursorAtHandle = [&](int h) {
    const RectI r = a->handle(h);
    return static_cast<PageCursor>(page->CursorAt(inView((r.l + r.r) / 2, (r.t + r.b) / 2)));
  };
  EXPECT_EQ(cursorAtHandle(0), PageCursor::SizeNWSE);
  EXPECT_EQ(cursorAtHandle(1), PageCursor::SizeNS);
  EXPECT_EQ(cursorAtHandle(2), PageCursor::SizeNESW);
  EXPECT_EQ(cursorAtHandle(7), PageCursor::SizeWE);
  EXPECT_EQ(static_cast<PageCursor>(page->CursorAt(middleOf(b))), PageCursor::Move);
  EXPECT_EQ(static_cast<PageCursor>(page->CursorAt(inView(800, 400))), PageCursor::Arrow);
}

TEST_F(EditFixture, ANewShapeIsDraggedOutAndJoinsThePageOnRelease) {
  project.mainFrame.shapeKind = 1;
  // This call takes the place of the press. The usual move and release handlers then finish the
  // drag, as they do for the other kinds.
  ASSERT_TRUE(page->InsertShapeByDrag(down(inView(100, 100))));
  page->OnMouseMove(down(inView(160, 140)));
  EXPECT_TRUE(page->objects().empty()) << "the shape joins only on release";
  page->OnLButtonUp(up(inView(160, 140)));
  ASSERT_EQ(page->objects().size(), 1u);
  // The page builds a real shape here and not a fake, so the cast also checks what type was made.
  const auto* shape = dynamic_cast<const CLMXObjectShape*>(page->objects().front().get());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->kind(), 1);
  EXPECT_EQ(selected(), order());
  EXPECT_EQ(project.lastInserted, shape);
  EXPECT_EQ(project.undo.size(), 1u);

  // A click without a drag makes nothing.
  ASSERT_TRUE(page->InsertShapeByDrag(down(inView(300, 300))));
  page->OnLButtonUp(up(inView(300, 300)));
  EXPECT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(project.undo.size(), 1u);
}

// Keyboard selection -----------------------------------------------------------------------------

TEST_F(MouseTest, TabStepsThroughTheObjectsAndWraps) {
  // The steps run on one page, each starting from the selection the last one left. The fourth goes
  // from the last object round to the first, and the fifth goes back the other way.
  const std::pair<void (CPageManager::*)(), std::vector<FakeObject*>> steps[] = {
      {&CPageManager::SelectNextObject, {a}},     {&CPageManager::SelectNextObject, {b}},
      {&CPageManager::SelectNextObject, {c}},     {&CPageManager::SelectNextObject, {a}},
      {&CPageManager::SelectPreviousObject, {c}}, {&CPageManager::SelectPreviousObject, {b}},
  };
  for (const auto& [step, expected] : steps) {
    (page.get()->*step)();
    // The expected list holds pointers to fakes and is rebuilt as pointers to the base class,
    // because vectors of the two types can't be compared directly.
    EXPECT_EQ(selected(), (std::vector<const CLMXObject*>(expected.begin(), expected.end())));
  }
  page->EmptySelection();
  page->SelectPreviousObject();
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{c})) << "from nothing, back to the last";
}

// Toggling adds or removes the object under the point and leaves the rest of the selection alone.
// SelectAt instead makes an unselected object the sole selection, and clears the selection at an
// empty place.
TEST_F(MouseTest, ShiftClickTogglesAndARightClickSelectsWithoutDropping) {
  page->ToggleSelectionAt(middleOf(a).x(), middleOf(a).y());
  page->ToggleSelectionAt(middleOf(b).x(), middleOf(b).y());
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{a, b}));
  page->ToggleSelectionAt(middleOf(a).x(), middleOf(a).y());
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{b}));
  page->SelectAt(middleOf(b).x(), middleOf(b).y());
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{b})) << "a selected object stays";
  page->SelectAt(middleOf(c).x(), middleOf(c).y());
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{c}));
  page->SelectAt(inView(800, 400).x(), inView(800, 400).y());
  EXPECT_FALSE(page->HasSelection());
}

}  // namespace
}  // namespace orvella
