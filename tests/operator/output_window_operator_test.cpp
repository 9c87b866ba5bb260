// The output window and the main window as a first start places them under a window manager: on
// one screen the output is a confidence monitor in a corner above the main window and the
// operator sees the ribbon, the play controls, the worship schedule and the output at
// once; on two screens the output fills the screen the main window leaves free.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "platform/main_frame_mode.h"
#include "playout/board_ini.h"
#include "tests/operator/operator_support.h"
#include "tests/operator/window_manager.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/shot_languages.h"
#include "tests/support/temp_home.h"
#include "ui/output_window.h"
#include "ui/ribbon_bar.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_list.h"

using namespace orvella;

namespace {

// Whether the widget's pixels in `part` (its own coordinates; all of it by default) are on the
// display as it paints them: nothing covers them.
bool seenOnDisplay(QWidget& widget, const QImage& display, QScreen& screen, QRect part = QRect()) {
  if (part.isNull()) part = widget.rect();
  const QRect onScreen(widget.mapToGlobal(part.topLeft()) - screen.geometry().topLeft(), part.size());
  return test::differingShare(display.copy(onScreen), widget.grab(part).toImage()) < 0.01;
}

// The schedule's type, title and background columns, header and rows: what the operator reads to
// take the next item (the effect column stretches to the list's edge).
QRect scheduleColumns(QTreeWidget& list) {
  const int right = list.header()->sectionViewportPosition(2) + list.header()->sectionSize(2);
  return QRect(QPoint(0, 0), QSize(list.viewport()->mapTo(&list, QPoint(right, 0)).x(), list.height()));
}

// The first start runs the real program as main() does, with the output window wanted.
ProgramOptions realRun(test::RecordingPrompter* answers, std::function<void(GuiStartup&)> steps) {
  ProgramOptions options;
  options.prompter = answers;
  options.afterStartup = [steps = std::move(steps)](GuiStartup& hooks) {
    steps(hooks);
    if (::testing::Test::HasFailure() && hooks.frame()->isVisible()) hooks.frame()->close();
  };
  return options;
}

}  // namespace

TEST(OutputWindowOnOneScreen, TheOperatorSeesTheRibbonThePlayControlsAndTheOutputFromTheFirstStart) {
  test::TempHome home;
  test::RecordingPrompter answers;
  test::WindowManager manager;
  ASSERT_TRUE(manager.running());
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    const int code = runProgram(*qApp, realRun(&answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isMaximized() && frame.width() >= 1900; }, 10000)) << l.name;
      OutputWindow* window = hooks.outputWindow();
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << l.name;
      ASSERT_TRUE(QTest::qWaitFor([&] { return window->framesShown() > 0; }, 10000)) << l.name;
      EXPECT_FALSE(window->isFullScreen()) << l.name;
      QScreen& screen = *frame.screen();
      EXPECT_EQ(window->screen(), &screen) << l.name;
      EXPECT_LE(window->width(), screen.geometry().width() / 2) << l.name;

      frame.OnPlayMode();
      CAutoDlg* dialog = frame.playMode().autoDialog();
      ASSERT_NE(dialog, nullptr);
      QPushButton& run = *dialog->page()->runButton();
      QTreeWidget& schedule = *dialog->page()->scheduleList();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << l.name;
      frame.activateWindow();
      // The main window keeps the keys; the output window does not take them.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&frame)) << l.name;
      QImage display;
      const auto allSeen = [&] {
        display = screen.grabWindow(0).toImage();
        return seenOnDisplay(*window, display, screen) && seenOnDisplay(*frame.ribbon(), display, screen) &&
               seenOnDisplay(run, display, screen) &&
               seenOnDisplay(schedule, display, screen, scheduleColumns(schedule));
      };
      const bool seen = QTest::qWaitFor(allSeen, 10000);
      display.save(test::shotPath(QStringLiteral("one-screen-%1").arg(QString::fromLatin1(l.name))));
      EXPECT_TRUE(seen) << l.name << ": output " << seenOnDisplay(*window, display, screen) << ", ribbon "
                        << seenOnDisplay(*frame.ribbon(), display, screen) << ", run button "
                        << seenOnDisplay(run, display, screen) << ", schedule's columns "
                        << seenOnDisplay(schedule, display, screen, scheduleColumns(schedule));
      frame.OnPlayMode();
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
  const QByteArray ini = test::readFile(boardIniPath());
  EXPECT_TRUE(ini.contains("WindowFullScreen=0")) << ini.toStdString();
}

TEST(TwoScreens, TheOutputFillsTheSecondScreenAndTheMainWindowStaysOnTheFirst) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "this test wants a display of two screens";
  test::TempHome home;
  test::RecordingPrompter answers;
  test::WindowManager manager;
  ASSERT_TRUE(manager.running());
  const int code = runProgram(*qApp, realRun(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isMaximized(); }, 10000));
    OutputWindow* window = hooks.outputWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->framesShown() > 0; }, 10000));
    const bool filled =
        QTest::qWaitFor([&] { return window->isFullScreen() && window->geometry() == screens[1]->geometry(); }, 10000);
    EXPECT_TRUE(filled) << "the output at " << window->geometry().x() << "," << window->geometry().y() << " "
                        << window->width() << "x" << window->height();
    EXPECT_EQ(window->screen(), screens[1]);
    EXPECT_EQ(frame.screen(), screens[0]);
    EXPECT_TRUE(screens[0]->geometry().contains(frame.frameGeometry())) << "the main window on the first screen";
    QImage second;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          second = screens[1]->grabWindow(0).toImage();
          return seenOnDisplay(*window, second, *screens[1]);
        },
        10000))
        << "the output's pixels fill the second screen";
    screens[0]->grabWindow(0).save(test::shotPath(QStringLiteral("two-screens-first")));
    second.save(test::shotPath(QStringLiteral("two-screens-second")));
    frame.close();
  }));
  EXPECT_EQ(code, 0);
  const QByteArray ini = test::readFile(boardIniPath());
  EXPECT_TRUE(ini.contains("WindowFullScreen=1")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("WindowScreen=" + screens[1]->name().toUtf8())) << ini.toStdString();
}
