/*
 * Renders a shape with its effects into one image and paints the preview of a colour layer.
 * RenderShapeImage lays out the effect box first, because its size sets the work surfaces and its
 * glyph rectangle places the path. The gradient outlines, the brushes and the layers follow in
 * that order, and rotation comes last, on the finished image.
 */
#include "render/shape_image.h"

#include <QPainterPathStroker>

#include "platform/brush.h"
#include "render/layer_brush.h"
#include "render/pixel_buffer.h"
#include "render/raster_passes.h"
#include "render/shape_path.h"
#include "render/text_image.h"
#include "render/text_layout.h"

using orvella::RectI;

namespace {

constexpr int kSwatchWidth = 90;
constexpr int kSwatchHeight = 48;

// The shape grown by a band of width reach: its outline and everything within reach of it.
QPainterPath grown(const QPainterPath& path, int reach) {
  if (reach <= 0) return path;
  QPainterPathStroker stroker;
  // The stroke is centred on the outline, so only half of it falls outside: a reach of 3 needs a
  // pen 6 wide.
  stroker.setWidth(2.0 * reach);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  return path.united(stroker.createStroke(path));
}

// The outlines the layers' path gradients follow. A path gradient paints nothing outside its
// path, so over the shape alone the edge and outline would keep only their inner rim and the
// shadow nothing at all.
struct LayerPaths {
  QPainterPath paths[4];
  // These point into this object's own paths, so a copy would still point at the original. A layer
  // that follows no path gets an empty path, not a null pointer.
  const QPainterPath* pointers[4];

  LayerPaths(const QPainterPath& shape, const stLayerSet& layers, const stEffectBox& box,
             int shadowKind) {
    const auto followsPath = [&](int k) {
      return layers.layers[k].fillType == orvella::kBrushGradient && layers.layers[k].gradientKind == 1;
    };
    paths[stLayerSet::kFill] = shape;
    if (followsPath(stLayerSet::kEdge)) paths[stLayerSet::kEdge] = grown(shape, box.edgeWidth);
    if (followsPath(stLayerSet::kOutline)) paths[stLayerSet::kOutline] = grown(shape, box.borderWidth);
    if (followsPath(stLayerSet::kShadow)) {
      const QPainterPath band = grown(shape, box.borderWidth);
      if (shadowKind == 1) {
        // The extrusion sweeps from the shadow's place to the shape's: the whole union.
        const RectI& u = box.unionRect;
        const QRectF from = band.boundingRect();
        QTransform onto;
        // Guards the divisions below; an empty band is mapped by the identity.
        if (!from.isEmpty()) {
          // Qt applies the last call first: corner to origin, scale, then out to the union. A band
          // from 10 to 30 and a union at 4, 40 wide, scale by 2, so 10 lands on 4 and 30 on 44.
          onto.translate(u.l, u.t);
          onto.scale(u.width() / from.width(), u.height() / from.height());
          onto.translate(-from.left(), -from.top());
        }
        paths[stLayerSet::kShadow] = onto.map(band);
      } else {
        paths[stLayerSet::kShadow] = band.translated(box.shadowDx, box.shadowDy);
      }
    }
    for (int k = 0; k < 4; ++k) pointers[k] = &paths[k];
  }
};

}  // namespace

bool RenderShapeImage(stImage* out, RectI rect, const stTextParams* params,
                      const stLayerSet* layers, int kind, QPointF adjust, float sx, float sy,
                      int angle, QPainter* target) {
  if (!out || !params || !layers) return false;
  stEffectBox box;
  GetEffectMargins(rect.l, rect.t, rect.width(), rect.height(), params, sx, sy, true, &box);
  PassContext ctx;
  if (!ctx.Create(box.width, box.height)) return false;
  const RectI& g = box.glyphRect;
  QPainterPath path;
  BuildShapePath(g.l, g.t, g.r, g.b, &path, kind, adjust);

  const int shadowKind = params->settings[stTextParams::kShadowType];
  const LayerPaths gradientPaths(path, *layers, box, shadowKind);
  CreatePassBrushes(&ctx, layers, &box, shadowKind, gradientPaths.pointers, sx, sy);
  stImage image{RenderLayersInOne(&box, &ctx, path, shadowKind), box.unionX, box.unionY, box.width,
                box.height};
  if (!image.pixels) return false;
  if (angle % 360 != 0) {
    // The pivot is in the image's own pixels; the rotation updates the image's page position
    // itself.
    const RectI& b = box.bodyRect;
    if (!RotateRenderedImage(&image, QPoint((b.l + b.r) / 2, (b.t + b.b) / 2), angle)) {
      // A failed rotation leaves the old pixels in place, so they are freed here; a successful one
      // has already replaced them.
      orvella::freeImagePixels(image.pixels);
      return false;
    }
  }
  *out = image;
  if (target) DrawImageRecord(out, target);
  return true;
}

void RenderColorSwatch(const stLayer* layer, QPainter* target) {
  if (!layer || !target) return;
  const QRect area(0, 0, kSwatchWidth, kSwatchHeight);
  target->fillRect(area, orvella::wideDownwardDiagonalHatch(0xff808080, 0xff0000ff));
  QPainterPath path;
  path.addRect(area);
  stLayerBrush brush;
  // The brush is built over the same rectangle that is filled, with that rectangle as its path.
  CreateLayerBrush(&brush, layer, RectI{0, 0, kSwatchWidth, kSwatchHeight}, &path, 1.0f, 1.0f);
  target->fillRect(area, brush.brush);
}
