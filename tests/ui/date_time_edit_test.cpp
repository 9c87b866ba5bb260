/*
 * Checks the masked date and time field through key, wheel and scroll bar input. The caret decides
 * which part of the value an input changes, so tests place it first and then compare the text, the
 * caret or the number of change signals. A step that would leave a part's range or give an
 * impossible date changes nothing.
 */
#include "ui/date_time_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Sends the press without a release. Digits and letters also need their text, while keys such as
// Up or Insert can leave it empty.
void press(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &down);
}

// One key press: the value and caret before it, and the text and caret wanted after it.
struct KeyCase {
  const char* name;
  const char* mask;
  QDateTime start;
  int caret;
  int key;
  const char* text;
  const char* shown;
  int caretAfter;
};

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return {QDate(y, mo, d), QTime(h, mi, s)}; }

// Typing a digit replaces the one at the caret. A 2 at the front of 19 makes 29, which is clamped
// to 23, but a 3 that would make 30 February is refused, and the caret moves on in both cases.
// Stepping does not clamp: month up from 31 January stays put because 31 February does not exist.
// With the caret on a separator, the part to its left is stepped.
TEST(DateTimeEdit, KeysOverwriteStepAndNeverWrap) {
  const KeyCase cases[] = {
      {"digit clamps hour 29 to 23", "hh:mm:ss", at(2026, 1, 1, 19, 0, 0), 0, Qt::Key_2, "2", "23:00:00", 1},
      {"digit then skips separator", "hh:mm:ss", at(2026, 1, 1, 19, 0, 0), 1, Qt::Key_5, "5", "15:00:00", 3},
      {"same digit moves only", "hh:mm:ss", at(2026, 1, 1, 19, 0, 0), 1, Qt::Key_9, "9", "19:00:00", 3},
      {"letter moves like a digit", "hh:mm:ss", at(2026, 1, 1, 19, 0, 0), 4, Qt::Key_A, "a", "19:00:00", 6},
      {"backspace moves left", "hh:mm:ss", at(2026, 1, 1, 19, 0, 0), 4, Qt::Key_Backspace, "", "19:00:00", 3},
      {"up at 23 stays", "hh:mm:ss", at(2026, 1, 1, 23, 59, 59), 0, Qt::Key_Up, "", "23:59:59", 0},
      {"down at 0 stays", "hh:mm:ss", at(2026, 1, 1, 0, 0, 0), 4, Qt::Key_Down, "", "00:00:00", 4},
      {"up on separator steps left field", "hh:mm:ss", at(2026, 1, 1, 10, 20, 30), 5, Qt::Key_Up, "", "10:21:30", 5},
      {"down on seconds", "hh:mm:ss", at(2026, 1, 1, 10, 20, 30), 7, Qt::Key_Down, "", "10:20:29", 7},
      {"31 January month up stays", "YYYY-MM-DD", at(2026, 1, 31, 0, 0, 0), 5, Qt::Key_Up, "", "2026-01-31", 5},
      {"30 January month down stays", "YYYY-MM-DD", at(2026, 1, 30, 0, 0, 0), 6, Qt::Key_Down, "", "2026-01-30", 6},
      {"day up into February 29 of a leap year", "YYYY-MM-DD", at(2028, 2, 28, 0, 0, 0), 9, Qt::Key_Up, "", "2028-02-29", 9},
      {"year past 9990 stays", "YYYY-MM-DD", at(9990, 5, 5, 0, 0, 0), 0, Qt::Key_Up, "", "9990-05-05", 0},
      {"digit giving 30 February refused", "YYYY-MM-DD", at(2026, 2, 10, 0, 0, 0), 8, Qt::Key_3, "3", "2026-02-10", 9},
      {"insert swallowed", "hh:mm:ss", at(2026, 1, 1, 12, 0, 0), 0, Qt::Key_Insert, "", "12:00:00", 0},
      {"delete swallowed", "hh:mm:ss", at(2026, 1, 1, 12, 0, 0), 0, Qt::Key_Delete, "", "12:00:00", 0},
  };
  for (const KeyCase& c : cases) {
    // A new field for each case, so no value or caret is carried over from the one before.
    VDateTimeEdit edit(nullptr, c.mask);
    ASSERT_TRUE(edit.setDateTime(c.start)) << c.name;
    edit.setCursorPosition(c.caret);
    press(&edit, c.key, QString::fromLatin1(c.text));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.name;
    EXPECT_EQ(edit.cursorPosition(), c.caretAfter) << c.name;
  }
}

TEST(DateTimeEdit, EveryChangeOfTheValueIsSignalledOnce) {
  VDateTimeEdit edit;
  // Set before the signal is connected, so the starting value is not counted.
  edit.setDateTime(at(2026, 1, 1, 8, 0, 0));
  int changes = 0;
  QDateTime last;
  QObject::connect(&edit, &VDateTimeEdit::dateTimeChanged, [&](const QDateTime& v) { ++changes; last = v; });
  edit.setCursorPosition(3);
  press(&edit, Qt::Key_Up);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(last, at(2026, 1, 1, 8, 1, 0));
  // The caret is still at 3, on the 0 of minute 01, so the digit typed is the one already there.
  press(&edit, Qt::Key_0, "0");  // the same digit: no change
  press(&edit, Qt::Key_Insert);
  EXPECT_EQ(changes, 1);
  edit.setCursorPosition(0);
  press(&edit, Qt::Key_Up);
  press(&edit, Qt::Key_Up);
  press(&edit, Qt::Key_Up);
  press(&edit, Qt::Key_Up);
  // One change from the minute and four from the hour going from 8 to 12; the repeated digit and
  // Insert add none.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(edit.dateTime().time(), QTime(12, 1, 0));
}

TEST(DateTimeEdit, WheelAndSpinArrowsStepTheFieldUnderTheCaret) {
  VDateTimeEdit edit;
  edit.resize(120, 24);
  edit.setDateTime(at(2026, 1, 1, 10, 10, 10));
  edit.setCursorPosition(4);
  // An angle of 120 is one wheel notch. The pointer sits near the left edge, yet the minutes are
  // stepped, because the caret at 4 decides and not the pointer.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(&edit, &up);
  EXPECT_EQ(edit.text(), "10:11:10");
  QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&edit, &down);
  QApplication::sendEvent(&edit, &down);
  EXPECT_EQ(edit.text(), "10:09:10");

  // The scroll bar's "Sub" step raises the value and "Add" lowers it. Three steps the same way
  // must all count, 09 to 12, so the bar may not run into its own end.
  edit.spinBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  edit.spinBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  edit.spinBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(edit.text(), "10:12:10");
  edit.spinBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(edit.text(), "10:11:10");
}

TEST(DateTimeEdit, PasteAndInvalidValuesLeaveTheTextAlone) {
  VDateTimeEdit edit;
  edit.setDateTime(at(2026, 1, 1, 10, 10, 10));
  // "\x16" is the control character that Ctrl+V carries as its text; it must not be taken for a
  // typed character either.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
  QApplication::sendEvent(&edit, &paste);
  EXPECT_EQ(edit.text(), "10:10:10");
  // An invalid value is refused with false and the text stays, unlike a valid date outside the
  // range, which is moved into it.
  EXPECT_FALSE(edit.setDateTime(QDateTime()));
  EXPECT_EQ(edit.text(), "10:10:10");
  // Out-of-range parts are clamped, not refused.
  EXPECT_TRUE(edit.setDateTime(at(1800, 3, 3, 1, 2, 3)));
  EXPECT_EQ(edit.dateTime().date().year(), 1900);
}

}  // namespace
}  // namespace orvella
