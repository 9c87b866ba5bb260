#pragma once

// An integer rectangle by its edges, with the rules of the Windows RECT the stored geometry was
// made with: right and bottom are exclusive, a rectangle with l >= r or t >= b is empty, and
// union and intersection ignore empty rectangles. Inverted rectangles are kept as they are (a
// resize may produce one); only normalized() puts the edges in order.
//
// Offsets and growth saturate at the int32 range: rectangles come from project files, and a
// wild one must give a wild but defined result.

#include <cstdint>

namespace orvella {

// v clamped to the int32 range.
int32_t saturateToInt32(int64_t v);

struct RectI {
  int32_t l = 0;
  int32_t t = 0;
  int32_t r = 0;
  int32_t b = 0;

  int32_t width() const;
  int32_t height() const;
  bool isEmpty() const { return l >= r || t >= b; }
  // Left and top inclusive, right and bottom exclusive.
  bool contains(int32_t x, int32_t y) const { return x >= l && x < r && y >= t && y < b; }

  RectI translated(int32_t dx, int32_t dy) const;
  // Grown by d on every side (shrunk when d is negative).
  RectI inflated(int32_t d) const;
  RectI normalized() const;

  bool operator==(const RectI&) const = default;
};

// The smallest rectangle holding both; an empty one does not count. Both empty: all zero.
RectI unite(const RectI& a, const RectI& b);
// The common part; all zero when there is none or either is empty.
RectI intersect(const RectI& a, const RectI& b);
inline bool intersects(const RectI& a, const RectI& b) { return !intersect(a, b).isEmpty(); }

}  // namespace orvella
