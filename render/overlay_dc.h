#pragma once

// Rubber-band outlines drawn over the editor's page image so that drawing the same outline a
// second time restores the image exactly. An outline is drawn off screen into one shared
// image filled with white, and on destruction the rectangle actually drawn on is combined into
// the target with destination = NOT (source XOR destination): black outline pixels invert the
// target, white ones leave it as it was.
//
// The shared image lives for the whole run and only grows, so a drag creates nothing per frame.
// Used on the user-interface thread only; instances must not overlap.

#include <cstdint>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRect>

class QBufferDC {
 public:
  // destination = NOT (source XOR destination), the operation the drag loops pass.
  static constexpr uint32_t kNotSourceXorDestination = 0x00990066;

  // Draws over `target` inside `clip` (target coordinates; the target's whole rectangle when
  // empty). A null target draws nothing. Only kNotSourceXorDestination is supported; any other
  // operation copies the drawn rectangle as it is.
  explicit QBufferDC(QImage* target, QRect clip = QRect(),
                     uint32_t rasterOperation = kNotSourceXorDestination);
  QBufferDC(const QBufferDC&) = delete;
  QBufferDC& operator=(const QBufferDC&) = delete;
  // Combines what was drawn into the target (finish, when not called yet).
  ~QBufferDC();

  // Drawing in target coordinates; each call adds its bounds to what is combined.
  void setPen(const QPen& pen);
  void drawRect(const QRect& rect);
  void drawLine(const QPoint& from, const QPoint& to);
  void drawPolygon(const QPolygon& polygon);
  void drawEllipse(const QRect& rect);
  void drawPath(const QPainterPath& path);

  // Combines the drawn rectangle, clipped, into the target once and returns it (empty when
  // nothing was drawn inside the clip), for the view to repaint.
  QRect finish();

  // The shared image's size (tests: it grows and is reused).
  static QSize sharedSize();

 private:
  void addBounds(const QRectF& shape);

  QImage* target_;
  QRect clip_;
  uint32_t rasterOperation_;
  QPainter painter_;
  QRect bounds_;
  bool finished_ = false;
};
