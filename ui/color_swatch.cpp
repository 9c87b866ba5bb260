/*
 * Paints two colours one above the other, each with a caption in black or white, whichever suits
 * its brightness. setColors stores the pair and schedules a repaint; paintEvent derives everything
 * else from the widget's size, with swatchRect leaving a four-pixel margin in which the frame is
 * drawn.
 */
#include "ui/color_swatch.h"

#include <cmath>

#include <QPainter>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace {

QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// A label readable on its colour.
QColor labelOn(const QColor& c) {
  // The weights add up to 1000, so the threshold is a brightness of 128 out of 255. Pure green
  // gives 149685 and a black label, pure red 76245 and a white one.
  return c.red() * 299 + c.green() * 587 + c.blue() * 114 > 128000 ? Qt::black : Qt::white;
}

}  // namespace

ColorSwatch::ColorSwatch(bool frame3d, QWidget* parent) : QWidget(parent), frame3d_(frame3d) {}

void ColorSwatch::setColors(uint32_t newColor, uint32_t oldColor) {
  new_ = newColor & 0xFFFFFF;
  old_ = oldColor & 0xFFFFFF;
  update();
}

QRect ColorSwatch::swatchRect() const { return rect().adjusted(4, 4, -4, -4); }

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = swatchRect();
  QRect upper = area;
  // QRect's bottom is inclusive, hence the -1. With an odd height the lower half gets the extra
  // row: 81 rows split into 40 and 41.
  upper.setBottom(area.top() + area.height() / 2 - 1);
  QRect lower = area;
  lower.setTop(upper.bottom() + 1);
  const QColor fresh = fromColorref(new_);
  const QColor old = fromColorref(old_);
  p.fillRect(upper, fresh);
  p.fillRect(lower, old);
  p.setPen(labelOn(fresh));
  p.drawText(upper, Qt::AlignCenter | Qt::TextSingleLine, orvella::loadString(orvella::kStrNew));
  p.setPen(labelOn(old));
  p.drawText(lower, Qt::AlignCenter | Qt::TextSingleLine, orvella::loadString(orvella::kStrOld));

  const QPalette& pal = palette();
  auto edges = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  if (frame3d_) {
    // Light above and dark below makes the outer edge look raised; the next call reverses this for
    // a sunken inner edge, drawn over the outermost pixels of the fill.
    edges(area.adjusted(-3, -3, 3, 3), pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    edges(area, pal.color(QPalette::Dark), pal.color(QPalette::Light));
  } else {
    p.setPen(pal.color(QPalette::WindowText));
    // Puts a one-pixel line just outside the colours, since drawRect reaches one pixel past the
    // rectangle's width and height.
    p.drawRect(area.adjusted(-1, -1, 0, 0));
  }
}
