/*
 * Drives a CStaticLine through its cell count, selection and mouse presses, and checks the cell
 * rectangles, grabbed pixels and restartPlay signals that result. Cell rectangles follow from the
 * widget's size, so each test resizes the strip before it uses them.
 */
#include "ui/static_line.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// sendEvent delivers the press before it returns, so a test can check the result at once. No
// release follows: the press alone has to select the cell.
void click(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

TEST(StaticLine, TenCellsFillOneRowElevenSplitSixOverFive) {
  struct Case { int n; int perRow; int rows; };
  for (const Case c : {Case{1, 1, 1}, Case{10, 10, 1}, Case{11, 6, 2}, Case{12, 6, 2}}) {
    CStaticLine strip;
    strip.resize(300, 40);
    strip.SetCells(c.n);
    // With 11 cells there are 6 per row, so w is 300 / 6 = 50 and cell 7 lies at column 1 of row
    // 1, at (50, 20).
    const int w = 300 / c.perRow;
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(strip.cellRect(i), QRect((i % c.perRow) * w, (i / c.perRow) * 20, w, 20)) << c.n << " cell " << i;
    }
    EXPECT_EQ(strip.cellRect(c.n - 1).top(), (c.rows - 1) * 20) << c.n;
    EXPECT_TRUE(strip.cellRect(c.n).isEmpty()) << c.n;
  }
}

TEST(StaticLine, PaintsCellsSelectedRedAndTheRestInTheBand) {
  CStaticLine strip;
  strip.resize(200, 40);
  strip.SetCells(11);
  strip.SetSelected(7);  // bottom row, second cell
  const QImage shot = strip.grab().toImage();
  const QPoint selected = strip.cellRect(7).topLeft() + QPoint(3, 3);
  const QPoint plain = strip.cellRect(0).topLeft() + QPoint(3, 3);
  EXPECT_EQ(shot.pixel(selected) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shot.pixel(plain) & 0xFFFFFFu, 0xFFFFFFu);
  // 6 cells of 33 pixels leave a strip at the right edge.
  EXPECT_EQ(shot.pixel(199, 5) & 0xFFFFFFu, 0xCBDAEEu);
}

TEST(StaticLine, OnlyAClickOnAnotherCellRestartsPlay) {
  CStaticLine strip(nullptr, 1193);
  strip.resize(100, 40);
  strip.SetCells(4);
  std::vector<std::pair<int, int>> restarts;
  QObject::connect(&strip, &CStaticLine::restartPlay, [&](int id, int cell) { restarts.emplace_back(id, cell); });
  // Four cells on a strip 100 wide are 25 wide and 20 high: x 30 falls in cell 1, x 80 in cell 3,
  // and y 30 is under the only row.
  strip.SetSelected(1);                   // from code: silent
  click(&strip, QPoint(30, 5));           // the selected cell
  click(&strip, QPoint(50, 30));          // below the cells
  click(&strip, QPoint(80, 5));           // cell 3
  EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{1193, 3}}));
  EXPECT_EQ(strip.selected(), 3);
}

TEST(StaticLine, AnEmptiedStripPaintsItsBandAndIgnoresClicks) {
  CStaticLine strip;
  strip.resize(100, 40);
  strip.SetCells(5);
  strip.SetSelected(4);
  // Emptying the strip also has to drop the selection, which was on cell 4.
  strip.SetCells(0);
  int restarts = 0;
  QObject::connect(&strip, &CStaticLine::restartPlay, [&] { ++restarts; });
  click(&strip, QPoint(5, 5));
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(strip.selected(), -1);
  const QImage shot = strip.grab().toImage();
  EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFFu, 0xCBDAEEu);
}

}  // namespace
}  // namespace orvella
