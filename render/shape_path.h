#pragma once

// The outlines of the 28 shape kinds over a rectangle given by its edges (right and bottom
// exclusive), with the adjustment point the user drags, measured from the rectangle's top-left.
//
//  0 rectangle              7 pentagon          14 arrow down            21 bar, bottom-right round
//  1 rounded rectangle      8 hexagon           15 triangle, apex right  22 bar, bottom-left round
//  2 ellipse                9 octagon           16 triangle, apex left   23 bar, top-right cut
//  3 circle                10 five-point star   17 triangle, apex up     24 bar, top-left cut
//  4 bar slanted right     11 arrow right       18 triangle, apex down   25 bar, bottom-right cut
//  5 bar slanted left      12 arrow left        19 bar, top-right round  26 bar, bottom-left cut
//  6 diamond               13 arrow up          20 bar, top-left round   27 trapezoid

#include <QPainterPath>
#include <QPointF>

namespace orvella {

inline constexpr int kShapeKindCount = 28;

}  // namespace orvella

// Resets path to the one closed figure of kind, keeping its fill rule. A kind outside 0 to 27
// leaves the path exactly as it was.
void BuildShapePath(int left, int top, int right, int bottom, QPainterPath* path, int kind,
                    QPointF adjust);

// The adjustment point a new shape of kind starts with over the rectangle; the path is built with
// it. (0, 0) for the kinds without one and for unknown kinds, whose path is left untouched.
QPointF DrawShapeOutline(int left, int top, int right, int bottom, QPainterPath* path, int kind);
