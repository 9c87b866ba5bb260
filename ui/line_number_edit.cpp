/*
 * Draws line numbers beside a plain text edit and turns clicks on them into line selections. The
 * edit does the reckoning: updateRange derives the range from scroll position, offset and limit,
 * stores it in the margin widget and asks for a repaint. relayout reserves the strip for the
 * margin and ends with updateRange, so it is the call to make when the width or the font changes.
 * Wrapping is off, which lets both classes treat a block as one row of lineHeight.
 */
#include "ui/line_number_edit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace orvella {

CLineNumberStatic::CLineNumberStatic(CLineNumberEdit* edit) : QWidget(edit), edit_(edit) {}

void CLineNumberStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setPen(text_);
  painter.drawLine(width() - 1, 0, width() - 1, height());
  painter.setFont(edit_->font());
  const int h = edit_->lineHeight();
  // first_ is one less than the first number drawn. With top block 4, offset 0, ten rows of height
  // and 100 blocks, first_ is 4 and last_ is 14, so 005 to 014 appear.
  for (int n = first_ + 1, k = 0; n <= last_; ++n, ++k) {
    painter.drawText(QRect(2, topMargin_ + k * h, width() - 4, h), Qt::AlignLeft | Qt::AlignVCenter,
                     CLineNumberEdit::formatNumber(n));
  }
}

void CLineNumberStatic::mousePressEvent(QMouseEvent* event) {
  const int h = edit_->lineHeight();
  if (h <= 0) return;
  // With top margin 4 and line height 16, a click at y 40 gives 36 / 16, cut to 2: the third
  // visible line. The cast cuts towards zero, so a click just above the first line still selects
  // it.
  edit_->SelectLine(static_cast<int>((event->position().y() - topMargin_) / h));
}

CLineNumberEdit::CLineNumberEdit(QWidget* parent) : QPlainTextEdit(parent), margin_(new CLineNumberStatic(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateRange(); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this] { updateRange(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRange(); });
  updateColours();
  relayout();
}

QString CLineNumberEdit::formatNumber(int number) {
  return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// At least 1, because the height is used as a divisor.
int CLineNumberEdit::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int CLineNumberEdit::marginWidth() const {
  // Without a limit the width is that of three digits. The 5 extra pixels cover the 2-pixel insets
  // of paintEvent with one to spare.
  const int widest = limit_ > 0 ? limit_ + offset_ : 999;
  return fontMetrics().horizontalAdvance(formatNumber(widest)) + 5;
}

void CLineNumberEdit::SetLineNumberLimit(int limit) {
  limit_ = std::max(0, limit);
  relayout();
}

void CLineNumberEdit::SetLineNumberStart(int offset) {
  offset_ = offset;
  relayout();
}

void CLineNumberEdit::relayout() {
  const int w = marginWidth();
  // The margin widget lies on the strip this frees beside the viewport, so both must use the same
  // width.
  setViewportMargins(w, 0, 0, 0);
  const QRect inner = contentsRect();
  margin_->setGeometry(inner.left(), inner.top(), w, inner.height());
  margin_->topMargin_ = static_cast<int>(document()->documentMargin());
  margin_->show();
  updateRange();
}

void CLineNumberEdit::updateRange() {
  const QTextBlock top = firstVisibleBlock();
  const int firstLine = top.isValid() ? top.blockNumber() : 0;
  const int first = firstLine + offset_;
  int last = std::min(first + viewport()->height() / lineHeight(), blockCount() + offset_);
  // With limit 20 and offset 100 the numbering stops at 120.
  if (limit_ > 0) last = std::min(last, limit_ + offset_);
  margin_->first_ = first;
  margin_->last_ = last;
  margin_->update();
}

void CLineNumberEdit::SelectLine(int offsetFromTop) {
  const QTextBlock top = firstVisibleBlock();
  const QTextBlock line = document()->findBlockByNumber(top.blockNumber() + offsetFromTop);
  // A click below the last line finds no block and leaves the selection alone.
  if (!line.isValid()) return;
  QTextCursor cursor(line);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CLineNumberEdit::updateColours() {
  if (isEnabled()) {
    margin_->text_ = QColor(0, 0, 0);
    margin_->background_ = QColor(0xFF, 0xFF, 0xF8);
  } else {
    margin_->text_ = palette().color(QPalette::Disabled, QPalette::Text);
    margin_->background_ = palette().color(QPalette::Disabled, QPalette::Button);
  }
  margin_->update();
}

void CLineNumberEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  relayout();
}

void CLineNumberEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) updateColours();
  // A new font changes both the margin width and the row height, so a repaint alone would not do.
  if (event->type() == QEvent::FontChange) relayout();
}

}  // namespace orvella
