/*
 * Shows a gradient as a bar with draggable markers and turns mouse and key input into edits and
 * notifications. Input changes selected_ or the gradient, render redraws the whole back buffer
 * from those two, and paintEvent only copies the buffer to the screen. A change must therefore be
 * rendered before update can show it. A selection of 0 or more is a middle peg; the end pegs and
 * no selection have codes of their own. New pegs are only requested from the owner, while moves
 * and removals are done here first and then reported.
 */
#include "ui/gradient_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

using namespace orvella;

namespace {

constexpr int kBand = 19;              // marker band beside the bar, each shown side
constexpr int kMarkerStep = 11;        // an outer marker row lies this much further out
constexpr int kCrowded = 10;           // pegs this close share a run of alternating rows
constexpr int kSnapBack = 200;         // a drag this far across the bar puts the peg back
constexpr float kKeyStep = 0.025f;
constexpr float kPageStep = 0.1f;
const QColor kEraseColour(0xC0, 0xDB, 0xFF);  // COLORREF 0xFFDBC0

QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

}  // namespace

CGradientCtrl::CGradientCtrl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName(QStringLiteral("601"));
}

void CGradientCtrl::Refresh() {
  render();
  update();
}

// The index is stored as given; the render inside Refresh turns one past the last middle peg into
// kPegNone.
int CGradientCtrl::SetSelIndex(int index) {
  const int previous = selected_;
  selected_ = index;
  Refresh();
  return previous;
}

void CGradientCtrl::ShowPegSide(bool top, bool show) {
  (top ? showTop_ : showBottom_) = show;
  Refresh();
}

// At width 320 the position 0.5 gives 4 + 155 = 159. Marker tips are drawn one pixel further
// right, at 160, because the bar's first colour column is x = 5.
int CGradientCtrl::PosToPixel(float pos) const {
  return 4 + static_cast<int>(static_cast<float>(width() - 10) * pos);
}

// Not the exact inverse of PosToPixel: at width 320 the span is 311, so x = 160 gives about 0.498.
// Points beyond the bar clamp to 0 or 1, and a width of 9 or less gives 0 instead of dividing by
// zero.
float CGradientCtrl::PixelToPos(int x) const {
  const int span = width() - 9;
  if (span <= 0) return 0.0f;
  return std::clamp(static_cast<float>(x - 5) / static_cast<float>(span), 0.0f, 1.0f);
}

// Both corners belong to the rectangle. With only the top side shown and a height of 70, the frame
// covers rows 23 to 65.
QRect CGradientCtrl::BarFrame() const {
  const int top = showTop_ ? 4 + kBand : 4;
  const int bottom = showBottom_ ? height() - 4 - kBand : height() - 4;
  return QRect(QPoint(4, top), QPoint(width() - 5, bottom - 1));
}

// Each peg is compared with the one before it, not with the first of its run, which relies on the
// pegs being sorted. Markers at pixels 100, 108, 116 and 140 get levels 0, 1, 0, 0: the gap of 24
// starts a new run.
std::vector<int> CGradientCtrl::PegLevels() const {
  std::vector<int> levels(gradient_.GetPegCount());
  int run = 0;
  int last = 0;
  for (int i = 0; i < gradient_.GetPegCount(); ++i) {
    const int p = PosToPixel(gradient_.GetPeg(i).position);
    run = i > 0 && p - last <= kCrowded ? run + 1 : 0;
    levels[i] = run % 2;
    last = p;
  }
  return levels;
}

QPolygon CGradientCtrl::marker(int index, int level, bool top) const {
  const int p = PosToPixel(gradient_.GetPeg(index).position);
  if (top) {
    const int y = 22 - kMarkerStep * level;
    return QPolygon({QPoint(p + 1, y), QPoint(p - 3, y - 9), QPoint(p + 5, y - 9)});
  }
  const int y = height() - 24 + kMarkerStep * level;
  return QPolygon({QPoint(p + 1, y + 1), QPoint(p - 3, y + 10), QPoint(p + 5, y + 10)});
}

// The triangle covers 9 columns and 10 rows, and the rectangle adds one column on the right. Both
// hit testing and partial repaints use it, so it must cover all that is drawn for a marker.
QRect CGradientCtrl::MarkerRect(int index, bool top) const {
  if (index < 0 || index >= gradient_.GetPegCount() || !(top ? showTop_ : showBottom_)) return {};
  const QPolygon m = marker(index, PegLevels()[index], top);
  return QRect(m.boundingRect().topLeft(), QSize(10, 10));
}

QRect CGradientCtrl::EndSquare(bool end, bool top) const {
  const int x = end ? width() - 11 : 4;
  const int y = top ? 8 : height() - 15;
  return QRect(x, y, 7, 7);
}

QSize CGradientCtrl::sizeHint() const { return QSize(320, 4 + 2 * kBand + 24 + 4); }
QSize CGradientCtrl::minimumSizeHint() const { return QSize(60, 4 + 2 * kBand + 11 + 4); }

void CGradientCtrl::send(int code, int index) {
  emit gradientNotify(code, gradient_.GetPeg(index), index);
}

void CGradientCtrl::sendChanged() { emit gradientNotify(kChanged, CPeg(), kPegNone); }

int CGradientCtrl::markerAt(QPoint p) const {
  for (int i = 0; i < gradient_.GetPegCount(); ++i) {
    if (MarkerRect(i, false).contains(p) || MarkerRect(i, true).contains(p)) return i;
  }
  return kPegNone;
}

// A middle peg near 0 or 1 has a marker that overlaps the end square: at position 0 its top marker
// covers rows 13 to 22 and the square rows 8 to 14. The squares are tested last so that the end
// peg stays reachable.
int CGradientCtrl::hitTest(QPoint p) const {
  int hit = markerAt(p);
  for (bool top : {true, false}) {
    if (!(top ? showTop_ : showBottom_)) continue;
    if (EndSquare(false, top).contains(p)) hit = kPegStart;
    if (EndSquare(true, top).contains(p)) hit = kPegEnd;
  }
  return hit;
}

bool CGradientCtrl::event(QEvent* e) {
  // The bar keeps Tab for stepping through its pegs, so focus stays on it.
  if (e->type() == QEvent::KeyPress) {
    // QWidget::event would use these keys to move the focus before keyPressEvent saw them. Both
    // step forward, Backtab included.
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      tabToNext();
      return true;
    }
  }
  return QWidget::event(e);
}

void CGradientCtrl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  pressPoint_ = e->position().toPoint();
  dragging_ = true;
  selected_ = hitTest(pressPoint_);
  Refresh();
  send(kSelChange, selected_);
}

void CGradientCtrl::mouseMoveEvent(QMouseEvent* e) {
  // End pegs stay where they are, so only a middle peg follows the mouse.
  if (!dragging_ || !(e->buttons() & Qt::LeftButton) || selected_ < 0) return;
  const QPoint p = e->position().toPoint();
  const int x = std::abs(p.y() - pressPoint_.y()) > kSnapBack ? pressPoint_.x() : p.x();
  movePeg(PixelToPos(x));
  send(kPegMoving, selected_);
  sendChanged();
}

// A plain click also ends in kPegMoved and kChanged, even on an end square, so the owner can't
// take them as proof of a new position.
void CGradientCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = false;
  if (selected_ == kPegNone) return;
  Refresh();
  send(kPegMoved, selected_);
  sendChanged();
}

void CGradientCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  int hit = markerAt(p);
  // The squares count at their top-side places only, whichever sides show markers.
  if (EndSquare(false, true).contains(p)) hit = kPegStart;
  if (EndSquare(true, true).contains(p)) hit = kPegEnd;
  if (hit != kPegNone) {
    selected_ = hit;
    Refresh();
    send(kEditPeg, hit);
    return;
  }
  // The control adds no peg itself. The request carries the colour the gradient already has at
  // that place, for the owner to act on.
  CPeg request;
  request.position = PixelToPos(p.x());
  request.colour = gradient_.ColourAt(request.position);
  emit gradientNotify(kCreatePeg, request, kPegNone);
}

void CGradientCtrl::keyPressEvent(QKeyEvent* e) {
  const bool middle = selected_ >= 0 && selected_ < gradient_.GetPegCount();
  // Read before the selection is checked, so with nothing selected it comes from a default CPeg
  // and must not be used. Steps past either end are clamped in SetPeg: 0.99 + 0.025 becomes 1.
  const float pos = gradient_.GetPeg(selected_).position;
  switch (e->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (middle) removeSelected();
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
      if (middle) keyMove(pos - kKeyStep);
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (middle) keyMove(pos + kKeyStep);
      break;
    case Qt::Key_PageUp:
      if (middle) keyMove(pos - kPageStep);
      break;
    case Qt::Key_PageDown:
      if (middle) keyMove(pos + kPageStep);
      break;
    case Qt::Key_Home:
      if (middle) keyMove(0.0f);
      break;
    case Qt::Key_End:
      if (middle) keyMove(1.0f);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (selected_ != kPegNone) send(kEditPeg, selected_);
      break;
    case Qt::Key_Insert:
      if (selected_ != kPegNone) {
        CPeg request;
        request.position = pos;
        request.colour = gradient_.ColourAt(pos);
        emit gradientNotify(kCreatePeg, request, kPegNone);
      }
      break;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  e->accept();
}

// Needs a middle peg selected. The old marker area is taken first, because it can't be worked out
// after the move, and it spans all markers since neighbours may change rows. SetPeg returns the
// index after sorting: with pegs at 0.2 and 0.5, moving peg 0 to 0.6 makes it peg 1, and the
// notifications that follow must carry that.
void CGradientCtrl::movePeg(float pos) {
  const QRegion before = markersRegion();
  const CPeg peg = gradient_.GetPeg(selected_);
  selected_ = gradient_.SetPeg(selected_, peg.colour, pos);
  refreshBar(before);
}

void CGradientCtrl::keyMove(float pos) {
  movePeg(pos);
  send(kPegMoved, selected_);
  sendChanged();
}

void CGradientCtrl::tabToNext() {
  const int count = gradient_.GetPegCount();
  if (selected_ == kPegStart) {
    selected_ = count > 0 ? 0 : kPegEnd;
  } else if (selected_ >= 0 && selected_ + 1 < count) {
    ++selected_;
  } else if (selected_ >= 0) {
    selected_ = kPegEnd;
  } else {
    selected_ = kPegStart;  // from the end or from no selection
  }
  Refresh();
  // The owner shows the selected stop's values, so it hears of every selection change.
  send(kSelChange, selected_);
}

// The peg is copied before it goes, because kPegRemoved reports it with its former index. Removing
// peg 2 selects peg 1; removing peg 0 selects the start peg.
void CGradientCtrl::removeSelected() {
  const int index = selected_;
  const CPeg removed = gradient_.GetPeg(index);
  gradient_.RemovePeg(index);
  selected_ = index > 0 ? index - 1 : kPegStart;
  Refresh();
  emit gradientNotify(kPegRemoved, removed, index);
  send(kSelChange, selected_);
  sendChanged();
}

QRegion CGradientCtrl::markersRegion() const {
  QRegion region;
  for (int i = 0; i < gradient_.GetPegCount(); ++i) {
    for (bool top : {true, false}) region += MarkerRect(i, top);
  }
  return region;
}

void CGradientCtrl::refreshBar(const QRegion& before) {
  render();
  update(before + markersRegion() + BarFrame());
}

void CGradientCtrl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  render();
}

void CGradientCtrl::paintEvent(QPaintEvent* e) {
  if (buffer_.size() != size()) render();
  QPainter p(this);
  p.setClipRegion(e->region());
  p.drawImage(0, 0, buffer_);
}

void CGradientCtrl::render() {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) {
    buffer_ = QImage();
    return;
  }
  if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_RGB32);
  buffer_.fill(kEraseColour);
  // The owner can remove pegs through GetGradient, which may leave the selection past the end.
  // Clearing it here keeps the levels lookup below in range.
  if (selected_ >= gradient_.GetPegCount()) selected_ = kPegNone;

  const QRect frame = BarFrame();
  const int columns = w - 10;
  // The bar needs some height and at least one column.
  if (h >= 11 && columns > 0 && frame.height() > 2) {
    // One colour per pixel column, already in the layout of Format_RGB32, so it is copied straight
    // into each row inside the frame.
    const std::vector<uint32_t> table = gradient_.ColourTable(columns);
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(buffer_.scanLine(y));
      for (int k = 0; k < columns; ++k) row[5 + k] = table[k];
    }
  }

  QPainter p(&buffer_);
  const QColor text = palette().color(QPalette::WindowText);
  const std::vector<int> levels = PegLevels();
  for (bool top : {true, false}) {
    if (!(top ? showTop_ : showBottom_)) continue;
    for (bool end : {false, true}) {
      const QRect square = EndSquare(end, top);
      p.fillRect(square, fromColorref(gradient_.GetPeg(end ? kPegEnd : kPegStart).colour));
      p.setPen(text);
      p.setBrush(Qt::NoBrush);
      p.drawRect(square.adjusted(0, 0, -1, -1));
    }
    for (int i = 0; i < gradient_.GetPegCount(); ++i) {
      const QPolygon m = marker(i, levels[i], top);
      p.setPen(Qt::NoPen);
      p.setBrush(fromColorref(gradient_.GetPeg(i).colour));
      p.drawPolygon(m);
      p.setPen(text);
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(m);
    }
  }

  // The selection in inverted pixels, so it shows on any colour.
  if (selected_ != kPegNone) {
    // This mode flips the pixels already there, whatever the pen's colour. It is reset afterwards,
    // or the frame below would be inverted too.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    for (bool top : {true, false}) {
      if (!(top ? showTop_ : showBottom_)) continue;
      if (selected_ == kPegStart || selected_ == kPegEnd) {
        p.drawRect(EndSquare(selected_ == kPegEnd, top).adjusted(1, 1, -2, -2));
      } else if (selected_ >= 0) {
        const int x = PosToPixel(gradient_.GetPeg(selected_).position);
        const int level = levels[selected_];
        if (top) {
          const int y = 22 - kMarkerStep * level;
          p.drawPolygon(QPolygon({QPoint(x + 1, y - 2), QPoint(x - 1, y - 7), QPoint(x + 3, y - 7)}));
        } else {
          const int y = h - 24 + kMarkerStep * level;
          p.drawPolygon(QPolygon({QPoint(x + 1, y + 3), QPoint(x - 1, y + 8), QPoint(x + 3, y + 8)}));
        }
      }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

  p.setPen(text);
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame.adjusted(0, 0, -1, -1));
}

