#include "ui/output_window_place.h"

#include <algorithm>

namespace orvella {

namespace {

// Room left between the corner window's picture and the screen's edge, for its frame.
constexpr int kCornerMargin = 8;

QSize fitted(QSize picture, QSize room) {
  return picture.width() > room.width() || picture.height() > room.height() ? picture.scaled(room, Qt::KeepAspectRatio)
                                                                             : picture;
}

}  // namespace

OutputWindowOpening chooseOutputWindowOpening(const std::vector<ScreenArea>& screens, int mainScreen,
                                              const OutputWindowPlace& kept, QSize picture) {
  OutputWindowOpening o;
  picture = picture.expandedTo(QSize(1, 1));
  const int n = static_cast<int>(screens.size());
  if (n == 0) {
    o.framed = QRect(QPoint(0, 0), picture);
    return o;
  }
  mainScreen = std::clamp(mainScreen, 0, n - 1);
  // A first start keeps no name and no full screen; a screen without a name can still be kept.
  const bool keptOne = !kept.screen.isEmpty() || kept.fullScreen;
  // Screens of one name (one X screen each, say): the one the main window is not on first.
  int known = -1;
  for (int i = 0; i < n && keptOne; ++i)
    if (screens[static_cast<size_t>(i)].name == kept.screen && (known < 0 || known == mainScreen)) known = i;
  if (known >= 0) {
    o.screen = known;
    o.fullScreen = kept.fullScreen;
  } else if (n > 1) {
    // A first start, or the kept screen is gone: the first screen the main window leaves free.
    o.screen = mainScreen == 0 ? 1 : 0;
    o.fullScreen = true;
  } else {
    o.screen = mainScreen;
  }
  o.keptAbove = o.screen == mainScreen;
  const QRect area = screens[static_cast<size_t>(o.screen)].available;
  if (o.keptAbove) {
    // A fifth of the screen's width and height at its right edge, below the ribbon and the play
    // page's tabs: right of the monitors, past the worship schedule's type, title and background.
    const QSize room(std::max(area.width() / 5, 1), std::max(area.height() / 5, 1));
    const QSize size = picture.scaled(room, Qt::KeepAspectRatio);
    o.framed = QRect(QPoint(area.right() - kCornerMargin - size.width() + 1, area.top() + area.height() / 5), size);
  } else {
    const QSize size = fitted(picture, area.size());
    o.framed = QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
  }
  return o;
}

}  // namespace orvella
