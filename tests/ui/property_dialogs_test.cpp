/*
 * Checks the dialogs that edit blink, typing, animation and timer settings. A test hands a record
 * to setRecord, works the controls through their numeric ids and reads the outcome from record()
 * or, for the animation dialog, from the caller's own struct. Blink and typing changes are read
 * back at once, while animation and timer values are read only after accept().
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "tests/ui/ui_test_input.h"
#include "ui/animation_dialog.h"
#include "ui/blink_dialog.h"
#include "tests/ui/color_pick_input.h"
#include "ui/dialog_controls.h"
#include "ui/timer_dialog.h"
#include "ui/typing_dialog.h"

namespace orvella {
namespace {

// Finds a control by id and type. EXPECT_NE does not end the test, so a missing control is
// reported with its id and the null pointer still goes back to the caller.
template <class W>
W* dialogControl(const QWidget* dialog, int id) {
  W* w = controlById<W>(dialog, id);
  EXPECT_NE(w, nullptr) << "control " << id;
  return w;
}

TEST(BlinkDialog, SpeedAndComboIndexFollowEachOther) {
  struct Case {
    int32_t speed;
    int index;
  };
  // The ten entries stand for speeds 1 to 10, so the index is one less than the speed: speed 4
  // shows entry 3.
  for (const Case& c : {Case{1, 0}, Case{10, 9}, Case{4, 3}}) {
    CDlgBlink dialog;
    dialog.setRecord(stBlink{0, 0xFF00FF00u, c.speed});
    QComboBox* speed = dialogControl<QComboBox>(&dialog, 1043);
    EXPECT_EQ(speed->currentIndex(), c.index) << c.speed;
    EXPECT_EQ(speed->count(), 10);
    // Choosing the entry stores index + 1.
    const int other = c.index == 0 ? 9 : 0;
    speed->setCurrentIndex(other);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it by hand.
    emit speed->activated(other);
    EXPECT_EQ(dialog.record().speed, other + 1) << c.speed;
  }
}

TEST(BlinkDialog, APickedColourKeepsTheRecordsAlpha) {
  CDlgBlink dialog;
  dialog.setRecord(stBlink{1, 0x40112233u, 3});
  EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 1040)->isChecked());
  // The picker speaks COLORREF: red in the low byte.
  EXPECT_EQ(dialogControl<ColorPickerButton>(&dialog, 1046)->color(), 0x332211u);
  test::pickColor(dialogControl<ColorPickerButton>(&dialog, 1046), 0xCCBBAAu);
  // The pick 0xCCBBAA means red AA, green BB and blue CC; reordered and joined to the old alpha 40
  // it becomes 0x40AABBCC.
  EXPECT_EQ(dialog.record().color, 0x40AABBCCu);
  // The colour dialog "..." replaces the colour the same way; Cancel changes nothing.
  QColor offered;
  bool answer = true;
  // Both locals are captured by reference, so changing answer later takes effect without
  // installing the chooser again. A colour is filled in even when the answer is false, so the
  // Cancel step shows that the return value decides.
  dialog.setColorChooser([&](QColor old, QColor* chosen) {
    offered = old;
    *chosen = QColor(0x01, 0x02, 0x03);
    return answer;
  });
  dialogControl<QPushButton>(&dialog, 1048)->click();
  EXPECT_EQ(offered, QColor(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(dialog.record().color, 0x40010203u);
  answer = false;
  dialog.setRecord(stBlink{1, 0x80FFFFFFu, 3});
  dialogControl<QPushButton>(&dialog, 1048)->click();
  EXPECT_EQ(dialog.record().color, 0x80FFFFFFu);
  // The mode follows the radios; opening changed nothing else.
  dialogControl<QRadioButton>(&dialog, 1039)->click();
  EXPECT_EQ(dialog.record().mode, 0);
  EXPECT_EQ(dialog.record().speed, 3);
}

TEST(TypingDialog, ControlsShowAndStoreTheRecord) {
  CDlgTyping dialog;
  dialog.setRecord(stTyping{1, 1, 8});
  EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 1087)->isChecked());
  EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 1052)->isChecked());
  QComboBox* delay = dialogControl<QComboBox>(&dialog, 1055);
  // The delay is the index itself, unlike the blink speed: delay 8 shows entry 8, and entry 0
  // stores 0.
  EXPECT_EQ(delay->currentIndex(), 8);
  dialogControl<QRadioButton>(&dialog, 1086)->click();
  dialogControl<QRadioButton>(&dialog, 1051)->click();
  delay->setCurrentIndex(0);
  emit delay->activated(0);
  const stTyping r = dialog.record();
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.unit, 0);
  EXPECT_EQ(r.delay, 0);
}

TEST(AnimationDialog, OkRewritesTheRecordWithOnlyTheRepeatCountChanged) {
  struct Case {
    const char* name;
    stAniSettings before;
    int typedRepeat;  // -1: untouched
    stAniSettings after;
  };
  const Case cases[] = {
      {"repeat edited", {30, 0, 7, 0x12345678u, 128}, 25, {30, 25, 7, 0x12345678u, 128}},
      // A rate the box cannot show still goes back as it was.
      {"rate outside the box", {60, 3, 0, 0xFF000000u, 255}, -1, {60, 3, 0, 0xFF000000u, 255}},
      // A repeat count from a file outside 0..9999 is held to the range.
      {"negative repeat", {30, -5, 0, 0xFF000000u, 255}, -1, {30, 0, 0, 0xFF000000u, 255}},
      {"huge repeat", {30, 99999, 0, 0xFF000000u, 255}, -1, {30, 9999, 0, 0xFF000000u, 255}},
  };
  for (const Case& c : cases) {
    // accept() writes through the pointer given to setRecord, so each case works on its own copy.
    stAniSettings record = c.before;
    CDlgPropAni dialog;
    dialog.setRecord(&record);
    EXPECT_FALSE(dialogControl<QSpinBox>(&dialog, 1073)->isEnabled()) << c.name;
    if (c.typedRepeat >= 0) dialogControl<QSpinBox>(&dialog, 1075)->setValue(c.typedRepeat);
    dialog.accept();
    EXPECT_EQ(std::memcmp(&record, &c.after, sizeof record), 0) << c.name;
  }
}

TEST(TimerDialog, TimesAreReadFromTheirCharacters) {
  struct Case {
    const char* typed;
    int32_t seconds;
  };
    // The field holds each part to a time of day: "99" hours is 23.
  const Case cases[] = {{"010203", 3723}, {"235959", 86399}, {"000000", 0}, {"995959", 86399}};
  for (const Case& c : cases) {
    CDlgPropTC dialog;
    // The default start is 9 seconds, which no case expects, so typing that never arrived would
    // fail. "010203" gives 1 * 3600 + 2 * 60 + 3 = 3723.
    dialog.setRecord(nullptr);
    test::typeOver(dialogControl<QLineEdit>(&dialog, 1066), QString::fromLatin1(c.typed));
    dialog.accept();
    EXPECT_EQ(dialog.record().startSeconds, c.seconds) << c.typed;
  }
}

TEST(TimerDialog, NullRecordGivesTheDefaults) {
  CDlgPropTC dialog;
  dialog.setRecord(nullptr);
  EXPECT_TRUE(dialogControl<QRadioButton>(&dialog, 1060)->isChecked());
  EXPECT_EQ(dialogControl<QLineEdit>(&dialog, 1066)->text(), QStringLiteral("00:00:09"));
  EXPECT_EQ(dialogControl<QComboBox>(&dialog, 1063)->count(), 8);
  dialog.accept();
  const stTimerClock r = dialog.record();
  const stTimerClock expected{0, 0, 0, 9, 0, 0};
  EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
}

TEST(TimerDialog, SwitchingModesKeepsBothFormatIndexes) {
  stTimerClock record{0, 3, 5, 60, 0, 0};
  CDlgPropTC dialog;
  dialog.setRecord(&record);
  // One combo box serves both modes with lists of different length, so the dialog has to remember
  // the index of the mode that is not showing.
  QComboBox* format = dialogControl<QComboBox>(&dialog, 1063);
  EXPECT_EQ(format->currentText(), QStringLiteral("mm:ss"));
  EXPECT_EQ(dialogControl<QLabel>(&dialog, 1070)->text(), QStringLiteral("01:00"));
  dialogControl<QRadioButton>(&dialog, 1061)->click();
  EXPECT_EQ(format->count(), 7);
  EXPECT_EQ(format->currentText(), QStringLiteral("h:mm:ss"));
  EXPECT_FALSE(dialogControl<QLineEdit>(&dialog, 1066)->isEnabled());
  dialogControl<QRadioButton>(&dialog, 1060)->click();
  EXPECT_EQ(format->currentIndex(), 3);
  dialog.accept();
  EXPECT_EQ(dialog.record().timerFormat, 3);
  EXPECT_EQ(dialog.record().clockFormat, 5);
  EXPECT_EQ(dialog.record().startSeconds, 60);
}

// The preview shows the start time as it is typed; the end time is not part of it.
TEST(TimerDialog, ThePreviewFollowsATypedStartTime) {
  stTimerClock record{0, 7, 0, 60, 0, 0};  // hh:mm:ss
  CDlgPropTC dialog;
  dialog.setRecord(&record);
  QLabel* preview = dialogControl<QLabel>(&dialog, 1070);
  EXPECT_EQ(preview->text(), QStringLiteral("00:01:00"));
  test::typeOver(dialogControl<QLineEdit>(&dialog, 1066), QStringLiteral("010203"));
  EXPECT_EQ(preview->text(), QStringLiteral("01:02:03"));
  test::typeOver(dialogControl<QLineEdit>(&dialog, 1068), QStringLiteral("050505"));
  EXPECT_EQ(preview->text(), QStringLiteral("01:02:03"));
}

TEST(TimerDialog, ATimeTheFieldCannotHoldStaysUnlessTyped) {
  // 100 hours prints nine characters and cannot be read back from the fixed positions.
  stTimerClock record{0, 7, 0, 360000, 90000, 0};
  CDlgPropTC dialog;
  dialog.setRecord(&record);
  dialog.accept();
  // 90000 seconds is 25 hours, past the 23 the field allows. Reading either field back would
  // change its time, so accept() must leave untyped times alone.
  EXPECT_EQ(dialog.record().startSeconds, 360000);
  EXPECT_EQ(dialog.record().endSeconds, 90000);
  // Only the end time is typed, so the second accept() must take the new 10 seconds and still keep
  // the start: edits count for each field separately.
  test::typeOver(dialogControl<QLineEdit>(&dialog, 1068), QStringLiteral("000010"));
  dialog.accept();
  EXPECT_EQ(dialog.record().startSeconds, 360000);
  EXPECT_EQ(dialog.record().endSeconds, 10);
}

}  // namespace
}  // namespace orvella
