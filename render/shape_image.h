#pragma once

// Shapes and colour swatches into premultiplied images. A shape is rendered in one pass into one
// image: its shadow, its outline and edge, then its fill. A gradient layer of gradient kind 1
// follows the shape's outline (a path gradient); for the edge, outline and shadow that outline is
// the shape grown by the layer's band (and moved with the shadow), so the gradient covers what
// the layer paints.

#include <QPainter>
#include <QPointF>

#include "records/attribute_records.h"
#include "render/rect_i.h"

// The shape of kind with its adjustment point over rect (right and bottom exclusive) with its
// effects at scale (sx, sy), into a new image (pixels from allocImagePixels, the caller frees
// them) placed at the effects' union, rotated by angle about the centre of the body rectangle
// unless it is a multiple of 360, and drawn into target when given. False, out untouched, when the
// image cannot be made.
bool RenderShapeImage(stImage* out, orvella::RectI rect, const stTextParams* params,
                      const stLayerSet* layers, int kind, QPointF adjust, float sx, float sy,
                      int angle, QPainter* target);

// The 90 x 48 thumbnail of a colour layer at target's origin: a wide diagonal hatch (grey on blue)
// under the layer's brush, so translucent colours show as such.
void RenderColorSwatch(const stLayer* layer, QPainter* target);
