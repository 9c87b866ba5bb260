#pragma once

// The brushes the titles were designed with that the painter lacks: the angle-based linear
// gradient, the path gradient and the wide diagonal hatch. Colours are 0xAARRGGBB with straight
// alpha; the images made here are premultiplied. Gradients interpolate straight components, so a
// translucent stop does not darken its neighbours.

#include <cstdint>
#include <vector>

#include <QBrush>
#include <QGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QPainter;

namespace orvella {

// The stored stops (positions along the gradient, straight colours) as the brushes take them: the
// first at 0, the last at 1, the others kept in order within [0, 1]. Stops at one position keep
// their order as a hard step. No stops gives a transparent gradient; one stop its colour throughout.
QGradientStops gradientStops(const float* positions, const uint32_t* colors, int count);

// The linear gradient over rect whose stops run along the direction angle (degrees, clockwise from
// +x on the y-down surface) without being bent by the rectangle's shape: position 0 and 1 lie on
// the lines through the rectangle's outermost corners across that direction, and the stops repeat
// beyond them. An empty rect gives a transparent gradient.
QLinearGradient angledLinearGradient(const QRectF& rect, double angle, const QGradientStops& stops);

// A gradient from the first stop on the outline of a path to the last stop at a centre point, along
// every ray from the centre: a point P gets position 1 - |P - C| / |B - C|, B being where the ray
// through P leaves the path. Exact for outlines that are star-shaped from the centre.
class PathGradient {
 public:
  PathGradient(const QPainterPath& path, QPointF centre, const QGradientStops& stops);

  // Fills the path onto the painter's device, antialiased: each pixel the path covers gets the
  // colour at its centre times its coverage, composed with the painter's mode.
  void fill(QPainter* painter) const;

  // The gradient as a brush for painting inside area (the painter's coordinates): the colour on
  // every pixel the path touches, transparent elsewhere, as the gradient does not extend beyond its
  // path. Outside area the brush repeats, so area must hold everything painted with it.
  QBrush brush(const QRect& area) const;

 private:
  QPainterPath path_;
  QPointF centre_;
  std::vector<uint32_t> table_;  // premultiplied colours from the centre (0) to the outline (end)
  QGradientStops radialStops_;   // the stops seen from the centre, for an ellipse about it
  bool centredEllipse_ = false;
};

// The hatch of 8 x 8 tiles, each with a 3-pixel band from the top-left to the bottom-right, in
// foreground on background. The tile starts at the painter's origin.
QBrush wideDownwardDiagonalHatch(uint32_t foreground, uint32_t background);

// The dotted diamond hatch of 8 x 8 tiles: single dots along both diagonals of every tile, so the
// dots outline a lattice of diamonds, in foreground on background. The tile starts at the
// painter's origin. Rows from the top, the leftmost pixel as the high bit:
// 0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00.
QBrush dottedDiamondHatch(uint32_t foreground, uint32_t background);

}  // namespace orvella
