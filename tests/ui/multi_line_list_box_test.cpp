/*
 * Checks a list box whose rows can hold several lines of text and carry a packed item and part
 * number, and whose restart signal tells a click from a selection made by code. InsertItem takes
 * the packed value, while SelectByItemData takes the two numbers apart and returns the row.
 */
#include "ui/multi_line_list_box.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The item goes into bits 24 and up and the part into bits 16 to 23, so packed(2, 3) is
// 0x02030000. A part above 255 would run into the item.
int packed(int item, int part) { return (item << 24) | (part << 16); }

TEST(MultiLineListBox, SelectingFromCodeNeverAsksToRestartPlay) {
  CMultiLineListBox box;
  box.resize(200, 300);
  std::vector<int> restarts;
  QObject::connect(&box, &CMultiLineListBox::restartPlay, [&](int, int data) { restarts.push_back(data); });
  box.InsertItem("John 3:16", packed(0, 0));
  box.InsertItem("Hymn 1\nverse 1", packed(1, 0));
  box.InsertItem("Hymn 1\nverse 2", packed(1, 1));
  // Inserting at row 0 pushes the others down, so item 1 part 1 is now at row 3.
  EXPECT_EQ(box.InsertItem("first", packed(9, 9), 0), 0);
  EXPECT_EQ(box.SelectByItemData(1, 1), 3);
  EXPECT_EQ(box.SelectByItemData(1, 0), 2);
  // A pair that is not found gives -1 and leaves row 2 selected.
  EXPECT_EQ(box.SelectByItemData(7, 0), -1);
  EXPECT_EQ(box.currentRow(), 2);
  box.clearItems();
  EXPECT_TRUE(restarts.empty());
}

TEST(MultiLineListBox, AnOperatorsChoiceRestartsAtTheItemData) {
  CMultiLineListBox box(nullptr, 1072);
  box.resize(200, 300);
  box.show();
  box.InsertItem("a", packed(0, 0));
  box.InsertItem("b\nsecond line", packed(2, 3));
  std::vector<std::pair<int, int>> restarts;
  QObject::connect(&box, &CMultiLineListBox::restartPlay, [&](int id, int data) { restarts.emplace_back(id, data); });
  const QPoint at = box.visualItemRect(box.item(1)).center();
  // No release is sent, so the press alone has to raise the signal, with the id given to the
  // constructor.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), box.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &press);
  EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{1072, packed(2, 3)}}));
}

TEST(MultiLineListBox, RowsAreStripedSelectedRedAndTallAsTheirText) {
  CMultiLineListBox box;
  box.resize(200, 300);
  box.show();
  box.InsertItem("one", packed(0, 0));
  box.InsertItem("two\nlines", packed(1, 0));
  box.InsertItem("three", packed(2, 0));
  box.SelectByItemData(2, 0);
  QApplication::processEvents();
  const QImage shot = box.viewport()->grab().toImage();
  // The mask drops the alpha byte, so the pixels compare as plain RGB.
  auto colourIn = [&](int row) { return shot.pixel(box.visualItemRect(box.item(row)).topLeft() + QPoint(3, 2)) & 0xFFFFFFu; };
  EXPECT_EQ(colourIn(0), 0xD0D0D0u);
  EXPECT_EQ(colourIn(1), 0x909090u);
  EXPECT_EQ(colourIn(2), 0xFF0000u);
  EXPECT_GT(box.visualItemRect(box.item(1)).height(), box.visualItemRect(box.item(0)).height());
}

}  // namespace
}  // namespace orvella
