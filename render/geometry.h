#pragma once

// Rotating and scaling points, rectangles and paths. Angles are whole degrees, clockwise on the
// screen (y grows downwards); integer results are rounded half away from zero.

#include <QPainterPath>
#include <QPoint>
#include <QPointF>

#include "render/rect_i.h"

void RotatePoint(QPoint* p, int angle);
// The same without rounding; the coordinates are kept to single precision.
void RotatePointF(QPointF* p, int angle);
void RotatePointAbout(QPoint* p, int cx, int cy, int angle);
void RotatePointFAbout(QPointF* p, float cx, float cy, int angle);
void RotateCornersAbout(QPoint corners[4], int cx, int cy, int angle);

// The bounding rectangle of the rectangle's four corners rotated about (cx, cy).
void GetRotatedRectBounds(orvella::RectI* out, int left, int top, int right, int bottom, int cx,
                          int cy, int angle);
// The same about the rectangle's centre, its halves truncated toward zero.
void GetRotatedBounds(orvella::RectI* out, int left, int top, int right, int bottom, int angle);

void ScaleRect(orvella::RectI* out, orvella::RectI r, float sx, float sy);
void ScalePointF(QPointF* out, float x, float y, float sx, float sy);
// kind and rect are not read; the shape object passes them with its adjustment offset.
void ScaleSizeF(QPointF* out, int kind, orvella::RectI rect, float x, float y, float s);

void TranslatePath(QPainterPath* path, float dx, float dy);
// Rotated about the centre of r.
void RotatePath(QPainterPath* path, orvella::RectI r, int angle);
void RotatePathAbout(QPainterPath* path, float cx, float cy, int angle);
// The path reset (fill rule back to odd-even) to the one rectangle.
void BuildRectPath(QPainterPath* path, int left, int top, int right, int bottom);

// The angle swept at the centre C from the drag start S = (x1, y1) to the current point
// P = (x2, y2), clockwise, in [0, 360); 0 when S or P lies on C.
int GetDragAngle(int cx, int cy, int x1, int y1, int x2, int y2);

// The factors by which an output of that many lines scales page coordinates: 486-line NTSC
// stretches horizontally, 576-line PAL both ways, 720-line HD shrinks; any other height is 1:1.
void PixelAspectForHeight(int height, float* sx, float* sy);
