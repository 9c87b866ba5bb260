/*
 * Draws outlines into a shared off-screen image and merges just the touched rectangle into the
 * target. The constructor settles the clip, prepares the shared image and starts a painter shifted
 * to target coordinates; each drawing call also widens bounds_. finish ends the painter and
 * combines the part of bounds_ inside the clip. When the setup stops early the painter stays
 * inactive, and the drawing calls do nothing.
 */
#include "render/overlay_dc.h"

#include <cassert>
#include <cmath>

namespace {

QImage& sharedImage() {
  static QImage image;
  return image;
}

bool& instanceAlive() {
  static bool alive = false;
  return alive;
}

}  // namespace

QBufferDC::QBufferDC(QImage* target, QRect clip, uint32_t rasterOperation)
    : target_(target && !target->isNull() ? target : nullptr), rasterOperation_(rasterOperation) {
  if (!target_) return;
  assert(!instanceAlive() && "overlapping QBufferDC instances");
  // Set before the early returns below, because the destructor clears the flag whenever target_ is
  // set.
  instanceAlive() = true;
  clip_ = clip.isEmpty() ? target_->rect() : clip.normalized() & target_->rect();
  if (clip_.isEmpty()) return;

  QImage& shared = sharedImage();
  // Each side grows separately: a 100 x 400 image asked for 300 x 200 becomes 300 x 400.
  if (shared.width() < clip_.width() || shared.height() < clip_.height()) {
    shared = QImage(std::max(shared.width(), clip_.width()),
                    std::max(shared.height(), clip_.height()), QImage::Format_RGB32);
  }
  if (shared.isNull()) {
    clip_ = QRect();
    return;
  }
  painter_.begin(&shared);
  // Shared pixels at (0, 0) stand for the clip's top-left.
  painter_.translate(-clip_.topLeft());
  // Wipes what an earlier instance left in this area; white is the colour that leaves the target
  // unchanged.
  painter_.fillRect(clip_, Qt::white);
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setBrush(Qt::NoBrush);
  painter_.setClipRect(clip_);
}

// finish still reads the shared image, so the flag is released only after it.
QBufferDC::~QBufferDC() {
  finish();
  if (target_) instanceAlive() = false;
}

void QBufferDC::addBounds(const QRectF& shape) {
  const double grow = std::max(1.0, painter_.pen().widthF());
  // Normalizing handles lines drawn leftwards or upwards, and the margin covers the pen and gives
  // flat lines an area. With a pen of width 1, a 30 x 40 rectangle at (10, 20) becomes 33 x 43 at
  // (9, 19).
  const QRectF grown = shape.normalized().adjusted(-grow, -grow, grow + 1, grow + 1);
  bounds_ |= grown.toAlignedRect();
}

void QBufferDC::setPen(const QPen& pen) {
  if (painter_.isActive()) painter_.setPen(pen);
}

void QBufferDC::drawRect(const QRect& rect) {
  if (!painter_.isActive()) return;
  painter_.drawRect(rect);
  addBounds(rect);
}

void QBufferDC::drawLine(const QPoint& from, const QPoint& to) {
  if (!painter_.isActive()) return;
  painter_.drawLine(from, to);
  addBounds(QRectF(from, to));
}

void QBufferDC::drawPolygon(const QPolygon& polygon) {
  if (!painter_.isActive()) return;
  painter_.drawPolygon(polygon);
  addBounds(polygon.boundingRect());
}

void QBufferDC::drawEllipse(const QRect& rect) {
  if (!painter_.isActive()) return;
  painter_.drawEllipse(rect);
  addBounds(rect);
}

void QBufferDC::drawPath(const QPainterPath& path) {
  if (!painter_.isActive()) return;
  painter_.drawPath(path);
  addBounds(path.boundingRect());
}

QRect QBufferDC::finish() {
  if (finished_) return {};
  // Makes the destructor's later call do nothing; a second combine would undo the first.
  finished_ = true;
  if (painter_.isActive()) painter_.end();
  const QRect rect = bounds_ & clip_;
  if (!target_ || rect.isEmpty()) return {};
  QPainter combine(target_);
  if (rasterOperation_ == kNotSourceXorDestination)
    combine.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  else
    combine.setCompositionMode(QPainter::CompositionMode_Source);
  // The source is the same rectangle in shared coordinates: with the clip at (100, 50), a rect at
  // (110, 60) is read from (10, 10).
  combine.drawImage(rect.topLeft(), sharedImage(), rect.translated(-clip_.topLeft()));
  return rect;
}

QSize QBufferDC::sharedSize() { return sharedImage().size(); }
