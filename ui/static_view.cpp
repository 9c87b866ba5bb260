#include "ui/static_view.h"

#include <cstdint>
#include <cstring>

#include <QPainter>

namespace orvella {

CStaticView::CStaticView(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted each time; the erase the toolkit would do first only flickers.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStaticView::SetImageSize(int width, int height) {
  image_ = QImage();
  if (width > 0 && height > 0) {
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(0xFF000000u);
  }
  update();
}

bool CStaticView::SetPixels(const void* pixels, QSize size, qsizetype strideBytes, bool flip) {
  if (image_.isNull() || pixels == nullptr || size != image_.size()) return false;
  const qsizetype row = static_cast<qsizetype>(image_.width()) * 4;
  if (strideBytes < row) return false;
  const auto* src = static_cast<const uchar*>(pixels);
  const int h = image_.height();
  for (int y = 0; y < h; ++y) {
    const int from = flip ? h - 1 - y : y;
    auto* line = reinterpret_cast<uint32_t*>(image_.scanLine(y));
    std::memcpy(line, src + static_cast<qsizetype>(from) * strideBytes, row);
    // The fourth byte is the key, 0 where the page is empty: opaque, the colours show over black.
    for (int x = 0; x < image_.width(); ++x) line[x] |= 0xFF000000u;
  }
  update();
  return true;
}

bool CStaticView::SetPixels(const QImage& image, bool flip) {
  if (image.depth() != 32) return false;
  return SetPixels(image.constBits(), image.size(), image.bytesPerLine(), flip);
}

void CStaticView::Clear() {
  if (!image_.isNull()) image_.fill(0xFF000000u);
  update();
}

void CStaticView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
}

}  // namespace orvella
