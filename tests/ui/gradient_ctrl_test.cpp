/*
 * Drives the gradient bar with mouse and key input and checks its geometry, notifications,
 * selection and painting. Bar sets up a control with markers on both sides and records each
 * notification. A typical test puts pegs straight into the control's gradient, refreshes, selects
 * one by pressing its marker or by index, then acts on that selection. Peg indexes follow the
 * sorted positions and can change during a drag or a delete, so the tests follow a peg by its id.
 */
#include "ui/gradient_ctrl.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include "tests/ui/widget_input.h"

namespace orvella {
namespace {

using test::click;
using test::doubleClick;
using test::drag;
using test::key;
using test::press;
using test::release;

// One notification as it was sent. The peg is stored by value, so a deleted peg can still be
// looked at afterwards.
struct Note {
  int code;
  int index;
  CPeg peg;
};

// A 210 x 70 bar with markers on both sides, recording what it sends.
struct Bar {
  // A width of 210 leaves 200 colour columns, which keeps the numbers easy: a step of 0.005 is one
  // pixel.
  explicit Bar(int width = 210, int height = 70) {
    ctrl.resize(width, height);
    ctrl.ShowPegSide(true, true);
    ctrl.ShowPegSide(false, true);
    // The lambda keeps the address of this Bar, so the object must stay where it was built.
    QObject::connect(&ctrl, &CGradientCtrl::gradientNotify,
                     [this](int code, const CPeg& peg, int index) { notes.push_back({code, index, peg}); });
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const Note& n : notes) out.push_back(n.code);
    return out;
  }
  // The middle of a middle peg's top marker.
  QPoint topMarker(int index) const { return ctrl.MarkerRect(index, true).center(); }
  // Position that lands exactly on pixel p.
  static float at(int p) { return (p - 4 + 0.5f) / 200.0f; }

  CGradientCtrl ctrl;
  std::vector<Note> notes;
};

TEST(GradientBar, MapsPositionsToPixelsAndBack) {
  Bar bar;
  EXPECT_EQ(bar.ctrl.PosToPixel(0.5f), 104);
  // Position 0.0 falls on pixel 4, the left frame line, while pixel 5, the first colour column,
  // reads back as 0.0.
  EXPECT_EQ(bar.ctrl.PosToPixel(0.0f), 4);
  EXPECT_EQ(bar.ctrl.PosToPixel(1.0f), 204);
  EXPECT_FLOAT_EQ(bar.ctrl.PixelToPos(5), 0.0f);
  EXPECT_FLOAT_EQ(bar.ctrl.PixelToPos(5 + 201), 1.0f);
  // Pixels left and right of the bar are clamped to 0 and 1.
  EXPECT_FLOAT_EQ(bar.ctrl.PixelToPos(-30), 0.0f);
  EXPECT_FLOAT_EQ(bar.ctrl.PixelToPos(900), 1.0f);
  // Both corners are inclusive: 4 to 205 is 202 pixels, the 200 colour columns and one frame pixel
  // on each side.
  EXPECT_EQ(bar.ctrl.BarFrame(), QRect(QPoint(4, 23), QPoint(205, 46)));
}

TEST(GradientBar, CrowdedMarkersAlternateRows) {
  Bar bar;
  // Added out of order to show that levels follow the sorted pegs 100, 105, 110, 125. Bar::at aims
  // at the middle of a pixel, 96.5 / 200 = 0.4825 for pixel 100, so that rounding cannot land on a
  // neighbour.
  for (int p : {125, 110, 100, 105}) bar.ctrl.GetGradient().AddPeg(0, Bar::at(p));
  // The marker at 105 is too close to the one at 100 and goes to row 1. The one at 110 goes back
  // to row 0, although it is just 5 pixels from 105.
  EXPECT_EQ(bar.ctrl.PegLevels(), (std::vector<int>{0, 1, 0, 0}));
  // The outer row lies 11 pixels further from the bar on both sides.
  EXPECT_EQ(bar.ctrl.MarkerRect(1, true).top(), bar.ctrl.MarkerRect(0, true).top() - 11);
  EXPECT_EQ(bar.ctrl.MarkerRect(1, false).top(), bar.ctrl.MarkerRect(0, false).top() + 11);
}

TEST(GradientBar, SendsTheNotificationSequences) {
  struct Case {
    std::string name;
    std::function<void(Bar&)> act;
    // The codes sent by act alone. Moving or deleting ends with 7, and a release sends 3 and 7
    // even when the mouse has not moved. Enter, Space and Insert send a single code.
    std::vector<int> want;
  };
  const std::vector<Case> cases = {
      {"drag step", [](Bar& b) { drag(&b.ctrl, b.topMarker(0) + QPoint(5, 0)); }, {2, 7}},
      {"release", [](Bar& b) { release(&b.ctrl, b.topMarker(0)); }, {3, 7}},
      {"arrow key", [](Bar& b) { key(&b.ctrl, Qt::Key_Right); }, {3, 7}},
      {"page key", [](Bar& b) { key(&b.ctrl, Qt::Key_PageUp); }, {3, 7}},
      {"delete", [](Bar& b) { key(&b.ctrl, Qt::Key_Delete); }, {4, 1, 7}},
      {"backspace", [](Bar& b) { key(&b.ctrl, Qt::Key_Backspace); }, {4, 1, 7}},
      {"enter", [](Bar& b) { key(&b.ctrl, Qt::Key_Return); }, {6}},
      {"space", [](Bar& b) { key(&b.ctrl, Qt::Key_Space); }, {6}},
      {"insert", [](Bar& b) { key(&b.ctrl, Qt::Key_Insert); }, {5}},
  };
  for (const Case& c : cases) {
    Bar bar;
    bar.ctrl.GetGradient().AddPeg(0x00FF00, 0.3f);
    bar.ctrl.GetGradient().AddPeg(0x0000FF, 0.6f);
    // The pegs were added behind the control's back, so it is refreshed before its markers are
    // used.
    bar.ctrl.Refresh();
    press(&bar.ctrl, bar.topMarker(0));
    ASSERT_EQ(bar.codes(), std::vector<int>{1}) << c.name;
    EXPECT_EQ(bar.notes[0].index, 0) << c.name;
    // Drops the 1 sent by the press, so that only the codes of the action are compared.
    bar.notes.clear();
    c.act(bar);
    EXPECT_EQ(bar.codes(), c.want) << c.name;
    // 7 carries the null peg.
    for (const Note& n : bar.notes) {
      if (n.code == 7) {
        EXPECT_EQ(n.index, kPegNone) << c.name;
      }
    }
  }
}

TEST(GradientBar, DeleteReportsTheOldPegThenSelectsTheOneBeforeOrTheStart) {
  Bar bar;
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0x11, 0.2f);
  // AddPeg returns an index, which is good only until the next change of order; the id taken from
  // it stays with the peg.
  const int id = g.GetPeg(g.AddPeg(0x22, 0.5f)).id;
  bar.ctrl.SetSelIndex(1);
  key(&bar.ctrl, Qt::Key_Delete);
  // The three are 4 with the old index and peg, 1 with the new selection and 7. The deleted peg
  // must still be complete in the first.
  ASSERT_EQ(bar.notes.size(), 3u);
  EXPECT_EQ(bar.notes[0].index, 1);
  EXPECT_EQ(bar.notes[0].peg.id, id);
  EXPECT_EQ(bar.notes[1].index, 0);
  EXPECT_EQ(bar.ctrl.GetSelIndex(), 0);
  // Index 0 is now the only middle peg, with none before it, so the selection falls back to the
  // start peg.
  key(&bar.ctrl, Qt::Key_Delete);
  EXPECT_EQ(g.GetPegCount(), 0);
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegStart) << "the only peg gone";
  bar.notes.clear();
  key(&bar.ctrl, Qt::Key_Delete);
  EXPECT_TRUE(bar.notes.empty()) << "the start peg cannot be deleted";
}

TEST(GradientBar, DraggingPastANeighbourKeepsTheSelectionOnThePeg) {
  Bar bar;
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0x11, 0.3f);
  g.AddPeg(0x22, 0.5f);
  bar.ctrl.Refresh();
  const QPoint start = bar.topMarker(0);
  press(&bar.ctrl, start);
  const int id = g.GetPeg(0).id;
  // Moving from 0.3 to 0.8 passes the peg at 0.5, so the dragged peg changes from index 0 to 1 and
  // the selection must change with it.
  drag(&bar.ctrl, QPoint(bar.ctrl.PosToPixel(0.8f), start.y()));
  EXPECT_EQ(bar.ctrl.GetSelIndex(), 1);
  EXPECT_EQ(g.GetPeg(1).id, id);
  EXPECT_EQ(bar.notes.back().code, 7);
  EXPECT_EQ(bar.notes[bar.notes.size() - 2].index, 1) << "2 carries the new index";

  // Far across the bar the peg goes back to where the press was; near again it follows.
  drag(&bar.ctrl, QPoint(bar.ctrl.PosToPixel(0.8f), start.y() + 201));
  // The expected place is worked out from the pressed pixel, not from the 0.3 the peg was added
  // with.
  EXPECT_FLOAT_EQ(g.GetPeg(bar.ctrl.GetSelIndex()).position, bar.ctrl.PixelToPos(start.x()));
  EXPECT_EQ(g.GetPeg(bar.ctrl.GetSelIndex()).id, id);
  // 200 pixels up or down is still near enough to follow the mouse; the 201 above was too far.
  drag(&bar.ctrl, QPoint(-40, start.y() + 200));
  EXPECT_EQ(g.GetPeg(bar.ctrl.GetSelIndex()).position, 0.0f) << "clamped at 0";
  drag(&bar.ctrl, QPoint(400, start.y()));
  EXPECT_EQ(g.GetPeg(bar.ctrl.GetSelIndex()).position, 1.0f) << "clamped at 1";
  release(&bar.ctrl, QPoint(400, start.y()));
}

TEST(GradientBar, MoveKeysStepAndClamp) {
  Bar bar;
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0, 0.01f);
  bar.ctrl.SetSelIndex(0);
  struct Step {
    int key;
    float want;
  };
  // The steps build on each other, so their order matters. Left clamps 0.01 to 0, Down adds 0.025,
  // PageDown adds 0.1 to give 0.125, Up takes 0.025 off and PageUp 0.1, back to 0. Right at 1.0
  // stays there.
  const Step steps[] = {{Qt::Key_Left, 0.0f},      {Qt::Key_Down, 0.025f}, {Qt::Key_PageDown, 0.125f},
                        {Qt::Key_Up, 0.1f},        {Qt::Key_PageUp, 0.0f}, {Qt::Key_End, 1.0f},
                        {Qt::Key_Right, 1.0f},     {Qt::Key_Home, 0.0f}};
  for (const Step& s : steps) {
    key(&bar.ctrl, s.key);
    // Repeated float additions are not exact, hence the tolerance.
    EXPECT_NEAR(g.GetPeg(0).position, s.want, 1e-6) << s.key;
  }
  // Only middle pegs move.
  bar.ctrl.SetSelIndex(kPegEnd);
  bar.notes.clear();
  key(&bar.ctrl, Qt::Key_Left);
  EXPECT_TRUE(bar.notes.empty());
}

TEST(GradientBar, TabCyclesStartMiddlesEndAndStaysOnTheBar) {
  // Must be declared before bar. The control becomes a child of the window but is a member of bar,
  // so it has to be destroyed first; otherwise the window would try to delete it.
  QWidget window;
  Bar bar;
  bar.ctrl.setParent(&window);
  QWidget other(&window);
  other.setFocusPolicy(Qt::StrongFocus);
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0, 0.4f);
  g.AddPeg(0, 0.7f);
  // With nothing selected, Tab begins at the start peg, goes through the middle pegs by position
  // to the end peg and wraps round.
  const int want[] = {kPegStart, 0, 1, kPegEnd, kPegStart};
  for (int w : want) {
    key(&bar.ctrl, Qt::Key_Tab);
    EXPECT_EQ(bar.ctrl.GetSelIndex(), w);
    EXPECT_EQ(bar.notes.back().code, 1);
  }
  EXPECT_FALSE(other.hasFocus());
  g.RemovePeg(0);
  // The same index again: after the first removal the second peg has moved to 0.
  g.RemovePeg(0);
  // The start peg is selected and no middle pegs are left, so the next stop is the end peg.
  key(&bar.ctrl, Qt::Key_Tab);
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegEnd);
  key(&bar.ctrl, Qt::Key_Tab);
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegStart);
}

TEST(GradientBar, PressAndDoubleClickHitTheRightPeg) {
  Bar bar;
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0x123456, 1.0f);  // its marker overlaps the end square
  // Sorts in front of the peg at 1.0, which becomes index 1.
  g.AddPeg(0x654321, 0.5f);
  bar.ctrl.Refresh();
  const QRect endSquare = bar.ctrl.EndSquare(true, true);
  // Guards the setup: without an overlap the press below would not show which of the two wins.
  ASSERT_TRUE(bar.ctrl.MarkerRect(1, true).intersects(endSquare));
  press(&bar.ctrl, endSquare.center());
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegEnd) << "the square wins";
  release(&bar.ctrl, endSquare.center());
  // This point is inside the bar but on no marker, so the click clears the selection and reports
  // kPegNone.
  click(&bar.ctrl, QPoint(60, 35));
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegNone);
  EXPECT_EQ(bar.notes.back().code, 1);
  EXPECT_EQ(bar.notes.back().index, kPegNone);

  // A double click on a peg sends 6 with its index. On the bar it sends 5 with a proposed peg that
  // has no index yet.
  struct Case {
    const char* name;
    QPoint at;
    int code;
    int index;
  };
  const Case cases[] = {
      {"middle marker, bottom side", bar.ctrl.MarkerRect(0, false).center(), 6, 0},
      {"top start square", bar.ctrl.EndSquare(false, true).center(), 6, kPegStart},
      {"bottom start square counts as the bar", bar.ctrl.EndSquare(false, false).center(), 5, kPegNone},
      {"empty bar", QPoint(60, 35), 5, kPegNone},
  };
  for (const Case& c : cases) {
    bar.notes.clear();
    doubleClick(&bar.ctrl, c.at);
    bool found = false;
    for (const Note& n : bar.notes) {
      // A double click includes presses, which can send codes of their own, so only the expected
      // code is examined.
      if (n.code != c.code) continue;
      // Without this flag a case whose notification never came would pass, as the loop would check
      // nothing.
      found = true;
      EXPECT_EQ(n.index, c.index) << c.name;
      if (c.code == 5) {
        // The proposed peg lies where the click was and has the colour the gradient already shows
        // there.
        EXPECT_FLOAT_EQ(n.peg.position, bar.ctrl.PixelToPos(c.at.x())) << c.name;
        EXPECT_EQ(n.peg.colour, g.ColourAt(n.peg.position)) << c.name;
      }
    }
    EXPECT_TRUE(found) << c.name;
  }
}

// Cuts off the alpha byte, leaving 0xRRGGBB. Peg colours are COLORREF with red lowest, so the red
// peg 0x0000FF is expected as 0xFF0000.
uint32_t pixel(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

TEST(GradientBar, PaintsBarSquaresMarkersAndAnInvertedSelection) {
  Bar bar;
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0x0000FF, 0.5f);  // red
  bar.ctrl.Refresh();
  QImage image = bar.ctrl.grab().toImage();
  EXPECT_EQ(pixel(image, QPoint(0, 0)), 0xC0DBFFu) << "the erase colour, COLORREF 0xFFDBC0";
  EXPECT_EQ(pixel(image, QPoint(4, 30)), 0u) << "frame";
  EXPECT_EQ(pixel(image, QPoint(5, 30)), 0u) << "black start";
  // Column 100 of 200 stands for position 0.5, exactly where the peg is.
  EXPECT_EQ(pixel(image, QPoint(5 + 100, 30)), 0xFF0000u) << "red in the middle column";
  // The last column stands for 199 / 200, just short of the white end, so it is compared with the
  // table and not with white.
  EXPECT_EQ(pixel(image, QPoint(5 + 199, 30)), g.ColourTable(200)[199] & 0xFFFFFF) << "the last column";
  EXPECT_EQ(pixel(image, bar.ctrl.EndSquare(true, true).center()), 0xFFFFFFu);
  const QPoint inMarker(bar.ctrl.PosToPixel(0.5f) + 1, 22 - 4);
  EXPECT_EQ(pixel(image, inMarker), 0xFF0000u) << "marker filled with the peg colour";

  // Selected, a square one pixel inside the end square is inverted.
  bar.ctrl.SetSelIndex(kPegEnd);
  image = bar.ctrl.grab().toImage();
  const QRect inner = bar.ctrl.EndSquare(true, true).adjusted(1, 1, -1, -1);
  EXPECT_EQ(pixel(image, inner.topLeft()), 0u) << "white inverted";
  // The centre stays white, so only the outline of the inner square is inverted.
  EXPECT_EQ(pixel(image, inner.center()), 0xFFFFFFu) << "no fill";
}

TEST(GradientBar, SmallSizesAndOutOfRangeSelectionsDoNotBreakIt) {
  // Widths 9, 10 and 11 leave -1, 0 and 1 colour columns, the values around a division by zero.
  // The last two sizes have no room for the bar's height either.
  for (QSize s : {QSize(9, 70), QSize(10, 70), QSize(11, 70), QSize(60, 10), QSize(1, 1)}) {
    Bar bar(s.width(), s.height());
    bar.ctrl.GetGradient().AddPeg(0xFF, 0.5f);
    bar.ctrl.SetSelIndex(0);
    const QImage image = bar.ctrl.grab().toImage();
    EXPECT_EQ(image.size(), s);
    const float pos = bar.ctrl.PixelToPos(3);
    // Dividing by zero columns would give an infinity or NaN, which a range check alone would not
    // name clearly.
    EXPECT_TRUE(std::isfinite(pos) && pos >= 0.0f && pos <= 1.0f) << s.width();
  }
  Bar bar;
  bar.ctrl.SetSelIndex(5);
  // Grabbing paints the control, and that is when index 5, with no pegs present, is dropped.
  bar.ctrl.grab();
  EXPECT_EQ(bar.ctrl.GetSelIndex(), kPegNone) << "a selection past the pegs is dropped at paint";
}

class PaintRegions : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
    // False lets the event go on to the control, so watching does not stop the painting.
    return false;
  }
  std::vector<QRegion> regions;
};

TEST(GradientBar, ADragRepaintsOnlyTheBarAndTheMarkers) {
  Bar bar(400, 70);
  CGradient& g = bar.ctrl.GetGradient();
  g.AddPeg(0x11, 0.4f);
  // About 20 pixels to the right of the first peg, so the drag of 30 pixels below passes it and
  // the markers change order.
  g.AddPeg(0x22, 0.45f);
  bar.ctrl.show();
  QApplication::processEvents();
  press(&bar.ctrl, bar.topMarker(0));
  // Finishes the repaints from show and the press before the spy is installed; they would be
  // counted otherwise.
  QApplication::processEvents();
  PaintRegions spy;
  bar.ctrl.installEventFilter(&spy);
  drag(&bar.ctrl, bar.topMarker(0) + QPoint(30, 0));
  QApplication::processEvents();
  // The updates of one drag step must arrive as a single paint event.
  ASSERT_EQ(spy.regions.size(), 1u);
  const QRegion& r = spy.regions[0];
  EXPECT_TRUE(r.contains(bar.ctrl.BarFrame()));
  for (bool end : {false, true}) {
    for (bool top : {false, true}) EXPECT_FALSE(r.intersects(bar.ctrl.EndSquare(end, top)));
  }
  EXPECT_LT(r.boundingRect().width(), 400);
  release(&bar.ctrl, bar.topMarker(0));
}

}  // namespace
}  // namespace orvella
