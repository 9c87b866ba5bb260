// The keypad Enter as an operator's keyboard sends it through the X server (xdotool): it plays
// by the Num Lock state it was pressed under, even when Num Lock changes before the program
// handles it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/text_object.h"
#include "platform/xkb_num_lock.h"
#include "project/page_manager.h"
#include "tests/operator/operator_support.h"
#include "tests/operator/window_manager.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

using namespace orvella;

namespace {

// The keys pressed on the display's own keyboard, one after the other. The program's thread
// waits for them all without handling an event, as a busy program does.
bool pressKeys(const QStringList& keys) {
  QProcess keyboard;
  keyboard.start(QStandardPaths::findExecutable("xdotool"), QStringList{"key"} + keys);
  return keyboard.waitForFinished(10000) && keyboard.exitCode() == 0;
}

}  // namespace

TEST(NumLockOperator, AKeypadEnterPressedWithNumLockOffPlaysThoughNumLockWentOnSince) {
  test::TempHome home;
  test::RecordingPrompter answers;
  test::WindowManager manager;
  ASSERT_TRUE(manager.running());
  test::OutputWatch watch;
  ProgramOptions options = test::softwareOutputRun(
      &answers,
      [&](GuiStartup& hooks) {
        CMainFrame& frame = *hooks.frame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        CLumatixView* view = frame.documents().GetActiveView();
        ASSERT_NE(view, nullptr);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, test::pageCentre(*view));
        ASSERT_NE(CLMXObjectText::editingObject(), nullptr);
        QTest::keyClicks(view, "NUM LOCK");
        QTest::keyClick(view, Qt::Key_Escape);
        CPageManager* page = frame.GetCurrentPage();
        stPageEffect effect = page->effect();
        effect.inType = 3;  // Cut
        page->setEffect(effect);
        view->setFocus();

        ASSERT_TRUE(xkbNumLock().has_value()) << "the program runs on the X server";
        if (*xkbNumLock()) {
          ASSERT_TRUE(pressKeys({"Num_Lock"}));
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return !*xkbNumLock(); }, 5000)) << "Num Lock off";
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";

        const int64_t before = watch.frames();
        ASSERT_TRUE(pressKeys({"KP_Enter", "Num_Lock"}));
        EXPECT_TRUE(*xkbNumLock()) << "Num Lock is on before the program handles the Enter";
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.inkedSince(before) > 0; }, 10000))
            << "the keypad Enter pressed with Num Lock off played the page";
        frame.grab().save(test::shotPath("num-lock-enter-on-air-en"));
        pressKeys({"Num_Lock"});
        QTest::keyClick(view, Qt::Key_F12);
        frame.close();
      },
      [&watch](const ArrivedFrame& f) { watch.onFrame(f); });
  EXPECT_EQ(runProgram(*qApp, options), 0);
}
