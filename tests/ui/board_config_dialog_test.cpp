/*
 * Drives the hardware configuration dialog against a manual board and checks both the widgets and
 * the board behind them. Picking a format or keying changes the board's record while the dialog is
 * still open; accepting keeps those changes and rejecting restores the earlier record. The last
 * test goes through the board's own Configure call, where the dialog blocks and has to be answered
 * from its event loop.
 */
#include "ui/board_config_dialog.h"

#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "playout/hd_extreme.h"
#include "tests/playout/manual_board.h"

namespace orvella {
namespace {

// findText gives -1 when no row has the text, so callers check for a row of at least 0 before
// using it.
int rowOf(QComboBox* list, const char* text) { return list->findText(QString::fromUtf8(text)); }

TEST(HardwareConfiguration, ListsEveryModeByItsTextAndShowsTheRecord) {
  installUiLanguage(kLanguageEnglish);
  test::ManualBoard board("1080i5994");
  // The record names the second of the two devices offered, so a list simply left on its first row
  // would fail the check below. It is set before the dialog is built from the record.
  setBoardDeviceName(board.board->config(), u"DeckLink Duo (2)");
  CDlgConfigDecklink dialog(*board.board, {u"DeckLink Duo (1)", u"DeckLink Duo (2)"});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hardware Configuration"));
  EXPECT_EQ(dialog.deviceList()->currentText(), QStringLiteral("DeckLink Duo (2)"));
  EXPECT_EQ(dialog.videoList()->count(), static_cast<int>(videoModes().size()));
  EXPECT_EQ(dialog.videoList()->currentText(), QStringLiteral("HD 1080i 59.94 8-bit RGB"));
  for (const char* text : {"NTSC 8-bit RGB", "NTSC 8-bit RGB (3:2 pulldown removal)", "PAL 8-bit RGB",
                           "HD 720p 59.94 8-bit RGB", "HD 1080i 50 8-bit RGB", "HD 1080p 23.98 8-bit RGB",
                           "HD 1080p 25 8-bit RGB", "HD 1080p 59.94 8-bit RGB"}) {
    EXPECT_GE(rowOf(dialog.videoList(), text), 0) << text;
  }
  EXPECT_EQ(dialog.audioList()->currentText(), QStringLiteral("2 channels, 48.0kHz, 16-bit"));
  EXPECT_TRUE(dialog.externalKeying()->isChecked());
  // Filling the lists from the record must not count as a change by the user.
  EXPECT_FALSE(dialog.changed());
}

// Only the title follows the language; the control texts read English in every language.
TEST(HardwareConfiguration, OnlyTheTitleIsTranslated) {
  struct Case {
    uint16_t language;
    const char* title;
  };
  for (const Case& c : {Case{kLanguageEnglish, "Hardware Configuration"}, Case{kLanguageKorean, "하드웨어 설정"},
                        Case{kLanguageChinese, "Hardware Configuration"}}) {
    // Installed before the dialog is built, so the title is made under this language.
    installUiLanguage(c.language);
    test::ManualBoard board("1080i5994");
    CDlgConfigDecklink dialog(*board.board, {});
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title)) << c.language;
    EXPECT_EQ(dialog.externalKeying()->text(), QStringLiteral("External")) << c.language;
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    for (const char* text : {"Device", "Video Format", "Audio Format"}) EXPECT_TRUE(labels.contains(text)) << text;
    const QGroupBox* keying = dialog.findChild<QGroupBox*>();
    ASSERT_NE(keying, nullptr);
    EXPECT_EQ(keying->title(), QStringLiteral("Keying")) << c.language;
  }
  // Later tests in the same process start from English again.
  installUiLanguage(kLanguageEnglish);
}

TEST(HardwareConfiguration, AFormatPlaysAtOnceAndCancelPutsTheWholeRecordBack) {
  test::ManualBoard board("1080i5994");
  // A copy, not a reference: the dialog edits the board's record in place, and a reference would
  // follow those edits and make the comparison after the cancel meaningless.
  const stBoardConfig before = board.board->config();
  CDlgConfigDecklink dialog(*board.board, {});
  // 1080p25 has the numbers of 1080i50: the row, not the record, says which plays.
  for (const char* mode : {"HD 720p 59.94 8-bit RGB", "HD 1080p 25 8-bit RGB"}) {
    const int row = rowOf(dialog.videoList(), mode);
    ASSERT_GE(row, 0) << mode;
    dialog.videoList()->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself to act as one.
    emit dialog.videoList()->activated(row);
  }
  // The second pick has replaced the first on the running output, before any OK.
  EXPECT_STREQ(board.output().mode().name, "1080p25");
  EXPECT_TRUE(board.output().isRunning());
  EXPECT_EQ(board.board->config().duration, 400000);
  dialog.internalKeying()->click();
  EXPECT_EQ(board.board->config().keying, kKeyingInternal);
  EXPECT_TRUE(dialog.changed());

  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Compares the whole record bytewise, so the format and the keying, both changed above, must be
  // back together with every other field.
  EXPECT_EQ(std::memcmp(&board.board->config(), &before, sizeof before), 0);
  EXPECT_STREQ(board.output().mode().name, "1080i5994");
  EXPECT_TRUE(board.output().isRunning());
}

TEST(HardwareConfiguration, OkWithOnlyTheKeyingChangedReportsTheChange) {
  test::ManualBoard board("720p5994");
  CDlgConfigDecklink dialog(*board.board, {});
  dialog.externalKeying()->click();  // already external: no change
  EXPECT_FALSE(dialog.changed());
  dialog.internalKeying()->click();
  dialog.accept();
  // The format was never touched, so this change can only come from the keying.
  EXPECT_TRUE(dialog.changed());
  EXPECT_EQ(board.board->config().keying, kKeyingInternal);
  EXPECT_STREQ(board.output().mode().name, "720p5994");  // the keying waits for the next start
}

TEST(HardwareConfiguration, TheBoardsConfigureRunsTheDialogThroughItsHandler) {
  test::ManualBoard board("720p5994");
  EXPECT_EQ(board.board->Configure(), 0);  // no handler: nothing to configure with
  board.board->setConfigureHandler([](IF_HDExtreme& b) { return configureBoard(b); });
  struct Case {
    const char* name;
    bool change;
    bool ok;
    int result;
  };
  const Case cases[] = {
      {"OK after a change", true, true, 1},
      {"OK without a change", false, true, 0},
      {"Cancel after a change", true, false, 0},
  };
  for (const Case& c : cases) {
    // The first case leaves internal keying behind. Without this reset the second would end with
    // the wrong keying, and the click in the third would change nothing.
    board.board->config().keying = kKeyingExternal;
    bool shown = false;
    // Answered from the dialog's own event loop, once it is up.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = dynamic_cast<CDlgConfigDecklink*>(modal);
      shown = dialog != nullptr;
      if (!dialog) {
        if (modal) modal->close();  // never left waiting on a window nobody answers
        return;
      }
      if (c.change) dialog->internalKeying()->click();
      if (c.ok) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(board.board->Configure(), c.result) << c.name;
    // The last two cases expect 0 and external keying, which a Configure that opened no dialog
    // would also give; this check tells the two apart.
    EXPECT_TRUE(shown) << c.name;
    // Only the first case, changed and accepted, keeps internal keying.
    EXPECT_EQ(board.board->config().keying, c.change && c.ok ? kKeyingInternal : kKeyingExternal) << c.name;
  }
}

}  // namespace
}  // namespace orvella
