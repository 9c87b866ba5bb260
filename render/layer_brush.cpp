/*
 * Turns a layer record into a Qt brush held in a caller's stLayerBrush, which can be passed in
 * again for the next build. CreateLayerBrush first drops a cached picture that no longer matches,
 * then builds a gradient or a texture, and otherwise ends at the solid colour. The cached image
 * and its path are set and cleared together, which lets a rebuild for the same file skip the load.
 */
#include "render/layer_brush.h"

#include <algorithm>

#include <QColor>
#include <QTransform>

#include "platform/brush.h"
#include "render/image_file.h"

namespace orvella {
namespace {

// The decoded picture (straight alpha) as the premultiplied image a brush tiles; null when the file
// does not load.
QImage loadPicture(const QString& path) {
  DecodedImage picture = LoadImageFile(path);
  if (picture.isNull()) return QImage();
  // This image only borrows the pixels of picture; the conversion to another format allocates its
  // own, so the result outlives picture.
  const QImage straight(reinterpret_cast<const uchar*>(picture.pixels.get()), picture.width,
                        picture.height, qsizetype{picture.width} * 4, QImage::Format_ARGB32);
  return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QGradientStops stopsOf(const stLayer& layer) {
  // The local arrays hold 16 entries, so a larger count in the record is cut down: 40 becomes 16.
  const int count = std::clamp<int>(layer.stopCount, 0, 16);
  // The record is packed: copy the arrays before taking pointers into them.
  float positions[16];
  uint32_t colors[16];
  std::copy(std::begin(layer.stopPositions), std::end(layer.stopPositions), positions);
  std::copy(std::begin(layer.stopColors), std::end(layer.stopColors), colors);
  return gradientStops(positions, colors, count);
}

void makeGradient(stLayerBrush* out, const stLayer& layer, const RectI& rect,
                  const QPainterPath* path, QRect paintArea) {
  const QGradientStops stops = stopsOf(layer);
  const QRect r(rect.l, rect.t, rect.width(), rect.height());
  if (path && layer.gradientKind == 1) {
    const QPointF centre(rect.l + rect.width() / 2.0f, rect.t + rect.height() / 2.0f);
    out->brush = PathGradient(*path, centre, stops).brush(paintArea.isEmpty() ? r : paintArea);
  } else {
    const QRectF over(rect.l - 1, rect.t - 1, rect.width() + 2, rect.height() + 2);
    out->brush = QBrush(angledLinearGradient(over, layer.gradientAngle, stops));
  }
  out->kind = kBrushGradient;
}

// False when the picture does not load.
bool makeTexture(stLayerBrush* out, const stLayer& layer, const RectI& rect, float sx, float sy) {
  const QString path = texturePath(layer);
  if (path.isEmpty()) return false;
  if (out->texture.isNull() || out->texturePath != path) {
    out->texture = loadPicture(path);
    if (out->texture.isNull()) return false;
    // Recorded only after a successful load, so a file that failed is tried again on the next
    // build.
    out->texturePath = path;
  }
  QTransform t;
  // Qt applies the last call first: the picture is scaled about its own origin, then moved to
  // rect's corner. A picture 50 wide, stretched to a rect with l = 10 and width 200, scales by 4,
  // so its right edge lands at 50 * 4 + 10 = 210.
  t.translate(rect.l, rect.t);
  if (layer.stretch == 1) {
    t.scale(static_cast<double>(rect.width()) / out->texture.width(),
            static_cast<double>(rect.height()) / out->texture.height());
  } else {
    t.scale(sx, sy);
  }
  out->brush = QBrush(out->texture);
  out->brush.setTransform(t);
  out->kind = kBrushTexture;
  return true;
}

}  // namespace

}  // namespace orvella

void CreateLayerBrush(stLayerBrush* out, const stLayer* layer, const orvella::RectI& rect,
                      const QPainterPath* path, float sx, float sy, QRect paintArea) {
  using namespace orvella;
  if (!out || !layer) return;
  // The picture is kept only for a texture brush of the same file.
  const bool keepPicture = layer->fillType == kBrushTexture && out->texturePath == texturePath(*layer);
  if (!keepPicture) {
    out->texture = QImage();
    out->texturePath.clear();
  }
  out->brush = QBrush();
  if (layer->fillType == kBrushGradient) {
    makeGradient(out, *layer, rect, path, paintArea);
    return;
  }
  // A failed load falls through to the solid brush, so kind tells what was built, not what the
  // record asked for.
  if (layer->fillType == kBrushTexture && makeTexture(out, *layer, rect, sx, sy)) return;
  out->brush = QBrush(QColor::fromRgba(layer->color));
  out->kind = kBrushSolid;
}
