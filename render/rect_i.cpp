/*
 * Edge arithmetic for integer rectangles. Sums and differences are widened to 64 bits and brought
 * back through saturateToInt32, and unite and intersect answer emptiness with the all-zero
 * rectangle.
 */
#include "render/rect_i.h"

#include <algorithm>
#include <limits>

namespace orvella {

int32_t saturateToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// With r = 2147483647 and l = -1 this gives 2147483647, not a wrapped negative. An inverted
// rectangle gives a negative width.
int32_t RectI::width() const { return saturateToInt32(int64_t{r} - l); }
int32_t RectI::height() const { return saturateToInt32(int64_t{b} - t); }

// Each edge saturates by itself: r = 2147483640 moved by 10 stops at 2147483647, so the rectangle
// loses 3 of its width.
RectI RectI::translated(int32_t dx, int32_t dy) const {
  return {saturateToInt32(int64_t{l} + dx), saturateToInt32(int64_t{t} + dy),
          saturateToInt32(int64_t{r} + dx), saturateToInt32(int64_t{b} + dy)};
}

RectI RectI::inflated(int32_t d) const {
  return {saturateToInt32(int64_t{l} - d), saturateToInt32(int64_t{t} - d),
          saturateToInt32(int64_t{r} + d), saturateToInt32(int64_t{b} + d)};
}

RectI RectI::normalized() const {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

RectI unite(const RectI& a, const RectI& b) {
  // Without this, an all-zero rectangle would stretch the union to the origin.
  if (a.isEmpty()) return b.isEmpty() ? RectI{} : b;
  if (b.isEmpty()) return a;
  return {std::min(a.l, b.l), std::min(a.t, b.t), std::max(a.r, b.r), std::max(a.b, b.b)};
}

RectI intersect(const RectI& a, const RectI& b) {
  const RectI c{std::max(a.l, b.l), std::max(a.t, b.t), std::min(a.r, b.r), std::min(a.b, b.b)};
  // An empty input gives an empty (or inverted) overlap here, so one test covers both.
  return c.isEmpty() ? RectI{} : c;
}

}  // namespace orvella
