#pragma once

// Where the output window opens, from the screens there are, the main window's screen and the
// place kept from the last session. On a screen of its own the output fills it, as a projector
// does; on the main window's screen it is a framed confidence monitor in the upper right corner,
// kept above the main window, so the operator sees both from the first start.

#include <vector>

#include <QRect>
#include <QSize>
#include <QString>

namespace orvella {

struct OutputWindowPlace {
  QString screen;          // the screen's name; empty or unknown: chosen as at a first start
  bool fullScreen = false;
};

struct ScreenArea {
  QString name;
  QRect geometry;   // the whole screen
  QRect available;  // without the desktop's panels
};

struct OutputWindowOpening {
  int screen = 0;          // into the screens given
  bool fullScreen = false;
  QRect framed;            // the picture's rectangle while framed
  bool keptAbove = false;  // on the main window's screen
};

// `picture`: the output's picture at its own size, in its shape on a screen. With no screen,
// a framed window at that size.
OutputWindowOpening chooseOutputWindowOpening(const std::vector<ScreenArea>& screens, int mainScreen,
                                              const OutputWindowPlace& kept, QSize picture);

}  // namespace orvella
