// A logout (SIGTERM) while an import or a change of every page runs: the work stops as its Cancel
// stops it, then the session ends as it always does, with the project saved and status 0.

#include <signal.h>

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "platform/files.h"
#include "project/document.h"
#include "project/project_manager.h"
#include "project/project_scan.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/text_import_dialog.h"

using namespace orvella;

namespace {

struct Import {
  const char* name;
  int command;
  // Sets the import's source up in the running program.
  std::function<void(CMainFrame&)> prepare;
  // Pages the import may have made before the signal stopped it: [fewest, most].
  int fewest;
  int most;
};

// Runs the program, starts the import, and sends SIGTERM once the import's progress is up (the
// import is then inside its own steps). The program must end by itself, with status 0 and the
// project file holding the pages the project had when the import stopped.
void signalDuring(const Import& import) {
  SCOPED_TRACE(import.name);
  test::TempHome home;
  test::RecordingPrompter answers;
  QString projectFile;
  QByteArray savedBefore;
  int before = -1, after = -1;
  bool raised = false, modified = false;
  const int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CProjectManager* project = frame.GetActiveProject();
    ASSERT_NE(project, nullptr);
    projectFile = frame.documents().GetActiveDoc()->GetProjectPath();
    savedBefore = test::readFile(projectFile);
    before = project->pageCount();
    import.prepare(frame);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!progress || !progress->isVisible()) return;
      poll.stop();
      progress->grab().save(test::shotPath(QStringLiteral("import-signalled-%1").arg(import.command)));
      raised = true;
      ::raise(SIGTERM);
    });
    poll.start(10);
    ASSERT_TRUE(frame.router().execute(import.command));
    poll.stop();
    after = project->pageCount();
    modified = project->IsModified();
    // Without the signal nothing ends the run: close as the operator would.
    if (!raised) frame.close();
  }));
  ASSERT_TRUE(raised) << "the import ended before its progress showed";
  EXPECT_EQ(code, 0);
  EXPECT_GE(after - before, import.fewest);
  EXPECT_LE(after - before, import.most) << "the import went on after the signal";
  // The close saved the project as it stood: with its changes, or as it was without any.
  if (!modified) {
    EXPECT_EQ(test::readFile(projectFile), savedBefore);
  } else {
    stPrjThumb summary;
    std::vector<uint8_t> scratch(kSummaryScratchBytes);
    ASSERT_TRUE(ReadProjectSummary(projectFile, &summary, scratch, false));
    EXPECT_EQ(summary.pageCount, after);
  }
  EXPECT_FALSE(QFile::exists(projectFile + ".backup")) << "the working copy was put in place";
}

}  // namespace

TEST(OperatorImportSignal, ASignalDuringATextImportStopsItAndTheSessionEndsSaved) {
  test::TempHome texts;
  const QString file = texts.path("lines.txt");
  // As many one-line pages as an import may make: long enough for its progress to show.
  ASSERT_TRUE(writeFileAtomically(file, QByteArray("line\r\n").repeated(2000)));
  signalDuring({"text", kCmdImportText,
                [&](CMainFrame& frame) {
                  frame.dialogCommands().runModal = [&](QDialog& dialog) {
                    auto& import = dynamic_cast<CDlgRetrText&>(dialog);
                    import.openFile(file);
                    auto* lines = import.findChild<QComboBox*>("1057");
                    if (lines) {
                      lines->setCurrentIndex(0);
                      emit lines->activated(0);
                    }
                    return int(QDialog::Accepted);
                  };
                },
                0, 1999});
}

TEST(OperatorImportSignal, ASignalDuringABackgroundForEveryPageStopsItAndTheSessionEndsSaved) {
  test::TempHome pictures;
  const QString picture = pictures.path("sky.png");
  QImage sky(32, 18, QImage::Format_RGB32);
  sky.fill(0xFF3060C0u);
  ASSERT_TRUE(sky.save(picture));
  QObject answering;
  std::function<void()> answerFileDialog = [&] {
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      files->selectFile(picture);
      static_cast<QDialog*>(files)->accept();
      return;
    }
    QTimer::singleShot(5, &answering, answerFileDialog);
  };
  signalDuring({"background", kCmdBackgroundToAllPages,
                [&](CMainFrame& frame) {
                  CProjectManager* project = frame.GetActiveProject();
                  while (project->pageCount() < 40) project->InsertPage(project->pageCount() - 1);
                  frame.router().updateAll();
                  QTimer::singleShot(0, &answering, answerFileDialog);
                },
                39, 39});
}

TEST(OperatorImportSignal, ASignalDuringAPresentationImportStopsTheConverterAndTheSessionEndsSaved) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice is not installed";
  // Three slides, as LibreOffice writes them.
  const QString deck = qEnvironmentVariable("ORVELLA_FIXTURES") + "/presentations/one-hidden.odp";
  ASSERT_TRUE(QFile::exists(deck));
  signalDuring({"presentation", kCmdImportPresentation,
                [&](CMainFrame& frame) { frame.dialogCommands().choosePresentation = [&](QWidget*) { return deck; }; },
                0, 0});
}
