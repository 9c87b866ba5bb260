#include "ui/pane_paint.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

namespace orvella {

void frameRect(QPainter& painter, const QRect& rect, const QColor& color, int thickness) {
  if (rect.isEmpty() || thickness <= 0) return;
  const int t = std::min({thickness, (rect.width() + 1) / 2, (rect.height() + 1) / 2});
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.bottom() - t + 1, rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.top() + t, t, rect.height() - 2 * t), color);
  painter.fillRect(QRect(rect.right() - t + 1, rect.top() + t, t, rect.height() - 2 * t), color);
}

void drawBottomUp(QPainter& painter, const void* pixels, int width, int height, const QRect& target) {
  if (!pixels || width <= 0 || height <= 0 || target.isEmpty()) return;
  // A view over the pixels, no copy: the flip is the painter's transform.
  const QImage image(static_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(target.left(), target.top() + target.height());
  painter.scale(1.0, -1.0);
  painter.drawImage(QRect(0, 0, target.width(), target.height()), image);
  painter.restore();
}

}  // namespace orvella
