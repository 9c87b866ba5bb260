/*
 * Counts the lines of page texts and adds them up into a table of first lines, which pageAtLine
 * searches; sync must run after pages change, or the table is out of date.
 */
#include "ui/pane_lines.h"

#include <algorithm>

namespace orvella {

int CountTextLines(const QString& text) { return static_cast<int>(text.count(QChar(13))) + 1; }

void PageLines::sync(const CProjectManager::PageList& pages) {
  pages_.resize(pages.size());
  starts_.resize(pages.size() + 1);
  int line = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    Entry& entry = pages_[i];
    const QString text = pages[i]->GetPageText();
    // Holding the counted string keeps its storage alive, so a shared one is the same text.
    if (!text.isSharedWith(entry.text) && text != entry.text) entry.lines = CountTextLines(text);
    entry.text = text;
    starts_[i] = line;
    line += entry.lines;
  }
  starts_[pages.size()] = line;
}

void PageLines::clear() {
  pages_.clear();
  starts_.clear();
}

int PageLines::pageAtLine(int line) const {
  if (line < 0 || line >= totalLines()) return -1;
  auto it = std::upper_bound(starts_.begin(), starts_.end(), line);
  return static_cast<int>(it - starts_.begin()) - 1;
}

}  // namespace orvella
