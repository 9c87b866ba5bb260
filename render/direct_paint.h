#pragma once

// Painting straight into a premultiplied 32-bit image on the calling thread, for the small fills
// and blits the raster passes make by the thousand. Qt's raster engine hands every fill of more
// than about a hundred spans to its GUI thread pool and waits for it, which costs more than the
// fill itself at glyph size and makes a frame's time depend on the other cores. These routines
// take only the plain cases (no transform, no clip, full opacity, a solid colour); callers fall
// back to the painter for the rest.

#include <cstdint>
#include <optional>

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace orvella {

// The pixels a painter paints when it paints them plainly: a premultiplied 32-bit image, no
// transform, no clip, full opacity, and source-over or clear.
struct DirectTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next
  bool antialias = true;
  bool clear = false;  // the painter's composition mode is Clear
  // Every pixel with any coverage becomes the colour as it is: with colour 0 the cut-out of a
  // mask's region without painting the mask, else the merge of aliased layers of one colour
  // without a surface each. Not a painter's mode; set by the passes.
  bool replace = false;
};

// The target of the painter, or nothing when it does not paint plainly.
std::optional<DirectTarget> directTarget(QPainter* painter);

// Fills the path, moved by offset, with one premultiplied colour, by the path's fill rule:
// antialiased coverage, or when aliased the pixels whose centres are inside. With
// target.clear the covered pixels lose their coverage instead. False (nothing painted) when the
// path cannot be rasterised here (non-finite or out-of-range coordinates, too many points); the
// caller then paints it with Qt.
bool fillPathDirect(const DirectTarget& target, const QPainterPath& path, QPointF offset,
                    uint32_t premultipliedColour);

// The painter fills the path with the brush, on this thread whenever the painter, the brush and
// the path allow it, else through Qt.
void fillPathWith(QPainter* painter, const QPainterPath& path, const QBrush& brush,
                  QPointF offset = QPointF());

// One row of the target, pixels x to x + n - 1 (all inside it, else nothing is painted), painted
// with one premultiplied colour by their coverage (0-255); with target.clear they lose it instead,
// and with target.replace every covered pixel becomes the colour.
void paintCoverageRow(const DirectTarget& target, uint32_t premultipliedColour, int y, int x, int n,
                      const uint8_t* coverage);

// Whether any of the n pixels is not transparent black.
bool anyInk(const uint32_t* row, int64_t n);

// Source-over of width x height premultiplied pixels at (x, y) of the target, clipped to it.
void blendOverDirect(const DirectTarget& target, const uint32_t* src, int x, int y, int width,
                     int height);

}  // namespace orvella
