/*
 * Paints and hit-tests page blocks on one mapping: line n starts at origin + n * kPaneLineHeight.
 * PageLines supplies each block's position and line count, and the text is split at carriage
 * returns while drawing.
 */
#include "ui/pane_text_blocks.h"

#include <QPainter>

#include "ui/pane_layout.h"
#include "ui/pane_lines.h"
#include "ui/pane_paint.h"

namespace orvella {

namespace {

// Rounds down for negative values too, for a positive b: -1 over 18 gives -1, where plain division
// gives 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void paintTextBlocks(QPainter& painter, const PageLines& lines, const TextBlockStyle& style,
                     int origin, int width, int clipTop, int clipBottom,
                     const std::function<QColor(int page)>& band) {
  const int first = std::max(floorDiv(clipTop - origin, kPaneLineHeight), 0);
  int page = lines.pageAtLine(first);
  if (page < 0) return;
  const QFontMetrics metrics = painter.fontMetrics();
  const int textRight = width - 5;
  for (; page < lines.pageCount(); ++page) {
    const int top = origin + lines.firstLine(page) * kPaneLineHeight;
    if (top >= clipBottom) break;
    const int count = lines.lines(page);
    const QColor color = band(page);
    if (color.isValid()) {
      const QRect bands(style.bandLeft, top, textRight - style.bandLeft, count * kPaneLineHeight);
      painter.fillRect(bands, color);
      frameRect(painter, bands, Qt::black);
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, top, style.numberRight, kPaneLineHeight),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(page + 1));
    const QString& text = lines.text(page);
    qsizetype start = 0;
    for (int line = 0; line < count; ++line) {
      qsizetype end = text.indexOf(QChar(13), start);
      // The last line has no terminator. Should the count exceed the text's lines, start lies past
      // the end and nothing more is drawn.
      if (end < 0) end = text.size();
      const int y = top + line * kPaneLineHeight;
      if (y >= clipBottom) break;
      // Lines above the clip are not drawn but still move start forward, or the later lines would
      // show the wrong text.
      if (y + kPaneLineHeight > clipTop && end > start) {
        const QRect place(style.textLeft, y, textRight - style.textLeft, kPaneLineHeight);
        const QString shown = metrics.elidedText(text.mid(start, end - start), Qt::ElideRight, place.width());
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
      }
      start = end + 1;
    }
  }
}

int textBlockAt(const PageLines& lines, int origin, int y) {
  // Tested before dividing, since -1 / 18 is 0 and would report the first page.
  if (y < origin) return -1;
  return lines.pageAtLine((y - origin) / kPaneLineHeight);
}

}  // namespace orvella
