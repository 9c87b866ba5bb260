/*
 * Works the controls of CDlgRetrText by their ids and compares what settings() and preview() then
 * report. Sliders and the line count change the layout, and some of those changes redraw the
 * preview, which previewCount() makes visible. Text comes in from a file, either through the
 * button and a substituted chooser or by calling openFile directly, and has to pass the import's
 * limits before it replaces the text already held.
 */
#include "ui/text_import_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "platform/ansi_codec.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "tests/ui/ui_test_input.h"
#include "ui/dialog_controls.h"
#include "ui/static_view.h"

namespace orvella {
namespace {

// Gives each test pinned fonts, a temporary home and a block of white 24 point text. Members are
// initialised before the constructor body, so the home exists and block is cleared when the body
// fills it in.
class TextImportDialogTest : public ::testing::Test {
 protected:
  TextImportDialogTest() {
    test::pinTestFonts();
    stFontDesc& desc = block.font.desc;
    desc.pointSize = 24;
    const QString face = test::kTestSans;
    // Copies the UTF-16 units without a terminator, relying on block{} to have cleared the rest of
    // the array.
    for (qsizetype i = 0; i < face.size(); ++i) desc.faceName[i] = face[i].unicode();
    block.font.widthPercent = 100;
    block.layerSet.layers[stLayerSet::kFill].color = 0xFFFFFFFFu;
  }
  // The ids used below are 1049 for the left edge, 1050 for the right edge and 1053 for the
  // vertical position.
  QSlider* slider(const CDlgRetrText& d, int id) { return controlById<QSlider>(&d, id); }

  test::TempHome home;
  stAttribute block{};
};

TEST_F(TextImportDialogTest, DefaultsAndFifteenLinesEndingOnY) {
  CDlgRetrText dialog(QSize(1920, 1080), QSize(300, 170), block);
  const TextImportSettings s = dialog.settings();
  EXPECT_EQ(s.linesPerPage, 2);
  // The defaults scale with the page: x is 10% of 1920, right is 90% of it, and y is 8% of 1080
  // above the bottom, 993.6, which the whole-number slider shows as 994.
  EXPECT_FLOAT_EQ(s.x, 192.0f);
  EXPECT_FLOAT_EQ(s.y, 1080.0f - 86.4f);
  EXPECT_EQ(s.right, 1728);
  EXPECT_EQ(slider(dialog, 1053)->value(), 994);
  EXPECT_EQ(dialog.preview().positions.size(), 2u);
  EXPECT_EQ(dialog.preview().thumbnail.size(), QSize(300, 170));

  auto* lines = controlById<QComboBox>(&dialog, 1057);
  lines->setCurrentIndex(14);
  // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the test
  // emits it. Index 14 stands for 15 lines.
  emit lines->activated(14);
  const std::vector<QPointF>& at = dialog.preview().positions;
  ASSERT_EQ(at.size(), 15u);
  EXPECT_DOUBLE_EQ(at.back().y(), s.y);  // the last baseline on y
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_LT(at[i - 1].y(), at[i].y()) << i;  // one column, top to bottom
    EXPECT_DOUBLE_EQ(at[i].x(), at[0].x()) << i;
  }
  // Something white was drawn on the black page.
  const QImage& thumb = dialog.preview().thumbnail;
  bool lit = false;
  for (int y = 0; y < thumb.height() && !lit; ++y)
    for (int x = 0; x < thumb.width() && !lit; ++x) lit = qGray(thumb.pixel(x, y)) > 128;
  EXPECT_TRUE(lit);
}

TEST_F(TextImportDialogTest, KeyMovesAreStoredAndOnlyTheLeftAndVerticalSlidersRedraw) {
  CDlgRetrText dialog(QSize(640, 480), QSize(300, 225), block);
  const TextImportSettings before = dialog.settings();
  int shown = dialog.previewCount();
  test::pressKey(slider(dialog, 1049), Qt::Key_Right);
  // On a page 640 wide x starts at 64, and one key step adds 1.
  EXPECT_FLOAT_EQ(dialog.settings().x, 65.0f);
  EXPECT_EQ(dialog.previewCount(), ++shown);
  test::pressKey(slider(dialog, 1053), Qt::Key_PageDown);
  EXPECT_LT(dialog.settings().y, before.y);
  EXPECT_EQ(dialog.previewCount(), ++shown);
  test::pressKey(slider(dialog, 1050), Qt::Key_Left);
  EXPECT_EQ(dialog.settings().right, before.right - 1);
  EXPECT_EQ(dialog.previewCount(), shown);  // the right edge does not redraw
}

TEST_F(TextImportDialogTest, TheRightEdgeStaysRightOfTheLeftEdge) {
  CDlgRetrText dialog(QSize(640, 480), QSize(300, 225), block);
  slider(dialog, 1049)->setValue(640);
  // The edges stay at least one pixel apart: asking for 640 on the left gives 639, with the right
  // edge at 640.
  EXPECT_FLOAT_EQ(dialog.settings().x, 639.0f);
  EXPECT_EQ(dialog.settings().right, 640);
  slider(dialog, 1050)->setValue(0);
  EXPECT_EQ(dialog.settings().right, 640);
  slider(dialog, 1049)->setValue(100);
  slider(dialog, 1050)->setValue(50);
  // The limit is the left edge plus one, so 50 becomes 100 + 1 = 101, and the slider itself is
  // moved there too.
  EXPECT_EQ(dialog.settings().right, 101);
  EXPECT_EQ(slider(dialog, 1050)->value(), 101);
}

TEST_F(TextImportDialogTest, FilesInEachEncodingGiveTheirTrimmedText) {
  // Fixes how the file without a BOM is decoded: byte E9 is é in code page 1252.
  setAnsiCodePage(AnsiCodePage::Cp1252);
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
  };
  // The length is given because UTF-16 text contains zero bytes that would end a C string early.
  // Ten units of two bytes make 20.
  const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"  A\r\nB\u00E9 \r\n"), 20);
  const Case cases[] = {
      {"UTF-16 with BOM", utf16, QStringLiteral("A\r\nB\u00E9")},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" "caf\xC3\xA9\nline 2\n", QStringLiteral("caf\u00E9\r\nline 2")},
      {"ANSI", "caf\xE9\r\n\r\nend", QStringLiteral("caf\u00E9\r\n\r\nend")},
      {"blank lines", "\r\n  \r\n\t\r\n", QString()},
  };
  for (const Case& c : cases) {
    CDlgRetrText dialog(QSize(640, 480), QSize(300, 225), block);
    const QString path = home.path(QString::fromLatin1(c.name) + ".txt");
    ASSERT_TRUE(writeFileAtomically(path, c.bytes)) << c.name;
    // Stands in for the file dialog, so the click below loads the file without waiting for a user.
    dialog.setFileChooser([&](QWidget*) { return path; });
    controlById<QPushButton>(&dialog, 1060)->click();
    EXPECT_EQ(dialog.settings().text, c.text) << c.name;
    // The view separates lines with \n while the settings keep \r\n, so the expected text is
    // converted first.
    EXPECT_EQ(controlById<QPlainTextEdit>(&dialog, 1037)->toPlainText(),
              QString(c.text).replace("\r\n", "\n")) << c.name;
  }
}

// The import's limits hold when a file is opened, before its text reaches the view; a refused
// file is reported as the import reports it and leaves the text that was there.
TEST_F(TextImportDialogTest, AFileOverTheImportsLimitsIsRefusedBeforeTheView) {
  installUiLanguage(kLanguageEnglish);
  // 1200 words make 5999 characters, far longer than the 2001 character word refused below, yet
  // this is accepted because it has spaces to break at.
  const QByteArray paragraph = QByteArray("word ").repeated(1200).trimmed();
  struct Case { const char* name; QByteArray bytes; std::vector<int> messages; };
  // The 4001 short lines make 2001 pages at the default two lines per page.
  const Case cases[] = {
      {"a 24 MiB line", QByteArray(24 << 20, 'x'), {18303}},
      {"a word longer than a line may be", QByteArray(2001, 'x') + " end", {18302}},
      {"more pages than the limit", QByteArray("a\n").repeated(4001), {18304}},
      {"prose in paragraphs of one line", paragraph + "\n" + paragraph, {}},
  };
  for (const Case& c : cases) {
    CDlgRetrText dialog(QSize(1920, 1080), QSize(300, 170), block);
    auto* view = controlById<QPlainTextEdit>(&dialog, 1037);
    const QString before = home.path("before.txt"), path = home.path(QString::fromLatin1(c.name) + ".txt");
    ASSERT_TRUE(writeFileAtomically(before, "kept"));
    ASSERT_TRUE(writeFileAtomically(path, c.bytes)) << c.name;
    ASSERT_TRUE(dialog.openFile(before));
    // Created after the first file is opened, so it holds only the messages of the second.
    test::RecordingPrompter shown;
    EXPECT_EQ(dialog.openFile(path), c.messages.empty()) << c.name;
    EXPECT_EQ(shown.ids(), c.messages) << c.name;
    const QString text = c.messages.empty() ? QString::fromUtf8(c.bytes).replace("\n", "\r\n") : "kept";
    EXPECT_EQ(dialog.settings().text, text) << c.name;
    EXPECT_EQ(view->toPlainText(), QString(text).replace("\r\n", "\n")) << c.name;
  }
}

TEST_F(TextImportDialogTest, NoFileMeansNoTextAndTheTextBoxIsNotRead) {
  CDlgRetrText dialog(QSize(640, 480), QSize(300, 225), block);
  auto* box = controlById<QPlainTextEdit>(&dialog, 1037);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_FALSE(dialog.openFile(home.path("missing.txt")));
  // Accepting after a failed open is allowed and simply yields empty text.
  dialog.accept();
  EXPECT_TRUE(dialog.settings().text.isEmpty());
  EXPECT_EQ(dialog.settings().append, 0);
}

}  // namespace
}  // namespace orvella
