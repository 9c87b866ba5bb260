#pragma once

// The board's line walk, shared by the canvas's line copies and the generators that need to know
// which pixels a line reaches before drawing them.

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace orvella {

// Calls plot(x, y) for each point of the line in the order the board draws it: endpoints put in
// order, a diagonal line by Bresenham (error 2ay - ax, "error <= 0" keeps the minor coordinate),
// both ends plotted.
template <typename Plot>
void walkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Plot&& plot) {
  if (x1 == x2) {
    if (y1 > y2) std::swap(y1, y2);
    for (int64_t y = y1; y <= y2; ++y) plot(x1, y);
    return;
  }
  if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2);
    for (int64_t x = x1; x <= x2; ++x) plot(x, y1);
    return;
  }
  const bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  if (!alongX) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t ax = x2 - x1;
  const int64_t ay = std::llabs(y2 - y1);
  const int64_t step = y2 > y1 ? 1 : -1;
  // Whether the minor coordinate moves is as good as random along a diagonal: chosen without a
  // branch, and one loop per major axis.
  auto walk = [&](auto&& put) {
    int64_t error = 2 * ay - ax;
    for (int64_t x = x1, y = y1; x <= x2; ++x) {
      put(x, y);
      const bool moves = error > 0;
      error += moves ? 2 * (ay - ax) : 2 * ay;
      y += moves ? step : 0;
    }
  };
  if (alongX) {
    walk([&](int64_t x, int64_t y) { plot(x, y); });
  } else {
    walk([&](int64_t x, int64_t y) { plot(y, x); });
  }
}

}  // namespace orvella
