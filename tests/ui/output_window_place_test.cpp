// Where the output window opens: full screen on a screen the main window leaves free, else a
// framed fifth of the main window's screen in the upper right corner, above the main window;
// a place kept from the last session wins while its screen is there.

#include "ui/output_window_place.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace orvella {
namespace {

const ScreenArea kLeft{QStringLiteral("left"), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1050)};
const ScreenArea kRight{QStringLiteral("right"), QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)};
const QSize kHd(1920, 1080);

// A fifth of the screen's width and height, in the picture's shape, at the right edge, below the ribbon and
// above the middle of the screen, right of the worship schedule's type, title and background.
void expectCorner(const OutputWindowOpening& o, const ScreenArea& s, QSize picture, const char* what) {
  EXPECT_FALSE(o.fullScreen) << what;
  EXPECT_TRUE(o.keptAbove) << what;
  const QRect r = o.framed;
  const QRect a = s.available;
  EXPECT_TRUE(a.contains(r)) << what;
  EXPECT_LE(r.width(), a.width() / 5) << what;
  EXPECT_LE(r.height(), a.height() / 5) << what;
  EXPECT_TRUE(r.width() >= a.width() / 5 - 1 || r.height() >= a.height() / 5 - 1) << what << ": as large as that allows";
  EXPECT_NEAR(r.width() * picture.height(), r.height() * picture.width(), picture.width()) << what;
  EXPECT_GE(r.top(), a.top() + a.height() / 6) << what;
  EXPECT_LE(r.bottom(), a.center().y()) << what;
  EXPECT_LE(a.right() - r.right(), 16) << what;
}

TEST(OutputWindowPlace, ASharedScreenGetsAConfidenceMonitorInTheCorner) {
  struct Case {
    const char* what;
    OutputWindowPlace kept;
    QSize picture;
  };
  const Case cases[] = {
      {"first start", {}, kHd},
      {"kept framed", {QStringLiteral("left"), false}, kHd},
      {"kept screen gone, full screen there", {QStringLiteral("gone"), true}, kHd},
      {"standard definition", {}, QSize(648, 486)},
  };
  for (const Case& c : cases) {
    const OutputWindowOpening o = chooseOutputWindowOpening({kLeft}, 0, c.kept, c.picture);
    EXPECT_EQ(o.screen, 0) << c.what;
    expectCorner(o, kLeft, c.picture, c.what);
  }
  // The operator's own choice of full screen there is kept, also on a screen without a name.
  for (const QString& name : {QStringLiteral("left"), QString()}) {
    ScreenArea screen = kLeft;
    screen.name = name;
    const OutputWindowOpening full = chooseOutputWindowOpening({screen}, 0, {name, true}, kHd);
    EXPECT_TRUE(full.fullScreen) << name.toStdString();
    EXPECT_TRUE(full.keptAbove) << name.toStdString();
  }
}

TEST(OutputWindowPlace, AFreeScreenGetsTheOutputFullScreen) {
  struct Case {
    const char* what;
    int mainScreen;
    OutputWindowPlace kept;
    int screen;
    bool fullScreen;
  };
  const Case cases[] = {
      {"first start, main on the left", 0, {}, 1, true},
      {"first start, main on the right", 1, {}, 0, true},
      {"kept screen gone", 0, {QStringLiteral("gone"), false}, 1, true},
      {"kept full screen", 0, {QStringLiteral("right"), true}, 1, true},
      {"kept framed on its own screen", 0, {QStringLiteral("right"), false}, 1, false},
  };
  // One X screen each, of one name: the kept name is the one the main window is not on.
  ScreenArea first = kLeft, second = kRight;
  first.name = second.name = QStringLiteral("screen");
  for (int mainScreen : {0, 1}) {
    const OutputWindowOpening o = chooseOutputWindowOpening({first, second}, mainScreen, {first.name, true}, kHd);
    EXPECT_EQ(o.screen, 1 - mainScreen);
    EXPECT_TRUE(o.fullScreen);
  }
  for (const Case& c : cases) {
    const OutputWindowOpening o = chooseOutputWindowOpening({kLeft, kRight}, c.mainScreen, c.kept, kHd);
    EXPECT_EQ(o.screen, c.screen) << c.what;
    EXPECT_EQ(o.fullScreen, c.fullScreen) << c.what;
    EXPECT_FALSE(o.keptAbove) << c.what;
    // Framed on a screen of its own: the output's size, or less to fit, centred.
    const QRect area = (c.screen == 1 ? kRight : kLeft).available;
    EXPECT_TRUE(area.contains(o.framed)) << c.what;
    EXPECT_LE((o.framed.center() - area.center()).manhattanLength(), 1) << c.what;
    EXPECT_EQ(o.framed.height(), std::min(area.height(), kHd.height())) << c.what;
  }
  // Moved by the operator onto the main window's screen: a corner there.
  expectCorner(chooseOutputWindowOpening({kLeft, kRight}, 0, {QStringLiteral("left"), false}, kHd), kLeft, kHd,
               "kept on the main screen");
  // No screen at all: framed at the output's size.
  const OutputWindowOpening none = chooseOutputWindowOpening({}, 0, {}, kHd);
  EXPECT_EQ(none.framed, QRect(QPoint(0, 0), kHd));
  EXPECT_FALSE(none.fullScreen);
}

}  // namespace
}  // namespace orvella
