#include "worship/worship_insert.h"

#include "render/text_layout.h"
#include "worship/worship_def.h"
#include "worship/worship_layout.h"
#include "worship/worship_playout.h"

namespace orvella {

WorshipProjectPage BuildWorshipPage(const WorshipDef& item, const stWorshipSettings& settings, int firstLine,
                                    int pageWidth, CharMetricsSource& metrics) {
  WorshipProjectPage page;
  page.firstLine = firstLine;
  const int s = worshipStyleIndex(settings, item.kind);
  const stWorshipStyle& style = settings.styles[s];
  // The reference mode is always the kind's own, whatever the kind's style flag says.
  const int kindStyle = item.kind >= 0 && item.kind < kWorshipKindCount ? item.kind : s;
  if (settings.styles[kindStyle].referenceMode > 0 && firstLine == 0)
    WorshipPlayout::AppendVerseReference(settings.styles[kindStyle].referenceMode, &item, &page.chars);
  page.nextLine = WorshipPlayout::collectPageLines(settings, item, s, firstLine, &page.chars);
  // A line never holds more than its own characters: a page ends on no line break.
  if (!page.chars.empty() && (page.chars.back().code & 0xFFFF) == 0x0D) page.chars.pop_back();
  for (stCharAttr& ch : page.chars) metrics.measure(&ch);

  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds{};
  LayoutTextLines(&positions, &lines, style.x, style.y, &bounds, page.chars, 1.0f, 1.0f);
  const int width = bounds.r - bounds.l;
  const double x = width < pageWidth ? style.x + (pageWidth - width) * 0.5 : style.x;
  page.anchor = QPointF(x, 2.0 * style.y - bounds.b);
  return page;
}

std::vector<WorshipProjectPage> worshipProjectPages(const WorshipDef& item, const stWorshipSettings& settings,
                                                    int pageWidth, CharMetricsSource& metrics) {
  std::vector<WorshipProjectPage> pages;
  for (int line = 0; line < item.lineCount;) {
    WorshipProjectPage page = BuildWorshipPage(item, settings, line, pageWidth, metrics);
    // Each page takes at least one line, so a damaged table cannot loop.
    if (page.nextLine <= line) break;
    line = page.nextLine;
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace orvella
