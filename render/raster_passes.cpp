#include "render/raster_passes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QPaintDevice>
#include <QPainterPathStroker>

#include "render/direct_paint.h"
#include "render/distance_band.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"

using orvella::AlphaKind;
using orvella::RectI;

namespace {

using orvella::fillPathWith;

// The outline a pen of the width with round caps and joins paints along the path.
QPainterPath strokeOf(const QPainterPath& path, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(path);
}

const QBrush& white() {
  static const QBrush kWhite(QColor(255, 255, 255, 255));
  return kWhite;
}

// Everything within w of the path's outline, on both sides of it, moved by offset, painted
// straight into the target with one premultiplied colour: from the distance field when the
// offset is whole, else by filling the stroked outline. False when neither can be done here.
bool bandDirect(PassContext* ctx, const orvella::DirectTarget& t, const QPainterPath& path,
                double w, QPointF offset, uint32_t colour) {
  const QPoint whole = offset.toPoint();
  if (QPointF(whole) == offset) {
    if (const orvella::DistanceField* field = ctx->distance(path, w)) {
      field->paintBand(t, w, whole, colour);
      return true;
    }
  }
  return orvella::fillPathDirect(t, ctx->stroke(path, 2.0 * w), offset, colour);
}

// The band, straight into the painter's pixels when the brush is one colour and the painter
// paints plainly, else by Qt filling the stroked outline.
void paintBand(PassContext* ctx, QPainter* p, const QPainterPath& path, const QBrush& brush,
               double w, QPointF offset = QPointF()) {
  if (brush.style() == Qt::SolidPattern) {
    if (const std::optional<orvella::DirectTarget> t = orvella::directTarget(p)) {
      if (bandDirect(ctx, *t, path, w, offset, qPremultiply(brush.color().rgba()))) return;
    }
  }
  fillPathWith(p, ctx->stroke(path, 2.0 * w), brush, offset);
}

// The pixels whose centres lie inside the path become transparent.
void clearInside(QPainter* p, const QPainterPath& path) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setCompositionMode(QPainter::CompositionMode_Clear);
  fillPathWith(p, path, QBrush(Qt::black));
  p->restore();
}

void blurSurface(uint32_t* pixels, const RectI& rect, int width, int height, int softness) {
  if (softness / 3 >= 1) BlurImage(pixels, rect, width, height, softness / 3);
}

bool fits(const stEffectBox* box, PassContext* ctx) {
  return box && ctx && ctx->work.graphics() && ctx->mask.graphics() &&
         ctx->work.width() == box->width && ctx->work.height() == box->height &&
         ctx->mask.width() == box->width && ctx->mask.height() == box->height;
}

bool targetFits(const stEffectBox* box, QPainter* target) {
  const QPaintDevice* device = target ? target->device() : nullptr;
  return device && device->width() == box->width && device->height() == box->height;
}

// Cuts the shape out of the layer but for a rim of about one pixel inside its outline, drawn with
// brush.
void keepInnerRim(PassContext* ctx, PassSurface& layer, const QPainterPath& path, const QBrush& brush) {
  QPainter* w = layer.graphics();
  clearInside(w, path);
  paintBand(ctx, w, path, brush, 0.5);
  ctx->mask.Clear();
  fillPathWith(ctx->mask.graphics(), path, white());
  ClearMaskInterior(layer.pixels(), ctx->mask.pixels(), layer.width(), layer.height());
}

// Cuts out of the layer the inner part of an edge of edgeWidth (a band of edgeWidth - 1) and,
// withShape, the shape itself.
void cutEdgeBand(PassContext* ctx, PassSurface& layer, const QPainterPath& path, int edgeWidth,
                 bool withShape) {
  // Straight out of W where the band and the fill are painted directly: every pixel either of
  // them would mark on M. A fill that cannot be made so is cut through M, which cuts the band's
  // pixels again to the same effect.
  if (std::optional<orvella::DirectTarget> t = orvella::directTarget(ctx->mask.graphics())) {
    if (const orvella::DistanceField* field = ctx->distance(path, edgeWidth - 1)) {
      t->pixels = layer.pixels();
      t->replace = true;
      field->paintBand(*t, edgeWidth - 1, QPoint(), 0);
      if (!withShape || orvella::fillPathDirect(*t, path, QPointF(), 0)) return;
    }
  }
  ctx->mask.Clear();
  QPainter* m = ctx->mask.graphics();
  paintBand(ctx, m, path, white(), edgeWidth - 1);
  if (withShape) fillPathWith(m, path, white());
  ClearUnderMask(layer.pixels(), ctx->mask.pixels(), layer.width(), layer.height());
}

void drawWork(PassContext* ctx, QPainter* target) {
  DrawImageAtOrigin(ctx->work.pixels(), target, ctx->work.width(), ctx->work.height(),
                    AlphaKind::kPremultiplied);
}

// The outline band of borderWidth on the layer (W or an image of the box's size), its softness
// applied and the inside cut out.
void outlineBand(const stEffectBox* box, PassContext* ctx, PassSurface& layer,
                 const QPainterPath& path, bool withShape) {
  const QBrush& brush = ctx->brushes[stLayerSet::kOutline].brush;
  paintBand(ctx, layer.graphics(), path, brush, box->borderWidth);
  blurSurface(layer.pixels(), box->bodyRect, box->width, box->height, box->borderSoftness);
  if (box->edgeWidth < 2) {
    keepInnerRim(ctx, layer, path, brush);
  } else {
    cutEdgeBand(ctx, layer, path, box->edgeWidth, withShape);
  }
}

// The edge band of edgeWidth on the layer, its softness applied and the inside cut out but for
// the rim.
void edgeBand(const stEffectBox* box, PassContext* ctx, PassSurface& layer, const QPainterPath& path) {
  const QBrush& brush = ctx->brushes[stLayerSet::kEdge].brush;
  paintBand(ctx, layer.graphics(), path, brush, box->edgeWidth);
  if (box->edgeSoftness != 0) {
    blurSurface(layer.pixels(), box->bodyRect, box->width, box->height, box->borderSoftness);
  }
  keepInnerRim(ctx, layer, path, brush);
}

// A pass painted over a clear image of the box's size, handed over; null when there is no memory.
template <class Pass>
uint32_t* layerOf(const stEffectBox* box, Pass&& pass) {
  PassSurface layer;
  if (!layer.Create(box->width, box->height)) return nullptr;
  pass(layer);
  return layer.Release();
}

// The integer points from a to b, one per step along the longer axis, both ends included.
std::vector<QPoint> linePoints(QPoint a, QPoint b) {
  const int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
  const int stepX = a.x() < b.x() ? 1 : -1, stepY = a.y() < b.y() ? 1 : -1;
  std::vector<QPoint> points;
  points.reserve(static_cast<size_t>(std::max(dx, dy)) + 1);
  int error = dx - dy;
  for (QPoint p = a;;) {
    points.push_back(p);
    if (p == b) break;
    const int e2 = 2 * error;
    if (e2 > -dy) {
      error -= dy;
      p.rx() += stepX;
    }
    if (e2 < dx) {
      error += dx;
      p.ry() += stepY;
    }
  }
  return points;
}

// The solid extrusion: the shape at the shadow's place, then the shape's mask stamped at every
// point between there and the shape.
void extrudedShadow(const stEffectBox* box, PassContext* ctx, const QPainterPath& path,
                    QPoint offset, QPainter* target, uint32_t* targetPixels) {
  const int width = box->width, height = box->height;
  const int maskWidth = box->shadowWidth, maskHeight = box->shadowHeight;
  const int band = box->borderWidth;
  if (maskWidth < 1 || maskHeight < 1 || int64_t{maskWidth} * maskHeight > int64_t{width} * height) return;
  const QBrush& brush = ctx->brushes[stLayerSet::kShadow].brush;

  // The mask lives in W's memory: the shape with its band, its glyph rectangle at (band, band).
  const RectI& g = box->glyphRect;
  uint32_t* mask = ctx->work.pixels();
  ClearImage(mask, maskWidth, maskHeight);
  {
    QImage maskImage = orvella::wrapPixels(mask, maskWidth, maskHeight, AlphaKind::kPremultiplied);
    const std::unique_ptr<QPainter> m = CreateHQGraphics(&maskImage, true);
    if (!m) return;
    const QPointF to(band - g.l, band - g.t);
    fillPathWith(m.get(), path, white(), to);
    if (band > 0) paintBand(ctx, m.get(), path, white(), band, to);
  }
  // From the shadow's place back to the shape's, each point where the mask's top-left goes.
  const QPoint home(g.l - band, g.t - band);
  const std::vector<QPoint> steps = linePoints(home + offset, home);
  if (steps.size() < 2) return;

  fillPathWith(target, path, brush, offset);
  if (band > 0) paintBand(ctx, target, path, brush, band, offset);
  if (steps.size() > 2) {
    ctx->mask.Clear();
    ctx->mask.graphics()->fillRect(0, 0, width, height, brush);
    for (size_t k = 1; k + 1 < steps.size(); ++k) {
      CopyUnderMask(targetPixels, ctx->mask.pixels(), width, height, mask, maskWidth, maskHeight,
                    steps[k].x(), steps[k].y());
    }
  }
}

// The shape at offset and, for a band of 2 or more, its rim, merged over the aliased band as the
// drop shadow merges their surfaces: when the brush is one colour that is not clear, every pixel
// they cover simply takes it, so no surface is painted, cleared or merged. False when they cannot
// be painted so.
bool mergeShapeAndRim(PassContext* ctx, QPainter* target, const QPainterPath& path,
                      const QBrush& brush, int band, QPointF offset) {
  if (brush.style() != Qt::SolidPattern) return false;
  const uint32_t colour = qPremultiply(brush.color().rgba());
  std::optional<orvella::DirectTarget> t = orvella::directTarget(target);
  if (colour == 0 || !t || t->antialias) return false;
  t->replace = true;
  return orvella::fillPathDirect(*t, path, offset, colour) &&
         (band < 2 || bandDirect(ctx, *t, path, 0.5, offset, colour));
}

// The drop shadow: the shape with its band at the shadow's place, then softened. It is drawn
// without antialiasing on every surface, so the rim merged over the band is opaque as well.
void dropShadow(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPoint offset,
                QPainter* target, uint32_t* targetPixels) {
  const QBrush& brush = ctx->brushes[stLayerSet::kShadow].brush;
  const int band = box->borderWidth;
  QPainter* w = ctx->work.graphics();
  QPainter* m = ctx->mask.graphics();
  for (QPainter* p : {target, w, m}) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
  }
  if (band <= 0) {
    fillPathWith(target, path, brush, offset);
  } else {
    paintBand(ctx, target, path, brush, band, offset);
  }
  if (band > 0 && !mergeShapeAndRim(ctx, target, path, brush, band, QPointF(offset))) {
    ctx->work.Clear();
    fillPathWith(w, path, brush, offset);
    const uint32_t* rim = nullptr;
    if (band >= 2) {
      ctx->mask.Clear();
      paintBand(ctx, m, path, brush, 0.5, offset);
      rim = ctx->mask.pixels();
    }
    MergeNonZeroPixels(targetPixels, ctx->work.pixels(), rim, box->width, box->height);
  }
  for (QPainter* p : {target, w, m}) p->restore();
  blurSurface(targetPixels, box->shadowRect, box->width, box->height, box->shadowSoftness);
}

}  // namespace

PassSurface::~PassSurface() { orvella::freeImagePixels(Release()); }

bool PassSurface::Create(int width, int height, bool cleared) {
  graphics_.reset();
  image_ = QImage();
  if (!orvella::isAllowedImageSize(width, height)) {
    orvella::freeImagePixels(Release());
    return false;
  }
  const int64_t count = int64_t{width} * height;
  if (count > capacity_) {
    orvella::freeImagePixels(Release());
    pixels_ = orvella::allocImagePixels(width, height);
    if (!pixels_) return false;
    capacity_ = count;
  } else if (cleared) {
    ClearImage(pixels_, width, height);
  }
  width_ = width;
  height_ = height;
  image_ = orvella::wrapPixels(pixels_, width, height, AlphaKind::kPremultiplied);
  graphics_ = CreateHQGraphics(&image_, true);
  if (!graphics_) {
    orvella::freeImagePixels(Release());
    return false;
  }
  return true;
}

void PassSurface::Clear() { ClearImage(pixels_, width_, height_); }

uint32_t* PassSurface::Release() {
  graphics_.reset();
  image_ = QImage();
  capacity_ = 0;
  width_ = height_ = 0;
  return std::exchange(pixels_, nullptr);
}

bool PassContext::Create(int width, int height) {
  return work.Create(width, height) && mask.Create(width, height);
}

bool PassContext::Reserve(int width, int height) {
  return work.Create(width, height, false) && mask.Create(width, height, false);
}

const orvella::DistanceField* PassContext::distance(const QPainterPath& path, double width) {
  const int w = work.width(), h = work.height();
  // Measuring costs the outline's length times the reach squared, so wide bands are filled from
  // their stroked outlines instead, which costs less there.
  constexpr double kMaxReach = 16.0;
  if (width + 1.0 > kMaxReach) return nullptr;
  // A little beyond the widest band of the character, so the antialiased border has its pixels.
  double reach = std::max(width, static_cast<double>(widestBand)) + 1.0;
  if (reach > kMaxReach) reach = width + 1.0;
  // The widest band of a character comes first, so its measure serves the narrower ones.
  if (field_.holds(path, w, h, reach)) return &field_;
  return field_.measure(path, w, h, reach) ? &field_ : nullptr;
}

const QPainterPath& PassContext::stroke(const QPainterPath& path, double penWidth) {
  // Equal paths share their data, so the common case is a pointer comparison.
  if (bands_.empty() || !(bandSource_ == path)) {
    bands_.clear();
    bandSource_ = path;
  }
  for (const Band& b : bands_) {
    if (b.penWidth == penWidth) return b.outline;
  }
  bands_.push_back({penWidth, strokeOf(path, penWidth)});
  return bands_.back().outline;
}

void CreatePassBrushes(PassContext* ctx, const stLayerSet* layers, const stEffectBox* box,
                       int shadowKind, const QPainterPath* const layerPaths[4], float sx, float sy) {
  if (!ctx || !layers || !box) return;
  ctx->widestBand = std::max(box->borderWidth, box->edgeWidth);
  const RectI rects[4] = {box->glyphRect, box->innerRect, box->bodyRect,
                          shadowKind == 1 ? box->unionRect : box->shadowRect};
  const QRect image(0, 0, box->width, box->height);
  for (int k = 0; k < 4; ++k) {
    CreateLayerBrush(&ctx->brushes[k], &layers->layers[k], rects[k],
                     layerPaths ? layerPaths[k] : nullptr, sx, sy, image);
  }
}

void FillPass(PassContext* ctx, const QPainterPath& path, QPainter* target) {
  if (!ctx || !target) return;
  fillPathWith(target, path, ctx->brushes[stLayerSet::kFill].brush);
}

void EdgePass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target) {
  if (!box || box->edgeWidth <= 0 || !target || !fits(box, ctx)) return;
  ctx->work.Clear();
  edgeBand(box, ctx, ctx->work, path);
  drawWork(ctx, target);
}

// The pass painted over a clear image is painted straight into the layer's image.
uint32_t* EdgeLayer(const stEffectBox* box, PassContext* ctx, const QPainterPath& path) {
  if (!box || box->edgeWidth <= 0 || !fits(box, ctx)) return nullptr;
  return layerOf(box, [&](PassSurface& layer) { edgeBand(box, ctx, layer, path); });
}

uint32_t* OutlineLayer(const stEffectBox* box, PassContext* ctx, const QPainterPath& path) {
  if (!box || box->outlineWidth <= 0 || !fits(box, ctx)) return nullptr;
  return layerOf(box, [&](PassSurface& layer) { outlineBand(box, ctx, layer, path, true); });
}

void OutlinePass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path,
                 QPainter* target) {
  if (!box || box->outlineWidth <= 0 || !target || !fits(box, ctx)) return;
  ctx->work.Clear();
  outlineBand(box, ctx, ctx->work, path, true);
  drawWork(ctx, target);
}

void BorderPass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target) {
  if (!box || box->borderWidth <= 0 || !target || !fits(box, ctx)) return;
  ctx->work.Clear();
  if (box->outlineWidth > 0) outlineBand(box, ctx, ctx->work, path, false);
  if (box->edgeWidth > 0) edgeBand(box, ctx, ctx->work, path);
  drawWork(ctx, target);
}

void ShadowPass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target,
                uint32_t* targetPixels, int shadowKind) {
  if (!box || (box->shadowDx == 0 && box->shadowDy == 0) || !targetPixels || !fits(box, ctx) ||
      !targetFits(box, target)) {
    return;
  }
  // The shadow rectangle less its margins is the glyph rectangle at the shadow's place.
  const RectI at = box->shadowRect.inflated(-(box->shadowSoftness + box->borderWidth));
  const QPoint offset(at.l - box->glyphRect.l, at.t - box->glyphRect.t);
  if (shadowKind == 1) {
    extrudedShadow(box, ctx, path, offset, target, targetPixels);
  } else {
    dropShadow(box, ctx, path, offset, target, targetPixels);
  }
  // The shadow never shows through the shape.
  clearInside(target, path);
}

uint32_t* RenderLayersInOne(const stEffectBox* box, PassContext* ctx, const QPainterPath& path,
                            int shadowKind) {
  if (!box || !ctx) return nullptr;
  PassSurface image;
  if (!image.Create(box->width, box->height)) return nullptr;
  ShadowPass(box, ctx, path, image.graphics(), image.pixels(), shadowKind);
  BorderPass(box, ctx, path, image.graphics());
  FillPass(ctx, path, image.graphics());
  return image.Release();
}

void ClearUnderMask(uint32_t* dst, const uint32_t* mask, int width, int height) {
  if (!dst || !mask || width < 1 || height < 1) return;
  const ptrdiff_t count = static_cast<ptrdiff_t>(width) * height;
  ptrdiff_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    const __m128i keep = _mm_cmpeq_epi32(m, _mm_setzero_si128());
    if (_mm_movemask_epi8(keep) == 0xffff) continue;
    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(d, _mm_and_si128(keep, _mm_loadu_si128(d)));
  }
#endif
  for (; i < count; ++i) {
    if (mask[i] != 0) dst[i] = 0;
  }
}
