#pragma once

// Bands around a path's outline (everything within w of it, on both sides: what a pen 2w wide
// with round joins paints along it) from one measure of the distance of each pixel centre to the
// outline. The edge, its inner cut, the outline and the rims of one character are bands of one
// path at a few widths, so they share the measure, and no stroked outline is built or filled.

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QPoint>

#include "render/direct_paint.h"

namespace orvella {

class DistanceField {
 public:
  // Measures over width x height pixels of the path's coordinates, up to reach from the outline.
  // False when the size is not allowed or a coordinate is not usable; the field is empty then.
  bool measure(const QPainterPath& path, int width, int height, double reach);
  // The field was measured for this path (and size) at least as far as reach.
  bool holds(const QPainterPath& path, int width, int height, double reach) const;

  // Paints the band of half-width w, moved by offset, with one premultiplied colour: by the
  // share of each pixel inside the band, or when aliased the pixels whose centres are inside.
  void paintBand(const DirectTarget& target, double w, QPoint offset, uint32_t colour) const;

 private:
  void finish(float limit);

  QPainterPath source_;
  int width_ = 0, height_ = 0;
  int stride_ = 0;  // the width rounded up, with room for four columns past it
  double reach_ = -1.0;
  // Per pixel, while measuring: the squared distance to the nearest point of the outline (above
  // reach^2 when nothing is near) and the vector from that point to the pixel centre. Once
  // measured: the distance, and the larger and smaller share of the direction to the outline.
  std::vector<float> d2_, vx_, vy_;
  std::vector<int> rowFirst_, rowLast_;
  mutable std::vector<uint8_t> coverage_;
};

}  // namespace orvella
