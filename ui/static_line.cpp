/*
 * Draws a strip of numbered cells and turns a left click into a selection and a signal. Painting
 * and hit testing both take their geometry from cellRect, so a click finds the cell drawn under
 * it. The selection is -1 or a valid cell; shrinking the strip below it clears it.
 */
#include "ui/static_line.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvella {

namespace {
const QColor kBackground(0xCB, 0xDA, 0xEE);
}

CStaticLine::CStaticLine(QWidget* parent, int controlId) : QWidget(parent), id_(controlId) {
  font_.setPixelSize(11);
  font_.setWeight(QFont::DemiBold);
  // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CStaticLine::SetCells(int count, int base, bool pairs) {
  count_ = std::max(0, count);
  base_ = base;
  pairs_ = pairs;
  if (selected_ >= count_) selected_ = -1;
  update();
}

void CStaticLine::SetSelected(int cell) {
  selected_ = (cell >= 0 && cell < count_) ? cell : -1;
  update();
}

QRect CStaticLine::cellRect(int cell) const {
  // No cells: nothing to divide the width by.
  if (count_ <= 0 || cell < 0 || cell >= count_) return {};
  // 11 cells give 6 to a row: 0 to 5 above, 6 to 10 below, the last place empty. At width 200 each
  // is 33 wide, and the 2 pixels left over belong to no cell. A single row still takes only the
  // upper half.
  const int perRow = count_ <= 10 ? count_ : (count_ + 1) / 2;
  const int w = width() / perRow;
  const int h = height() / 2;
  const int row = cell / perRow;
  const int col = cell % perRow;
  return {col * w, row * h, w, h};
}

int CStaticLine::cellAt(QPoint point) const {
  for (int i = 0; i < count_; ++i) {
    if (cellRect(i).contains(point)) return i;
  }
  return -1;
}

QString CStaticLine::cellLabel(int cell) const {
  if (cell < 0 || cell >= count_) return {};
  const int number = cell + 1;
  // With base 20, cell 2 reads "3:23".
  return pairs_ ? QStringLiteral("%1:%2").arg(number).arg(base_ + number) : QString::number(number);
}

void CStaticLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setFont(font_);
  for (int i = 0; i < count_; ++i) {
    const QRect r = cellRect(i);
    painter.setPen(Qt::black);
    painter.setBrush(i == selected_ ? QColor(255, 0, 0) : QColor(255, 255, 255));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, cellLabel(i));
  }
}

void CStaticLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int cell = cellAt(event->position().toPoint());
  if (cell < 0 || cell == selected_) return;
  selected_ = cell;
  update();
  emit restartPlay(id_, cell);
}

}  // namespace orvella
