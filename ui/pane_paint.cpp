/*
 * Draws a frame as four filled strips inside a rectangle.
 */
#include "ui/pane_paint.h"

#include <algorithm>

#include <QPainter>

namespace orvella {

void frameRect(QPainter& painter, const QRect& rect, const QColor& color, int thickness) {
  if (rect.isEmpty() || thickness <= 0) return;
  // Capped at half the shorter side, rounded up: a 5-pixel side limits a thickness of 4 to 3.
  const int t = std::min({thickness, (rect.width() + 1) / 2, (rect.height() + 1) / 2});
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.bottom() - t + 1, rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.top() + t, t, rect.height() - 2 * t), color);
  painter.fillRect(QRect(rect.right() - t + 1, rect.top() + t, t, rect.height() - 2 * t), color);
}

}  // namespace orvella
