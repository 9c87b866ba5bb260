// A first start as a new user meets it: the program with its real defaults (board settings, the
// output window, the message boxes, a fresh home), its on-air picture found in the output
// window's pixels on the display, and the ways a session ends from outside.

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "app/single_instance.h"
#include "objects/text_object.h"
#include "platform/folders.h"
#include "platform/key_state.h"
#include "playout/play_engine.h"
#include "playout/board_ini.h"
#include "project/document.h"
#include "project/page_manager.h"
#include "project/page_thumbnail.h"
#include "project/project_file.h"
#include "project/working_copy.h"
#include "tests/operator/operator_support.h"
#include "tests/operator/x_window_close.h"
#include "tests/support/program_start.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "platform/main_frame_mode.h"
#include "ui/output_window.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"

using namespace orvella;

namespace {

constexpr char kXSinksRankedOut[] = "ximagesink:0,xvimagesink:0";

// Pixels of a picture bright enough to be the white text of a default page over black.
int64_t brightPixels(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  int64_t n = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) n += std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) > 128;
  }
  return n;
}

// The real program on this display: a text typed on the default page, played to the output with
// keypad Enter, seen in the output window's pixels as the X server holds them, then the main
// window closed as a window manager closes it. The page leaves the air by its out-transition.
void playsToTheOutputWindow(const char* name, int32_t outType) {
  test::TempHome home;
  ProgramOptions options;  // as main() runs it: nothing replaced
  bool sawAir = false;
  auto steps = [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    // A message box nobody expected would hold the run: fail and close everything instead.
    auto* watchdog = new QTimer(&frame);
    QObject::connect(watchdog, &QTimer::timeout, &frame, [&frame] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window was left open: " << modal->windowTitle().toStdString();
        modal->close();
        frame.close();
      }
    });
    watchdog->start(5000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    OutputWindow* window = hooks.outputWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << "the output window is on the screen";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Output"));
    EXPECT_FALSE(window->isFullScreen()) << "on the main window's screen, a corner of it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->framesShown() > 0; }, 10000)) << "the output feeds it";

    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    frame.activateWindow();
    view->setFocus();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, test::pageCentre(*view));
    ASSERT_NE(CLMXObjectText::editingObject(), nullptr);
    QTest::keyClicks(view, "ON AIR ON AIR");
    QTest::keyClick(view, Qt::Key_Escape);
    CPageManager& page = *frame.GetActiveProject()->GetPage(0);
    stPageEffect effect = page.effect();
    effect.inType = 3;   // Cut
    effect.outType = outType;
    page.setEffect(effect);

    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return brightPixels(window->shownFrame()) > 500; }, 10000))
        << "the page reached the window's frames";
    // What the display shows, not what the widget would paint: the window's pixels on the
    // server, once it is on top, are the picture it paints, the text bright on black.
    window->raise();
    QImage shown;
    const bool onScreen = QTest::qWaitFor(
        [&] {
          shown = window->screen()->grabWindow(window->winId()).toImage();
          return brightPixels(shown) > 500 && test::differingShare(shown, window->grab().toImage()) < 0.01;
        },
        10000);
    shown.save(test::shotPath(QStringLiteral("output-window-%1").arg(QString::fromLatin1(name))));
    window->shownFrame().save(test::shotPath(QStringLiteral("output-frame-%1").arg(QString::fromLatin1(name))));
    EXPECT_TRUE(onScreen) << "the on-air text is in the output window on the display";
    sawAir = onScreen;

    // The engine takes the next Enter once the cut is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.playMode().engine()->IsEffectRunning(); }, 10000));
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);  // off air again
    ASSERT_TRUE(QTest::qWaitFor([&] { return brightPixels(window->shownFrame()) == 0; }, 10000))
        << brightPixels(window->shownFrame()) << " bright pixels left, " << window->framesShown() << " frames shown";
    ASSERT_TRUE(test::sendDeleteWindow(frame.winId()));
  };
  options.afterStartup = [&](GuiStartup& hooks) {
    steps(hooks);
    if (::testing::Test::HasFailure() && hooks.frame()->isVisible()) hooks.frame()->close();
  };
  const int code = runProgram(*qApp, options);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(sawAir);
  // The exit wrote the board's settings, with the window still wanted.
  const QByteArray ini = test::readFile(boardIniPath());
  EXPECT_TRUE(ini.contains("Preview=1")) << ini.toStdString();
}

TEST(FirstStart, TheRealProgramShowsItsOnAirPictureInTheOutputWindow) {
  playsToTheOutputWindow("x-sinks", 3);  // Cut
}

TEST(FirstStart, TheRealProgramShowsItsOnAirPictureWithTheXVideoSinksRankedOut) {
  // GStreamer reads the ranks when it starts, which is at the board's opening, in this process.
  qputenv("GST_PLUGIN_FEATURE_RANK", kXSinksRankedOut);
  playsToTheOutputWindow("no-x-sinks", 4);  // Fade
  qunsetenv("GST_PLUGIN_FEATURE_RANK");
}

// Full screen by a double click, and the next start opens it so on the same screen.
TEST(FirstStart, TheOutputWindowComesBackFullScreenWhereItWasLeft) {
  test::TempHome home;
  test::RecordingPrompter answers;
  QString screenName;
  for (bool second : {false, true}) {
    ProgramOptions options;
    options.prompter = &answers;
    options.afterStartup = [&](GuiStartup& hooks) {
      OutputWindow* window = hooks.outputWindow();
      if (window && QTest::qWaitForWindowExposed(window)) {
        if (!second) {
          QTest::mouseDClick(window, Qt::LeftButton);
          screenName = window->screen()->name();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }, 5000)) << second;
      } else {
        ADD_FAILURE() << "no output window";
      }
      hooks.frame()->close();
    };
    EXPECT_EQ(runProgram(*qApp, options), 0);
    if (!second) {
      const QByteArray ini = test::readFile(home.configHome() + "/Halvik/Orvella-HD/board.ini");
      EXPECT_TRUE(ini.contains("WindowFullScreen=1")) << ini.toStdString();
      EXPECT_TRUE(ini.contains("WindowScreen=" + screenName.toUtf8())) << ini.toStdString();
    }
  }
}

// A start of the program itself with only the framebuffer sinks left, ended with `endings`.
test::ProgramStart startAndEnd(std::initializer_list<int> endings) {
  QProcessEnvironment ranks;
  ranks.insert("GST_PLUGIN_FEATURE_RANK", kXSinksRankedOut);
  return test::startAndEnd(QStringLiteral(ORVELLA_PROGRAM), endings, ranks);
}

TEST(FirstStart, TenStartsWithOnlyFramebufferSinksNeverCrashAndEndCleanlyOnEachSignal) {
  test::TempHome home;
  const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int run = 0; run < 10; ++run) {
    const int signal = kSignals[run % 3];
    const test::ProgramStart s = startAndEnd({signal});
    std::printf("start %d (%s): splash %.0f ms, main frame %.0f ms, output running %.0f ms, exit %d\n", run,
                run == 0 ? "cold" : "warm", s.splashMs, s.frameMs, s.outputMs, s.code);
    EXPECT_TRUE(s.shown) << run << "\n" << s.log.toStdString();
    ASSERT_EQ(s.status, QProcess::NormalExit) << "start " << run << " crashed:\n" << s.log.toStdString();
    EXPECT_EQ(s.code, 0) << run << "\n" << s.log.toStdString();
    EXPECT_GE(s.splashMs, 0) << run;
    EXPECT_LT(s.splashMs, s.frameMs) << run;
  }
  // How soon a warm start shows its main frame is measured by bench_startup, not here.
  // The signal closed it as Exit does: the settings were written.
  const QString settings = home.configHome() + "/Halvik/Orvella-HD/";
  EXPECT_TRUE(QFile::exists(settings + "board.ini"));
  EXPECT_TRUE(QFile::exists(settings + "lmxenv.ini"));
}

TEST(FirstStart, ASecondTerminationWhileClosingEndsTheProgramAtOnce) {
  test::TempHome home;
  const test::ProgramStart s = startAndEnd({SIGTERM, SIGTERM});
  ASSERT_TRUE(s.shown) << s.log.toStdString();
  EXPECT_EQ(s.status, QProcess::CrashExit) << "ended by the second signal, not by the close";
}

// A double click on the page of the shown window starts a text; `text` is typed into it.
void typeANewText(CMainFrame& frame, const char* text) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CLumatixView* view = frame.documents().GetActiveView();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, test::pageCentre(*view));
  QTest::keyClicks(view, text);
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(frame.GetActiveProject()->IsModified());
}

// The end of a session while the operator has a dialog open and a page typed: the dialog is
// cancelled, the project saved as a close saves it, and the next start finds the text without a
// recovery.
TEST(FirstStart, ASessionSignalClosesAsExitDoesAndKeepsTheTypedPage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  bool dialogCancelled = false;
  int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_NO_FATAL_FAILURE(typeANewText(frame, "Kept"));
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QDialog dialog(&frame);
    dialogCancelled = dialog.exec() == QDialog::Rejected;
  }));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(dialogCancelled);

  code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    CPageManager& page = *frame.GetActiveProject()->GetPage(0);
    ASSERT_EQ(page.objects().size(), 1u);
    EXPECT_EQ(page.objects().front()->GetName(), QStringLiteral("Kept"));
    EXPECT_FALSE(frame.documents().GetActiveDoc()->IsRecovered()) << "the close put the working copy in place";
    frame.close();
  }));
  EXPECT_EQ(code, 0);
  const std::vector<int> shown = answers.ids();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 7119), 0);
}

// Runs the program here and fails the whole test run, rather than hang it, when it does not end
// within a logout's time-out.
int runProgramWithin(std::chrono::seconds timeOut, ProgramOptions options) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, timeOut, [&] { return done; })) return;
    std::fprintf(stderr, "FAILED: the program did not end within %lld s\n", static_cast<long long>(timeOut.count()));
    std::_Exit(1);
  });
  const int code = runProgram(*qApp, std::move(options));
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
  watchdog.join();
  return code;
}

// The end of a session while the open project's folder cannot be written (a regular file where
// it should be, as a removed folder or a full disk leave it): the save fails, is not tried again
// without anyone to answer, and the program ends with the status that says so. The working copy
// stays as it was and the next start restores it.
TEST(FirstStart, ASessionEndWithAFailedSaveEndsAndKeepsTheWorkingCopy) {
  test::TempHome home;
  test::RecordingPrompter answers;
  QString folder, copy;
  QByteArray copyBefore;
  const int code = runProgramWithin(std::chrono::seconds(120), test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_NO_FATAL_FAILURE(typeANewText(frame, "Typed"));
    CLumatixDoc& doc = *frame.documents().GetActiveDoc();
    folder = doc.GetProjectFolder();
    folder.chop(1);
    copy = doc.GetWorkingCopyPath();
    copyBefore = test::readFile(copy);
    ASSERT_FALSE(copyBefore.isEmpty());
    ASSERT_TRUE(QDir().rename(folder, folder + ".aside"));
    ASSERT_TRUE(test::writeFile(folder, "in the way"));
    ::raise(SIGTERM);
  }));
  EXPECT_EQ(code, kExitUnsaved) << "the status of a save that failed";
  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().rename(folder + ".aside", folder));
  EXPECT_EQ(test::readFile(copy), copyBefore) << "the working copy as it was";

  test::RecordingPrompter again;
  EXPECT_EQ(runProgram(*qApp, test::softwareOutputRun(&again, [&](GuiStartup& hooks) {
              EXPECT_TRUE(hooks.frame()->documents().GetActiveDoc()->IsRecovered());
              hooks.frame()->close();
            })),
            0);
  EXPECT_EQ(again.ids(), std::vector<int>{7119});
}

// Pixels of a page's thumbnail (bytes B, G, R, A) bright enough to be white text over black.
int64_t brightThumbnailPixels(const uint8_t* pixels, int width, int height) {
  int64_t n = 0;
  for (int64_t i = 0; pixels && i < int64_t{width} * height; ++i)
    n += std::max({pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]}) > 128;
  return n;
}

// The end of a session while the window's thread is stuck in a job of its own: the watchdog
// puts the typed page into the working copy and ends the program with the status that says so.
// The next start restores the page, its thumbnail drawn from it again, not the one from before.
TEST(FirstStart, ASignalTheStuckWindowNeverTakesLeavesTheTypedPageInTheWorkingCopy) {
  test::TempHome home;
  const QString typed = QStringLiteral("Kept while busy");
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(BUSY_PROGRAM), {typed});
  ASSERT_TRUE(program.waitForStarted(30000));
  QByteArray said;
  while (!said.contains("busy\n") && program.waitForReadyRead(120000)) said += program.readAllStandardOutput();
  ASSERT_TRUE(said.contains("busy\n")) << "the text was typed and the window thread is stuck";
  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(120000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), kExitBusy);

  InitFileServices();
  const QString projectFile = GetProjectsRoot() + "Workspaces/CGProject1/project.lmxprj";
  ProjectFileContents copy;
  QString error;
  ASSERT_TRUE(loadProjectFile(workingCopyPath(projectFile), &copy, &error)) << error.toStdString();
  ASSERT_EQ(copy.pages.size(), 1u);
  ASSERT_EQ(copy.pages.front()->objects().size(), 1u);
  EXPECT_EQ(copy.pages.front()->objects().front()->GetName(), typed);

  test::RecordingPrompter answers;
  const int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    EXPECT_TRUE(frame.documents().GetActiveDoc()->IsRecovered());
    CPageManager& page = *frame.GetActiveProject()->GetPage(0);
    ASSERT_EQ(page.objects().size(), 1u);
    EXPECT_EQ(page.objects().front()->GetName(), typed);
    EXPECT_GT(brightThumbnailPixels(page.thumbnailPixels(), page.thumbnailWidth(), page.thumbnailHeight()), 20)
        << "the thumbnail shows the restored text";
    const std::unique_ptr<uint8_t[]> file = LoadPageThumbnail(frame.documents().GetActiveDoc()->dataFolder(),
                                                              page.thumbnailName(), page.thumbnailHeight());
    EXPECT_GT(brightThumbnailPixels(file.get(), page.thumbnailWidth(), page.thumbnailHeight()), 20)
        << "and so does its file";
    frame.close();
  }));
  EXPECT_EQ(code, 0);
}

// A first start on a disk without room for the Bible: the program starts without it and says so
// once; the next start, with room, makes it.
TEST(FirstStart, ABibleWithoutRoomIsToldOnceAndMadeAtTheNextStart) {
  test::TempHome home;
  const QString bible = home.dataHome() + "/Halvik/DB/bible.db";
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // A file-size limit fails the Bible's writes as a full disk would; the small files still fit.
  struct rlimit small = saved;
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  test::RecordingPrompter first;
  int code = runProgram(*qApp, test::softwareOutputRun(&first, [&](GuiStartup& hooks) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(hooks.frame()->isVisible()) << "started without it";
    hooks.frame()->close();
  }));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(first.ids(), std::vector<int>{18351});
  ASSERT_FALSE(first.messages().empty());
  // The database's words follow what failed, set off by a colon.
  EXPECT_TRUE(first.messages().front().text.contains(QRegularExpression(QStringLiteral("bible\\.db \\([^():]+: [^()]+\\) "))))
      << first.messages().front().text.toStdString();
  EXPECT_FALSE(QFile::exists(bible));

  test::RecordingPrompter second;
  code = runProgram(*qApp, test::softwareOutputRun(&second, [&](GuiStartup& hooks) { hooks.frame()->close(); }));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(second.ids().empty());
  EXPECT_GT(QFileInfo(bible).size(), 1 << 20);
}

// A lock file that no running instance holds (a power cut's empty file, garbage) does not make
// the start end silently: the main window shows.
TEST(FirstStart, AnEmptyOrGarbageLockFileDoesNotStopTheStart) {
  test::TempHome home;
  const QString lock = SingleInstance::lockFolder() + "/Orvella-HD.lock";
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\x01garbage\xff\n")}) {
    ASSERT_TRUE(test::writeFile(lock, bytes));
    const test::ProgramStart s = startAndEnd({SIGTERM});
    EXPECT_TRUE(s.shown) << bytes.size() << "\n" << s.log.toStdString();
    EXPECT_EQ(s.code, 0) << s.log.toStdString();
  }
}

// The end of a session while an automatic loop is on air: the output is stopped, which the
// operator's Exit would ask for (7107), and the program closes.
TEST(FirstStart, ASessionSignalStopsARunningOutputAndCloses) {
  test::TempHome home;
  test::RecordingPrompter answers;
  bool onAir = false;
  const int code = runProgram(*qApp, test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.OnPlayMode();
    ASSERT_NE(frame.playMode().autoDialog(), nullptr);
    CPropAutoWS& page = *frame.playMode().autoDialog()->page();
    page.automaticRadio()->click();
    page.repeatField()->setValue(0);  // without end
    QTest::mouseClick(page.runButton(), Qt::LeftButton);
    onAir = QTest::qWaitFor([] { return mainFrameMode() == kModeOutput; }, 10000);
    ::raise(SIGTERM);
  }));
  EXPECT_TRUE(onAir);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  const std::vector<int> shown = answers.ids();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 7107), 0) << "the close was not refused";
}

}  // namespace
