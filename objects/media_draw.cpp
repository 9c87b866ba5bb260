/*
 * Holds, moves, stretches and draws rendered images, and draws the crossed frame for missing
 * media. An OwnedImage is filled through reset, which takes over the pixel buffer; drawing
 * subtracts an offset from its place, so the same image serves different scroll positions.
 * stretchImageWidth swaps in a resized buffer through reset too, which frees the old pixels.
 */
#include "objects/media_draw.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "render/geometry.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"

namespace orvella {

void OwnedImage::reset(const stImage& image) {
  // Passing the buffer already held changes just the place or size; freeing it here would leave
  // image_ pointing at freed pixels.
  if (image_.pixels != image.pixels) freeImagePixels(image_.pixels);
  image_ = image;
}

void OwnedImage::drop() {
  freeImagePixels(image_.pixels);
  image_.pixels = nullptr;
}

RectI OwnedImage::rect() const {
  return {image_.x, image_.y, saturateToInt32(int64_t{image_.x} + image_.width),
          saturateToInt32(int64_t{image_.y} + image_.height)};
}

void OwnedImage::move(int32_t dx, int32_t dy) {
  image_.x = saturateToInt32(int64_t{image_.x} + dx);
  image_.y = saturateToInt32(int64_t{image_.y} + dy);
}

void OwnedImage::drawStraight(QPainter* surface, int32_t offsetX, int32_t offsetY) const {
  if (!hasPixels()) return;
  const RectI r = rect().translated(-offsetX, -offsetY);
  DrawImageBuffer(image_.pixels, surface, r.l, r.t, r.r, r.b, AlphaKind::kStraight);
}

bool stretchImageWidth(OwnedImage* image, int32_t newLeft, int64_t newWidth) {
  const stImage& from = image->get();
  if (!from.pixels || newWidth < 1 || newWidth > kMaxImageSide) {
    image->reset();
    return false;
  }
  const int w = static_cast<int>(newWidth);
  uint32_t* pixels = allocImagePixels(w, from.height);
  if (!pixels || !ResizeImage(pixels, {0, 0, w, from.height}, from.pixels,
                              {0, 0, from.width, from.height}, kResizeHighQuality)) {
    freeImagePixels(pixels);
    image->reset();
    return false;
  }
  // from refers into the image itself, so its y and height are copied into the new stImage before
  // reset overwrites them.
  image->reset(stImage{pixels, newLeft, from.y, w, from.height});
  return true;
}

void drawMissingMedia(QPainter* surface, const RectI& rect) {
  const RectI r = rect.normalized();
  if (!surface || r.isEmpty()) return;
  surface->save();
  surface->setRenderHint(QPainter::Antialiasing, false);
  surface->setBrush(Qt::NoBrush);
  surface->setPen(QPen(QColor::fromRgba(0xFF808080), 1, Qt::DashLine));
  // Half-pixel insets centre the one-pixel pen on whole pixels: edges 10 and 20 give a line from
  // 10.5 to 19.5, covering columns 10 to 19.
  const QRectF box(r.l + 0.5, r.t + 0.5, r.width() - 1.0, r.height() - 1.0);
  surface->drawRect(box);
  surface->drawLine(box.topLeft(), box.bottomRight());
  surface->drawLine(box.topRight(), box.bottomLeft());
  surface->restore();
}

QPointF outputScaleFactors(int outputHeight) {
  float sx = 1, sy = 1;
  PixelAspectForHeight(outputHeight, &sx, &sy);
  return {sx, sy};
}

}  // namespace orvella
