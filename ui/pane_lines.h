#pragma once

// The line counts of every page's text for the Outline and Text panes, and where each page's
// block of lines starts. A page keeps its count while its text is the string counted last, so a
// repaint or a scroll counts nothing again; only a page whose text changed is counted anew.

#include <vector>

#include <QString>

#include "project/project_manager.h"

namespace orvella {

// Lines of a page text: its carriage returns plus one, so an empty text takes one line.
int CountTextLines(const QString& text);

class PageLines {
 public:
  // Brings the counts in step with the pages (pages added, removed or edited).
  void sync(const CProjectManager::PageList& pages);
  void clear();

  int pageCount() const { return static_cast<int>(pages_.size()); }
  int totalLines() const { return starts_.empty() ? 0 : starts_.back(); }
  int firstLine(int page) const { return starts_[page]; }
  int lines(int page) const { return starts_[page + 1] - starts_[page]; }
  const QString& text(int page) const { return pages_[page].text; }
  // The page whose block holds `line`; -1 outside every block.
  int pageAtLine(int line) const;

 private:
  struct Entry {
    QString text;  // the text counted, kept shared with the page's own string
    int lines = 1;
  };
  std::vector<Entry> pages_;
  std::vector<int> starts_;  // pages + 1 entries, the last is the total
};

}  // namespace orvella
