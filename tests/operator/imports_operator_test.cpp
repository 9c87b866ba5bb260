// The import, property, find and options dialogs as an operator meets them in the running
// program: a presentation made here imported through the menu command, and every dialog kept as
// a picture in each language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "objects/text_object.h"
#include "platform/files.h"
#include "project/page_background.h"
#include "project/settings_files.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/animation_dialog.h"
#include "ui/blink_dialog.h"
#include "ui/find_dialog.h"
#include "ui/move_to_page_dialog.h"
#include "ui/options_sheet.h"
#include "ui/text_import_dialog.h"
#include "ui/timer_dialog.h"
#include "ui/typing_dialog.h"

using namespace orvella;

namespace {

// The wait and the event pass come before the grab so that the picture holds a window already laid
// out and painted. A window that is not exposed in time is recorded as a failure, but the picture
// is still taken and the caller goes on. Hiding at the end leaves the window reusable: the options
// sheet below is shot twice.
void shoot(QWidget& window, const QString& name) {
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
  QApplication::processEvents();
  window.grab().save(test::shotPath(name));
  window.hide();
}

// For runs that do not look at the output frames; the Chinese import calls softwareOutputRun
// itself because it hands over a frame callback as well.
ProgramOptions optionsWith(Prompter* answers, std::function<void(GuiStartup&)> steps) {
  return test::softwareOutputRun(answers, std::move(steps));
}

// Two slides, each with its title, as a flat ODF presentation.
QByteArray twoSlides() {
  // Each number goes into both the page's name and its text, so the first turn gives page S1 with
  // the text "Slide 1". The frame runs from 2cm to 22cm across, inside the 28cm page.
  QByteArray pages;
  for (const char* n : {"1", "2"})
    pages += QByteArray("<draw:page draw:name=\"S") + n +
             "\" draw:master-page-name=\"M\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"20cm\" "
             "svg:height=\"4cm\"><draw:text-box><text:p>Slide " + n +
             "</text:p></draw:text-box></draw:frame></draw:page>";
  // The names have to agree along the chain: a page refers to master page M, and M refers to page
  // layout PL, which holds the size. 28cm by 15.75cm is 16:9.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.presentation\"><office:automatic-styles>"
         "<style:page-layout style:name=\"PL\"><style:page-layout-properties fo:page-width=\"28cm\" "
         "fo:page-height=\"15.75cm\"/></style:page-layout></office:automatic-styles><office:master-styles>"
         "<style:master-page style:name=\"M\" style:page-layout-name=\"PL\"/></office:master-styles>"
         "<office:body><office:presentation>" + pages + "</office:presentation></office:body></office:document>";
}

}  // namespace

TEST(OperatorImports, ImportsATwoSlidePresentationAndMovesToItsPages) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice is not installed";
  test::TempHome home;
  test::RecordingPrompter answers;
  const QString slides = home.path("two slides.fodp");
  ASSERT_TRUE(writeFileAtomically(slides, twoSlides()));
  const int code = runProgram(*qApp, optionsWith(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CProjectManager* project = frame.GetActiveProject();
    ASSERT_NE(project, nullptr);
    // The new pages are expected at the end, so with one page before the import the two slides are
    // pages 1 and 2.
    const int before = project->pageCount();
    // Stands in for the file choice, so the menu command runs through without a file dialog.
    frame.dialogCommands().choosePresentation = [&](QWidget*) { return slides; };
    ASSERT_TRUE(frame.router().execute(kCmdImportPresentation));
    ASSERT_EQ(project->pageCount(), before + 2) << "one page a slide";
    for (int i = before; i < before + 2; ++i) {
      // A slide arrives as the page's background picture. The background holds a file name
      // relative to the project's object folder, hence the path joined here.
      const PageBackground* background = project->GetPage(i)->background();
      EXPECT_TRUE(background->isEnabled()) << i;
      EXPECT_TRUE(QFile::exists(QDir(project->objectFolder()).filePath(background->fileName()))) << i;
    }
    // Move to each new page through the move-to-page dialog.
    for (int target = before; target < before + 2; ++target) {
      // Set anew each turn and called while the command below executes, so the captured target is
      // still alive. Setting a combo box's index in code does not emit activated, which Qt keeps
      // for the user's choice, so it is emitted by hand.
      frame.dialogCommands().runModal = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>("1308");
        list->setCurrentIndex(target);
        emit list->activated(target);
        return int(QDialog::Accepted);
      };
      ASSERT_TRUE(frame.router().execute(kCmdMoveToPage));
      EXPECT_EQ(project->currentIndex(), target);
    }
    QApplication::processEvents();
    frame.grab().save(test::shotPath("presentation-imported-en"));
    // The import and the moves put no question or message to the prompter.
    EXPECT_TRUE(answers.ids().empty());
    frame.close();
  }));
  EXPECT_EQ(code, 0);
}

// A Chinese paragraph of one line, imported at two lines a page in the Chinese interface: every
// page's text lies inside the block's right edge, in the editor and on air.
TEST(OperatorImports, ImportsAChineseParagraphWrappedInsideThePage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  InitFileServices();  // the settings folder the language is stored in
  test::storeLanguage(kLanguageChinese);
  const QString paragraph = QStringLiteral("起初，神创造天地。地是空虚混沌，渊面黑暗；神的灵运行在水面上。神说：要有光，就有了光。");
  const QString file = home.path("genesis.txt");
  {
    // The enclosing block closes the file, and so flushes it, before the import opens it. The
    // three bytes ahead of the text are the UTF-8 byte order mark, and no line break follows the
    // paragraph.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\xEF\xBB\xBF" + paragraph.toUtf8());
  }
  // A frame's score is its number of pixels with a non-zero alpha, the top byte; a wholly
  // transparent frame scores 0. The width is widened first so that the product is computed in 64
  // bits.
  test::BestFrameWatch watch([](const ArrivedFrame& f) {
    int64_t inked = 0;
    const int64_t n = int64_t{f.width} * f.height;
    for (int64_t i = 0; i < n; ++i) inked += (f.pixels[i] >> 24) != 0;
    return inked;
  });
  const auto steps = [&](CMainFrame& frame) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    CProjectManager* project = frame.GetActiveProject();
    ASSERT_NE(project, nullptr);
    const int before = project->pageCount();
    // Filled in from the dialog while the import command runs. It stays 0 if the callback stops
    // early or never runs, which the check after the command catches.
    int right = 0;
    // Has to be armed before the command is executed, because the command returns only once its
    // modal dialog has been answered.
    test::whenModal<QDialog>([&](QDialog& modal) {
      auto* importDialog = dynamic_cast<CDlgRetrText*>(&modal);
      ASSERT_NE(importDialog, nullptr);
      CDlgRetrText& dialog = *importDialog;
      EXPECT_TRUE(dialog.openFile(file));
      right = dialog.settings().right;
      dialog.grab().save(test::shotPath("import-chinese-dialog-zh"));
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    ASSERT_TRUE(frame.router().execute(kCmdImportText));
    ASSERT_GT(right, 0);
    const int made = project->pageCount() - before;
    ASSERT_GE(made, 2) << "three lines or more at two a page";
    // Counts on the import placing its pages directly after page 0. Each must hold exactly one
    // object, whose right edge may touch the block's edge but not pass it.
    for (int i = 1; i <= made; ++i) {
      const CPageManager* page = project->GetPage(i);
      ASSERT_EQ(page->objects().size(), 1u);
      EXPECT_LE(page->objects().front()->logicalRect().r, right) << "page " << i;
    }
    project->ExecuteCommand(int32_t{1}, kCmdSelectPage);
    frame.activateWindow();
    QApplication::processEvents();
    frame.grab().save(test::shotPath("import-chinese-editor-zh"));

    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    test::takeWithCut(*frame.GetCurrentPage(), *view, watch);
    // A fatal failure inside the helper returns only from the helper, so it is checked here before
    // waiting on a page that was not taken.
    if (::testing::Test::HasFatalFailure()) return;
    // The wait keeps events running for up to ten seconds; the threshold of 1000 inked pixels
    // passes over empty and nearly empty frames.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.most() > 1000; }, 10000)) << "the page reached air";
    const QImage air = watch.best();
    air.save(test::shotPath("import-chinese-air-zh"));
    // Each row is searched only to the right of the furthest ink so far: if row 0 has ink at
    // columns 5 and 9, row 1 starts at column 10. A value of -1 means no ink at all.
    int rightMostInk = -1;
    for (int y = 0; y < air.height(); ++y)
      for (int x = rightMostInk + 1; x < air.width(); ++x)
        if (qAlpha(air.pixel(x, y)) != 0) rightMostInk = x;
    EXPECT_GT(rightMostInk, 0);
    // Strict, unlike the check on the objects: a block ending at 1800 has 1799 as its last pixel
    // column.
    EXPECT_LT(rightMostInk, right) << "the ink on air ends inside the block";
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
  };
  // A failed assertion returns from steps early, so the closing is done here, where it is reached
  // either way. A dialog still open is closed ahead of the frame.
  const auto run = [&](GuiStartup& hooks) {
    steps(*hooks.frame());
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    hooks.frame()->close();
  };
  EXPECT_EQ(runProgram(*qApp, test::softwareOutputRun(&answers, run, [&watch](const ArrivedFrame& f) { watch.onFrame(f); })),
            0);
}

// The dialogs are built directly on the frame instead of through their commands, so none of them
// runs modally and shoot can show and hide them in turn. The program is started afresh for each
// language, after that language has been stored.
TEST(OperatorImports, DialogsInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    const int code = runProgram(*qApp, optionsWith(&answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      const QString suffix = QStringLiteral("-%1").arg(l.name);
      CDlgBlink blink(&frame);
      shoot(blink, "dialog-blink" + suffix);
      CDlgTyping typing(&frame);
      shoot(typing, "dialog-typing" + suffix);
      // Declared ahead of the dialog that is given its address, so it is destroyed after the
      // dialog.
      stAniSettings ani{30, 2, 0, 0xFF000000u, 255};
      CDlgPropAni animation(&frame);
      animation.setRecord(&ani);
      shoot(animation, "dialog-animation" + suffix);
      CDlgPropTC timer(&frame);
      shoot(timer, "dialog-timer" + suffix);
      CDlgFind find(&frame);
      shoot(find, "dialog-find" + suffix);
      CDlgJump jump(0, 12, &frame);
      shoot(jump, "dialog-move-to-page" + suffix);
      CDlgRetrText import(QSize(1920, 1080), QSize(300, 170), frame.defaultAttributes(), &frame);
      shoot(import, "dialog-text-import" + suffix);
      COptionsSheet options(frame.environmentBlock(), &frame);
      shoot(options, "dialog-options-edit" + suffix);
      // The same sheet again, turned to its second page through the navigator.
      options.navigator()->setCurrentRow(1);
      shoot(options, "dialog-options-program" + suffix);
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}
