#pragma once

// The Outline and Text panes' blocks of 18-pixel text lines, one block per page, numbered in
// their first line.

#include <functional>

#include <QColor>

class QPainter;

namespace orvella {

class PageLines;

struct TextBlockStyle {
  int numberRight = 30;  // the number column ends here
  int textLeft = 40;
  int bandLeft = 35;     // a marked page's bands start here
};

// Draws the lines that fall between `clipTop` and `clipBottom`; line 0 lies at client y
// `origin`. `band` gives a page's band colour, or an invalid colour for an unmarked page.
void paintTextBlocks(QPainter& painter, const PageLines& lines, const TextBlockStyle& style,
                     int origin, int width, int clipTop, int clipBottom,
                     const std::function<QColor(int page)>& band);

// The page under a client y; -1 for none.
int textBlockAt(const PageLines& lines, int origin, int y);

}  // namespace orvella
