/*
 * Drives splash windows through Create, SetBitmap, Show and Hide, and checks where they stand,
 * what closes them and that they destroy themselves. Each window is held by a QPointer, which
 * turns null once its object is gone, so no test deletes one. The destruction is deferred, so
 * settle() has to run before a pointer is checked, except where qWaitFor already turns the event
 * loop.
 */
#include "app/splash_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

void settle() {
  // Deferred deletes run when the event loop is entered again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

TEST(Splash, PlacementByStyle) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QPointer<CSplashScreenEx> centred = new CSplashScreenEx();
  centred->Create(nullptr, QString(), 0, CSplashScreenEx::kStyleFrame);
  ASSERT_TRUE(centred->SetBitmap(2300));
  // Integer halves centre a window of 500 by 400: on a 1920 by 1080 screen at the origin it stands
  // at (710, 340).
  EXPECT_EQ(centred->placement(),
            QPoint(screen.x() + (screen.width() - 500) / 2, screen.y() + (screen.height() - 400) / 2));
  QPointer<CSplashScreenEx> corner = new CSplashScreenEx();
  corner->Create(nullptr, QString(), 0, 0);
  corner->SetBitmap(2300);
  EXPECT_EQ(corner->placement(), QPoint(0, 0));
  EXPECT_FALSE(corner->SetBitmap(1)) << "an unknown picture leaves the window empty";
  centred->Hide();
  corner->Hide();
  settle();
  EXPECT_TRUE(centred.isNull());
  EXPECT_TRUE(corner.isNull());
}

TEST(Splash, ClosesOnceWhicheverComesFirst) {
  QPointer<CSplashScreenEx> none = new CSplashScreenEx();
  none->Create(nullptr, QString(), 0, CSplashScreenEx::kStyleFrame);
  none->SetBitmap(2300);
  none->Show();
  EXPECT_FALSE(none->timerRunning()) << "a time-out of 0 starts no timer";
  none->Hide();
  none->Hide();  // the frame's own close after the time-out's: nothing more
  settle();
  EXPECT_TRUE(none.isNull());

  QPointer<CSplashScreenEx> timed = new CSplashScreenEx();
  timed->Create(nullptr, QString(), 20, CSplashScreenEx::kStyleFrame);
  timed->SetBitmap(2300);
  timed->Show();
  EXPECT_TRUE(timed->timerRunning());
  // The 5000 ms only bound a failure, since the wait ends as soon as the pointer is null.
  EXPECT_TRUE(QTest::qWaitFor([&] { return timed.isNull(); }, 5000)) << "the time-out closes it";
  if (timed) timed->Hide();  // a frame that comes later finds nothing to close
}

TEST(Splash, OnlyStyle32ClosesOnAKey) {
  QPointer<CSplashScreenEx> frameStyle = new CSplashScreenEx();
  frameStyle->Create(nullptr, QString(), 0, CSplashScreenEx::kStyleFrame);
  frameStyle->SetBitmap(2300);
  QPointer<CSplashScreenEx> closing = new CSplashScreenEx();
  closing->Create(nullptr, QString(), 0, CSplashScreenEx::kCloseOnInput);
  closing->SetBitmap(2300);
  // Both windows get the same key and have a time-out of 0, so the style given to Create is all
  // that can make them differ.
  QTest::keyClick(frameStyle.data(), Qt::Key_A);
  QTest::keyClick(closing.data(), Qt::Key_A);
  settle();
  EXPECT_FALSE(frameStyle.isNull());
  EXPECT_TRUE(closing.isNull());
  frameStyle->Hide();
  settle();
}

}  // namespace
