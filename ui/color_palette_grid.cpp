/*
 * Lays a fixed table of COLORREF values out as a grid eight cells wide and turns a click into a
 * signal. Painting and hit testing both take their geometry from cellRect, so a cell is clickable
 * exactly where it is drawn. One marked colour is kept; setColor changes it silently, while a
 * click changes it and then emits colorPicked.
 */
#include "ui/color_palette_grid.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 18;
constexpr int kGap = 4;

// COLORREF keeps red in the low byte: 0x0066FF gives red 255, green 102, blue 0.
QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

}  // namespace

ColorPaletteGrid::ColorPaletteGrid(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

const std::vector<uint32_t>& ColorPaletteGrid::standardColors() {
  // COLORREF 0x00BBGGRR.
  static const std::vector<uint32_t> colors = {
      0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
      0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
      0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
      0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
      0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
  };
  return colors;
}

void ColorPaletteGrid::setColor(uint32_t colorref) {
  // The table entries have a zero top byte, so a colour with anything left there would never match
  // its cell in paintEvent.
  color_ = colorref & 0xFFFFFF;
  update();
}

int ColorPaletteGrid::rows() {
  // Rounds up, so a partly filled last row still counts; the 40 colours here give 5.
  return (static_cast<int>(standardColors().size()) + kColumns - 1) / kColumns;
}

// At 260 by 200 the pitch is min(256 / 8, 196 / 5) = 32, left is 0 and top is 18. Index 10 is row
// 1, column 2, so its cell starts at (68, 54) and is 28 wide.
QRect ColorPaletteGrid::cellRect(int index) const {
  // The cells grow with the widget, square and never below their size in the hint, and the grid
  // is centred in what is left over.
  const int pitch = std::max(kCell + kGap, std::min((width() - kGap) / kColumns, (height() - kGap) / rows()));
  const int left = std::max(0, (width() - (kGap + kColumns * pitch)) / 2);
  const int top = std::max(0, (height() - (kGap + rows() * pitch)) / 2);
  const int row = index / kColumns;
  const int column = index % kColumns;
  return QRect(left + kGap + column * pitch, top + kGap + row * pitch, pitch - kGap, pitch - kGap);
}

QSize ColorPaletteGrid::sizeHint() const {
  return QSize(kGap + kColumns * (kCell + kGap), kGap + rows() * (kCell + kGap));
}

void ColorPaletteGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const std::vector<uint32_t>& colors = standardColors();
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    const QRect r = cellRect(i);
    p.fillRect(r, fromColorref(colors[i]));
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (colors[i] == color_) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 2));
      // The two-pixel outline lies wholly in the gap around the cell, so neighbours painted later
      // do not cover it.
      p.drawRect(r.adjusted(-2, -2, 1, 1));
    }
  }
}

void ColorPaletteGrid::mouseReleaseEvent(QMouseEvent* e) {
  const std::vector<uint32_t>& colors = standardColors();
  for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
    // A release in a gap or margin matches no cell and picks nothing.
    if (cellRect(i).contains(e->position().toPoint())) {
      setColor(colors[i]);
      emit colorPicked(colors[i]);
      return;
    }
  }
}
