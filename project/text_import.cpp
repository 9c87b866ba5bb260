#include "project/text_import.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include <QElapsedTimer>
#include <QPointF>

#include "objects/command_ids.h"
#include "objects/text_object.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "render/text_layout.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

constexpr qint64 kQuietMs = 1000;  // an import done sooner shows no progress

void refuse(int message, qint64 limit, CancellableProgress* progress) {
  if (progress) progress->hide();
  showMessage(message, loadString(message).arg(uiLocale().toString(limit)), MessageKind::Warning,
              Buttons::Ok);
}

int32_t codeOf(const stCharAttr& c) { return c.code & 0xFFFF; }

// The longest line between two breaks of the pages' texts.
size_t longestLine(const std::vector<std::vector<stCharAttr>>& pages) {
  size_t longest = 0;
  for (const std::vector<stCharAttr>& page : pages) {
    size_t start = 0;
    for (size_t i = 0; i <= page.size(); ++i) {
      if (i == page.size() || codeOf(page[i]) == kCr) {
        longest = std::max(longest, i - start);
        start = i + 1;
      }
    }
  }
  return longest;
}

bool isBreakOrSpace(const stCharAttr& c) { return codeOf(c) == kCr || codeOf(c) == u' '; }

// Adds a page after `after` (or at the end) holding one text object with the characters, and
// prepares it once for its text and thumbnail. The new page's index.
int32_t addTextPage(CProjectManager& project, int32_t after, bool append,
                    const std::vector<stCharAttr>& chars, float x, float y) {
  const int32_t at = append ? project.pageCount() - 1 : after;
  CPageManager* page = project.InsertNewPage(at);
  auto text = std::make_unique<CLMXObjectText>(page);
  text->SetCharacters(chars, x, y);
  text->UpdateTextString();
  page->AddObject(std::move(text));
  page->PrepareAllObjects();
  page->UpdatePageText();
  page->RenderThumbnail();
  page->FreeObjectCaches();
  page->SetModified(true);
  const int32_t index = project.indexOf(page);
  project.NotifyPagesChanged(index, index, orvella::PageChange::kPage);
  return index;
}

}  // namespace

QString normalizeImportText(QStringView text) {
  // One pass that gives what the four rules give one after the other: runs of CR and of spaces
  // collapse as they are copied, and a space made from a tab does not join a run, since tabs
  // become spaces only after the runs of spaces were collapsed.
  QString out;
  out.reserve(text.size());
  bool afterSpace = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    if (c == kCr && !out.isEmpty() && out.back() == kCr) continue;
    if (c == u' ' && afterSpace) continue;
    afterSpace = c == u' ';
    out.append(c == u'\t' ? QChar(u' ') : QChar(c));
  }
  return out;
}

bool isMarkedText(QStringView normalized) {
  return normalized.contains(u"//\r");
}

std::vector<QString> splitMarkedText(QStringView normalized) {
  std::vector<QString> pieces;
  QString piece;
  for (qsizetype i = 0; i < normalized.size(); ++i) {
    if (normalized[i] == u'/' && i + 1 < normalized.size() && normalized[i + 1] == u'/') {
      if (!piece.isEmpty()) pieces.push_back(piece);
      piece.clear();
      i += 2;  // the mark and the character after it
      continue;
    }
    piece.append(normalized[i]);
  }
  if (!piece.isEmpty()) pieces.push_back(piece);
  return pieces;
}

std::vector<stCharAttr> importCharacters(QStringView text, const stAttribute& block) {
  // The metrics depend only on the code here (one format for all): measure each code once, so a
  // long text costs one measurement per distinct character.
  std::map<char16_t, stCharAttr> measured;
  std::vector<stCharAttr> chars;
  chars.reserve(static_cast<size_t>(text.size()));
  for (QChar unit : text) {
    auto it = measured.find(unit.unicode());
    if (it == measured.end()) {
      stCharAttr c;
      c.code = unit.unicode();
      c.font = block.font;
      c.font.widthPercent = 100;
      c.font.letterSpacing = 0;
      c.font.leading = 0;
      c.font.shear = 0;
      c.color = block.layerSet.layers[stLayerSet::kFill].color;
      c.blink = 0;
      GetCharMetrics(&c, true);
      it = measured.emplace(unit.unicode(), c).first;
    }
    chars.push_back(it->second);
  }
  return chars;
}

std::vector<std::vector<stCharAttr>> cutLinePages(const std::vector<stCharAttr>& chars,
                                                  int32_t linesPerPage) {
  const int32_t lines = std::clamp(linesPerPage, kMinImportLines, kMaxImportLines);
  std::vector<std::vector<stCharAttr>> pages;
  std::vector<stCharAttr> page;
  int32_t count = 0;
  auto endPage = [&] {
    const bool lone = page.size() == 1 && isBreakOrSpace(page.front());
    if (!page.empty() && !lone) pages.push_back(std::move(page));
    page.clear();
    count = 0;
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const stCharAttr& c = chars[i];
    const bool last = i + 1 == chars.size();
    if (codeOf(c) == kCr) {
      if (++count >= lines) {
        endPage();
        continue;
      }
      if (last) break;
      page.push_back(c);
      continue;
    }
    if (last && isBreakOrSpace(c)) break;
    page.push_back(c);
  }
  endPage();
  return pages;
}

std::vector<std::vector<stCharAttr>> makeImportPages(QStringView normalized, const stAttribute& block,
                                                     const TextImportSettings& settings) {
  std::vector<std::vector<stCharAttr>> pages;
  if (isMarkedText(normalized)) {
    for (const QString& piece : splitMarkedText(normalized)) pages.push_back(importCharacters(piece, block));
    return pages;
  }
  std::vector<stCharAttr> chars = importCharacters(normalized, block);
  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&positions, &lines, settings.x, settings.y, &bounds, chars, 1.0f, 1.0f);
  const int width = static_cast<int>(static_cast<float>(settings.right) - settings.x);
  if (positions.size() > chars.size()) FindLineBreaks(positions, &chars, width);
  return cutLinePages(chars, settings.linesPerPage);
}

bool importPagesWithinLimits(QStringView normalized, const stAttribute& block,
                             const TextImportSettings& settings,
                             std::vector<std::vector<stCharAttr>>* pages,
                             CancellableProgress* progress) {
  pages->clear();
  if (normalized.isEmpty()) return true;
  // Counted before anything is laid out: every record below is bounded by it.
  if (normalized.size() > kMaxImportCharacters) {
    refuse(kMsgTooManyCharacters, kMaxImportCharacters, progress);
    return false;
  }
  // The other limits are on what is made: a long paragraph is wrapped into lines of the page.
  std::vector<std::vector<stCharAttr>> made = makeImportPages(normalized, block, settings);
  if (longestLine(made) > static_cast<size_t>(kMaxImportLineCharacters)) {
    refuse(kMsgLineTooLong, kMaxImportLineCharacters, progress);
    return false;
  }
  if (made.size() > static_cast<size_t>(kMaxImportPages)) {
    refuse(kMsgTooManyPages, kMaxImportPages, progress);
    return false;
  }
  *pages = std::move(made);
  return true;
}

int ImportText(CProjectManager& project, const stAttribute& block,
               const TextImportSettings& settings, CancellableProgress* progress) {
  const QString text = normalizeImportText(settings.text);
  std::vector<std::vector<stCharAttr>> pages;
  if (!importPagesWithinLimits(text, block, settings, &pages, progress) || pages.empty()) return 0;

  const int32_t current = project.currentIndex();
  const bool append = settings.append != 0 || project.pageCount() == 0;
  // New pages move every later page on; a multi-selection of those would name other pages.
  if (!append && !project.multiSelection().empty())
    project.ExecuteCommand(int32_t{0}, kCmdClearMultiSelection);
  int32_t after = std::max(current, 0);
  const int n = static_cast<int>(pages.size());
  QElapsedTimer clock;
  clock.start();
  bool shown = false;
  int made = 0;
  for (std::vector<stCharAttr>& chars : pages) {
    if (progress && !shown && clock.elapsed() > kQuietMs) {
      shown = true;
      progress->setTitle(loadString(kStrImportingText));
      progress->setRange(0, n);
    }
    if (shown) {
      if (progress->cancelled()) break;
      progress->setText(loadString(kStrInserting).arg(made + 1).arg(n));
      progress->setPos(made + 1);
    }
    after = addTextPage(project, after, append, chars, settings.x, settings.y);
    std::vector<stCharAttr>().swap(chars);  // the page holds its own copy now
    ++made;
  }

  // The current page was let go while pages were added; it stays the current one.
  // The pages first, then the page that stays current among them.
  project.NotifyPagesChanged(-1, -1, PageChange::kAll);
  if (project.GetPage(current)) project.ExecuteCommand(current, kCmdSelectPage);
  return made;
}

}  // namespace orvella
