#pragma once

// Where the play page puts its monitors, their labels and effect icons, in the page's pixels.

#include <array>

#include <QRect>
#include <QSize>

namespace orvella {

// The heights the page's rows under the monitors' box ask for: the play-list fields and the
// least height of the worship half.
struct PlayPageRows {
  int fields = 0;
  int half = 0;
  int schedule = 0;  // the schedule list beside the monitors, with its caption
  int runRow = 0;    // the width the run buttons ask for: the schedule list starts past them
};

struct PlayMonitorPlaces {
  QRect box;                          // the output group box around both monitors
  std::array<QRect, 2> monitor;       // left, right
  std::array<QRect, 2> label;         // above each monitor
  std::array<std::array<QRect, 3>, 2> icons;  // in-effect, hold, out-effect below each monitor
  QRect runRow;                       // the run buttons, inside the box under the icons
  QRect schedule;                     // the schedule list, inside the box right of the monitors
  QRect fields;                       // the play-list fields under the box
  QRect half;                         // the worship half, to the page's bottom
};

// The smallest monitor height the page shrinks to; below it the worship half scrolls instead.
inline constexpr int kLeastMonitorHeight = 72;
// The schedule list beside the monitors is never narrower: a narrow page shrinks the monitors.
inline constexpr int kLeastScheduleWidth = 240;

// A monitor's size. On a screen wider than 1600 px its height is 24 % of the client's height,
// otherwise its width is 22 % of the client's width; the other side follows the thumbnail's
// ratio. A narrow page shrinks both monitors so the second one and the schedule list beside
// them are never cut off, and a low one so that the rows under them keep the height they ask
// for (not below kLeastMonitorHeight). The box is as tall as the schedule list asks, at least.
QSize playMonitorSize(QSize client, int screenWidth, QSize thumbnail, PlayPageRows below = {});

PlayMonitorPlaces playMonitorPlaces(QSize client, int screenWidth, QSize thumbnail, PlayPageRows below = {});

}  // namespace orvella
