// An operator inserts a timer with the timer dialog's first settings and a clock showing the date,
// and plays the page: their texts show in the editor and reach the output, in every language.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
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
#include "ui/dialog_controls.h"
#include "ui/timer_dialog.h"

using namespace orvella;

namespace {

// How many pixels in the middle of a frame, where the inserted timer stands, are white (the
// default fill).
int64_t middleWhitePixels(const ArrivedFrame& frame) {
  int64_t hits = 0;
  for (int y = frame.height * 3 / 8; y < frame.height * 5 / 8; ++y)
    for (int x = frame.width * 3 / 8; x < frame.width * 5 / 8; ++x)
      hits += frame.pixels[int64_t{y} * frame.width + x] == 0xFFFFFFFFu;
  return hits;
}

// Inserts a timer or clock through the dialog: `choose` sets the dialog up before OK.
void insertThroughDialog(CMainFrame& frame, const std::function<void(CDlgPropTC&)>& choose) {
  test::whenModal<QDialog>([choose](QDialog& dialog) {
    auto* timerDialog = dynamic_cast<CDlgPropTC*>(&dialog);
    ASSERT_NE(timerDialog, nullptr);
    choose(*timerDialog);
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  ASSERT_TRUE(frame.router().execute(kCmdInsertTimer));
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

void insertAndPlay(CMainFrame& frame, test::BestFrameWatch& watch, const char* language) {
  CLumatixView* view = frame.documents().GetActiveView();
  CPageManager* page = frame.GetCurrentPage();
  ASSERT_TRUE(view && page);

  // A later language's start reopens the project of the one before: its objects go first.
  if (!page->objects().empty()) {
    ASSERT_TRUE(frame.router().execute(kCmdSelectAll)) << "Select All";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(page->objects().empty());
  }
  insertThroughDialog(frame, [](CDlgPropTC&) {});
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(page->objects().front()->GetName(), QStringLiteral("9"));

  // A clock showing the date with the weekday, in the interface language, dragged below the timer.
  insertThroughDialog(frame, [language](CDlgPropTC& dialog) {
    controlById<QRadioButton>(&dialog, 1061)->click();
    QComboBox* format = controlById<QComboBox>(&dialog, 1063);
    format->setCurrentIndex(6);
    emit format->activated(6);
    dialog.grab().save(test::shotPath(QStringLiteral("timer-dialog-date-%1").arg(language)));
  });
  ASSERT_EQ(page->objects().size(), 2u);
  const CLMXObject* clock = page->objects().back().get();
  const QPoint shift = page->origin() - page->scrollOffset();
  const RectI at = clock->displayRect().translated(shift.x(), shift.y());
  const QPoint grip((at.l + at.r) / 2, (at.t + at.b) / 2);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(view, grip + QPoint(0, 40));
  QTest::mouseMove(view, grip + QPoint(0, 80));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 80));
  EXPECT_EQ(clock->displayRect().t, at.t - shift.y() + 80);
  QApplication::processEvents();
  view->grab().save(test::shotPath(QStringLiteral("timer-inserted-%1").arg(language)));

  // On air with a cut: the timer's white fill reaches the middle of the output's frames.
  test::takeWithCut(*page, *view, watch);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.most() > 200; }, 10000))
      << "white pixels in the middle of the output: " << watch.most();
  // A few frames more, so the picture kept is the whole one, not the first field of the take.
  const int64_t seen = watch.frames();
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.frames() > seen + 10; }, 10000));
  // Over a grey, so the picture shows the key as a monitor behind the keyer would.
  QImage onAir(watch.best().size(), QImage::Format_ARGB32_Premultiplied);
  onAir.fill(QColor(96, 96, 96));
  QPainter(&onAir).drawImage(0, 0, watch.best());
  onAir.save(test::shotPath(QStringLiteral("timer-on-air-%1").arg(language)));
  QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
}

}  // namespace

TEST(TimerOperator, InsertsATimerAndAClockThroughTheDialogAndPlaysThemInEveryLanguage) {
  setNumLockProvider([] { return false; });
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    if (l.language != 0x09) test::storeLanguage(l.language);
    test::BestFrameWatch watch(middleWhitePixels);
    const auto run = [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      frame.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
      insertAndPlay(frame, watch, l.name);
      frame.close();
    };
    EXPECT_EQ(runProgram(*qApp, test::softwareOutputRun(&answers, run,
                                                        [&watch](const ArrivedFrame& f) { watch.onFrame(f); })),
              0)
        << l.name;
  }
  setNumLockProvider({});
}
