#pragma once

// Antialiased coverage of a path by signed-area accumulation: every edge adds, in the row it
// crosses, the share of each pixel that lies to its right, times its signed height; a running sum
// along the row then gives each pixel's winding-weighted area. Work is proportional to the
// edges' length in pixels plus the area swept, with no limit on the path's complexity (a stroked
// glyph outline with thousands of overlapping pieces costs no more than its size), and all of it
// on the calling thread.

#include <cstdint>
#include <functional>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QRect>

namespace orvella {

class CoverageRaster {
 public:
  // Called for each row that has coverage, with the coverage (0-255) of pixels x to x + n - 1.
  using RowFn = std::function<void(int y, int x, int n, const uint8_t* coverage)>;

  // Rasterises the path, moved by offset, within clip (pixel coordinates), by the path's fill
  // rule. False when a coordinate is not finite; nothing is reported then.
  bool fill(const QPainterPath& path, QPointF offset, const QRect& clip, const RowFn& row);
  // The aliased form: full coverage for the pixels whose centres the path holds by its fill
  // rule, none elsewhere.
  bool fillAliased(const QPainterPath& path, QPointF offset, const QRect& clip, const RowFn& row);

 private:
  struct Crossing {
    float x;
    int winding;
  };
  // The pixels within clip the path can reach; false for coordinates that are not usable.
  bool setArea(const QPainterPath& path, QPointF offset, const QRect& clip);
  // Calls line(x0, y0, x1, y1) for each edge of the path, curves cut into chords and every
  // subpath closed, in the area's coordinates.
  template <class LineFn>
  void walk(const QPainterPath& path, QPointF offset, LineFn&& line);
  void addLine(double x0, double y0, double x1, double y1);
  void addCrossings(double x0, double y0, double x1, double y1);
  void addRowPiece(int row, double xa, double xb, double d);
  void sweep(bool evenOdd, const RowFn& row);

  QRect area_;
  int columns_ = 0;  // the area's width plus two, for the area right of the last pixel
  std::vector<float> cells_;  // kept all zero between fills
  std::vector<int> rowFirst_, rowLast_;
  std::vector<uint8_t> coverage_;
  std::vector<std::vector<Crossing>> crossings_;
};

}  // namespace orvella
