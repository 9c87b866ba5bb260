// An operator inserts a timer with the timer dialog's first settings and plays the page: the
// timer's text shows in the editor and reaches the output.

#include <gtest/gtest.h>

#include <mutex>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/editor_view.h"
#include "app/main_frame.h"
#include "objects/command_ids.h"
#include "platform/key_state.h"
#include "project/page_manager.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

using namespace orvella;

namespace {

// The frame with the most white pixels (the default fill) in the middle of the picture, where
// the inserted timer stands, kept for a person to look at.
class MiddleWhiteWatch {
 public:
  void onFrame(const ArrivedFrame& frame) {
    int64_t hits = 0;
    for (int y = frame.height * 3 / 8; y < frame.height * 5 / 8; ++y)
      for (int x = frame.width * 3 / 8; x < frame.width * 5 / 8; ++x)
        hits += frame.pixels[int64_t{y} * frame.width + x] == 0xFFFFFFFFu;
    std::lock_guard lock(mutex_);
    ++frames_;
    if (hits <= most_) return;
    most_ = hits;
    best_ = QImage(reinterpret_cast<const uchar*>(frame.pixels), frame.width, frame.height,
                   frame.width * 4, QImage::Format_ARGB32_Premultiplied)
                .copy();
  }
  int64_t frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  int64_t mostWhite() const {
    std::lock_guard lock(mutex_);
    return most_;
  }
  QImage best() const {
    std::lock_guard lock(mutex_);
    return best_;
  }

 private:
  mutable std::mutex mutex_;
  int64_t frames_ = 0;
  int64_t most_ = 0;
  QImage best_;
};

}  // namespace

TEST(TimerOperator, InsertsATimerWithTheDialogsFirstSettingsAndPlaysIt) {
  test::TempHome home;
  test::RecordingPrompter answers;
  setNumLockProvider([] { return false; });
  MiddleWhiteWatch watch;
  const auto run = [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CLumatixView* view = frame.GetActiveView();
    CPageManager* page = frame.GetCurrentPage();
    ASSERT_TRUE(view && page);

    test::whenModal<QDialog>([](QDialog& dialog) { QMetaObject::invokeMethod(&dialog, "accept"); });
    ASSERT_TRUE(frame.router().execute(kCmdInsertTimer));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_EQ(page->objects().size(), 1u);
    EXPECT_EQ(page->objects().front()->GetName(), QStringLiteral("9"));
    QApplication::processEvents();
    view->grab().save(test::shotPath("timer-inserted-en"));

    // On air with a cut: the timer's white fill reaches the middle of the output's frames.
    stPageEffect effect = page->effect();
    effect.inType = 3;  // Cut
    page->setEffect(effect);
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.mostWhite() > 200; }, 10000))
        << "white pixels in the middle of the output: " << watch.mostWhite();
    // Over a grey, so the picture shows the key as a monitor behind the keyer would.
    QImage onAir(watch.best().size(), QImage::Format_ARGB32_Premultiplied);
    onAir.fill(QColor(96, 96, 96));
    QPainter(&onAir).drawImage(0, 0, watch.best());
    onAir.save(test::shotPath("timer-on-air-en"));
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    frame.close();
  };
  EXPECT_EQ(runProgram(*qApp, test::softwareOutputRun(&answers, run,
                                                      [&watch](const ArrivedFrame& f) { watch.onFrame(f); })),
            0);
  setNumLockProvider({});
}
