/*
 * Checks which numbers the margin of a text editor covers and what a click in it selects. The
 * limit and the start offset are set on the edit, and the margin reports the resulting range.
 */
#include "ui/line_number_edit.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(LineNumberEdit, TheMarginNumbersTheVisibleLinesWithinTheLimitAndOffset) {
  struct Case { int lines; int limit; int offset; int first; int last; };
  // The last number is the first plus the line count, or plus the limit where that is not zero:
  // five lines with limit 2 and offset 10 give 10 to 12.
  for (const Case c : {Case{5, 0, 0, 0, 5}, Case{5, 3, 0, 0, 3}, Case{5, 0, 10, 10, 15}, Case{5, 2, 10, 10, 12}}) {
    CLineNumberEdit edit;
    edit.resize(300, 400);
    QStringList lines;
    for (int i = 0; i < c.lines; ++i) lines << QString("line %1").arg(i);
    edit.setPlainText(lines.join('\n'));
    edit.SetLineNumberLimit(c.limit);
    edit.SetLineNumberStart(c.offset);
    EXPECT_EQ(edit.margin()->firstNumber(), c.first) << c.limit << "/" << c.offset;
    EXPECT_EQ(edit.margin()->lastNumber(), c.last) << c.limit << "/" << c.offset;
  }
  // Numbers are padded with zeros to three digits, and longer ones stay whole.
  EXPECT_EQ(CLineNumberEdit::formatNumber(7), "007");
  EXPECT_EQ(CLineNumberEdit::formatNumber(1234), "1234");
}

TEST(LineNumberEdit, AClickInTheMarginSelectsThatWholeLine) {
  CLineNumberEdit edit;
  edit.resize(300, 400);
  edit.show();
  edit.setPlainText("first\nsecond line\nthird");
  const int h = edit.fontMetrics().lineSpacing();
  // One and a half line heights down, plus a small inset, falls in the second line.
  const QPointF at(3, edit.margin()->height() > 0 ? 4 + h * 1.5 : 0);
  QMouseEvent press(QEvent::MouseButtonPress, at, edit.margin()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(edit.margin(), &press);
  EXPECT_EQ(edit.textCursor().selectedText(), "second line");
}

}  // namespace
}  // namespace orvella
