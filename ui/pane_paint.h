#pragma once

// Drawing pieces the page-list panes share.

#include <cstdint>

#include <QColor>
#include <QRect>

class QPainter;

namespace orvella {

// A Windows colour value (0x00BBGGRR) as a colour.
inline QColor colorRef(uint32_t value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A frame `thickness` pixels wide along the inside of `rect`.
void frameRect(QPainter& painter, const QRect& rect, const QColor& color, int thickness = 1);

}  // namespace orvella
