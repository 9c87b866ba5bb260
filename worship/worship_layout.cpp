#include "worship/worship_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>
#include <iterator>

#include <QPointF>

#include "render/rect_i.h"
#include "render/text_layout.h"

namespace orvella {
namespace {

constexpr char16_t kReturn = 0x0D;

// The content as the layout sets it: trimmed, every line end one carriage return.
QString layoutText(const QString& content) {
  QString text = content;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  text.replace(QChar(u'\n'), QChar(kReturn));
  text = text.trimmed();
  text.replace(QStringLiteral("  "), QStringLiteral("\r"));
  return text;
}

stCharAttr characterTemplate(const WorshipSettings& settings, int style) {
  const stWorshipStyle& s = settings.play.styles[style];
  stCharAttr t = blankCharAttr();
  t.font.desc = settings.fonts[style];
  t.font.widthPercent = s.widthPercent;
  t.font.letterSpacing = s.letterSpacing;
  t.font.leading = s.leading;
  t.font.shear = s.shear;
  t.color = s.layerSet.layers[stLayerSet::kFill].color;
  t.blink = 0;
  return t;
}

bool isHymnKind(int32_t kind) { return kind == kWorshipHymn || kind == kWorshipGospel; }

// Sections start at lines of the text that begin with a digit, never at a line the wrap began
// (`wrapped` marks the blanks it made line ends); line counts follow the carriage returns. Past
// the last marker the lines join the last section.
void markSections(WorshipDef* item, const std::vector<bool>& wrapped) {
  int32_t line = 0;
  int32_t count = 0;
  int32_t m = 0;
  item->markers[0] = 0;
  const auto& chars = item->characters;
  for (size_t i = 0; i < chars.size(); ++i) {
    const int32_t code = chars[i].code;
    const bool afterReturn = i > 0 && chars[i - 1].code == kReturn && !wrapped[i - 1];
    if (afterReturn && code >= '0' && code <= '9' && m + 1 < kMaxWorshipMarkers) {
      item->markerValues[m] = count;
      item->markers[++m] = line;
      count = 0;
    }
    if (code == kReturn) {
      ++line;
      ++count;
    }
  }
  item->markerValues[m] = count + 1;
  item->markerCount = m + 1;
}

bool matches(const std::vector<stCharAttr>& chars, int32_t first, std::u16string_view prefix) {
  for (size_t j = 0; j < prefix.size(); ++j)
    if (chars[size_t(first) + j].code != prefix[j]) return false;
  return true;
}

// A speaker's part starts at a line that begins with the role's word, a blank and a colon.
void markSpeakers(WorshipDef* item) {
  struct Prefix {
    std::u16string_view text;
    int32_t role;
  };
  static constexpr Prefix kPrefixes[] = {
      {u"\uC0AC\uD68C ", kRoleLeader}, {u"\uD68C\uC911 ", kRoleCongregation}, {u"\uB2E4\uAC19\uC774 ", kRoleAll}};
  for (int32_t l = 0; l < item->lineCount && item->markerCount < kMaxWorshipMarkers; ++l) {
    const WorshipDef::Line line = item->lineTable[size_t(l)];
    for (const Prefix& p : kPrefixes) {
      const int32_t colon = line.first + int32_t(p.text.size());
      if (colon > line.last || item->characters[size_t(colon)].code != ':') continue;
      if (!matches(item->characters, line.first, p.text)) continue;
      item->markers[item->markerCount] = l;
      item->markerValues[item->markerCount++] = p.role;
      break;
    }
  }
}

// A place where a greedy wrap ends a line: the blank at `at` becomes the line end, or a line end
// goes in before `at` (between two characters of a run too wide for a line).
struct LineBreak {
  size_t at;
  bool inserted;
};

// Where a greedy wrap of the characters from..end (end: the line's carriage return, or the
// text's end) at `width` breaks: at the last blank or allowed place between characters
// (`between`) before the line passes it, so a word wider than `width` with no such place stands
// on a line of its own.
std::vector<LineBreak> greedyBreaks(const std::vector<stCharAttr>& chars, const std::vector<QPointF>& positions,
                                    const std::vector<bool>& between, size_t from, size_t end, double width) {
  std::vector<LineBreak> breaks;
  std::optional<LineBreak> fit;  // the last place the running line may end at
  for (size_t i = from; i <= end; ++i) {
    const bool blank = i < end && chars[i].code == u' ';
    if (i < end && !blank && !between[i]) continue;
    if (fit && positions[i].x() - positions[from].x() > width) {
      breaks.push_back(*fit);
      from = fit->inserted ? fit->at : fit->at + 1;
    }
    if (i < end) fit = LineBreak{i, !blank};
  }
  return breaks;
}

// Every line wider than `width` broken at blanks into as few lines as that width allows, each
// about as wide as the others, so a long line is not left with a word or two below it. A run of
// characters too wide for a line by itself (Chinese has no blanks) breaks between characters too.
// The line ends made are marked in `wrapped`; false when none was.
bool wrapWideLines(WorshipDef* item, const std::vector<QPointF>& positions, double width,
                   CharMetricsSource& metrics, std::vector<bool>* wrapped) {
  std::vector<stCharAttr>& chars = item->characters;
  const size_t n = chars.size();
  if (positions.size() <= n) return false;
  const std::vector<bool> between = breaksInsideWideRuns(positions, chars, width);
  std::vector<size_t> inserts;
  bool broke = false;
  for (size_t start = 0; start < n;) {
    size_t end = start;
    while (end < n && chars[end].code != kReturn) ++end;
    const double lineWidth = positions[end].x() - positions[start].x();
    if (lineWidth > width) {
      const double lines = std::ceil(lineWidth / width);
      std::vector<LineBreak> breaks;
      // The narrowest measure that still needs no more lines than the width itself would.
      for (double measure = lineWidth / lines;; measure = std::min(width, measure + 0.05 * width)) {
        breaks = greedyBreaks(chars, positions, between, start, end, measure);
        if (double(breaks.size() + 1) <= lines || measure >= width) break;
      }
      for (const LineBreak& b : breaks) {
        broke = true;
        if (b.inserted) {
          inserts.push_back(b.at);
          continue;
        }
        chars[b.at].code = kReturn;
        metrics.measure(&chars[b.at]);
        (*wrapped)[b.at] = true;
      }
    }
    start = end + 1;
  }
  insertLineEnds(&chars, inserts, [&](stCharAttr* ch) { metrics.measure(ch); }, wrapped);
  return broke;
}

void layoutLines(WorshipDef* item, const stWorshipStyle& style, const WorshipOutput& output,
                 std::vector<QPointF>* positions) {
  std::vector<TextLine> lines;
  RectI bounds{};
  LayoutTextLines(positions, &lines, style.x, style.y, &bounds, item->characters, output.aspectX,
                  output.aspectY);
  item->lineCount = int32_t(lines.size());
  item->lineHeights.clear();
  item->lineTable.clear();
  item->lineHeights.reserve(lines.size());
  item->lineTable.reserve(lines.size());
  for (const TextLine& line : lines) {
    item->lineHeights.push_back(line.height);
    item->lineTable.push_back({line.first, line.last});
  }
}

}  // namespace

void FontCharMetrics::measure(stCharAttr* ch) {
  FormatKey key;
  std::memcpy(key.data(), &ch->font.desc, key.size());
  auto& codes = formats_[key];
  // The record is packed: its code is copied out, never bound by reference where it lies.
  const int32_t code = ch->code;
  const auto [it, added] = codes.try_emplace(code);
  Metrics& m = it->second;
  if (added) {
    GetCharMetrics(ch, false);
    m = {ch->boxWidth, ch->boxHeight, ch->originX, ch->advance, ch->originY};
    return;
  }
  ch->boxWidth = m.boxWidth;
  ch->boxHeight = m.boxHeight;
  ch->originX = m.originX;
  ch->advance = m.advance;
  ch->originY = m.originY;
}

WorshipLayoutHooks::WorshipLayoutHooks(const WorshipSettings* settings, CharMetricsSource* metrics)
    : settings_(settings), metrics_(metrics) {}

void WorshipLayoutHooks::layoutItem(WorshipDef& item) { LayoutWorshipItem(&item, *settings_, output_, *metrics_); }

uint32_t PreviewPage::itemData() const {
  return (uint32_t(section) & 0xFF) << 24 | (uint32_t(firstLineInSection) & 0xFF) << 16 |
         (uint32_t(firstLine) & 0xFFFF);
}

std::vector<PreviewPage> previewPages(const WorshipDef& item, int32_t linesPerPage) {
  std::vector<PreviewPage> pages;
  if (!isHymnKind(item.kind)) return pages;
  const int32_t perPage = std::max(linesPerPage, 1);
  const int32_t lineCount = std::min<int32_t>(item.lineCount, int32_t(item.lineTable.size()));
  const int32_t sections = std::clamp(item.markerCount, 0, kMaxWorshipMarkers);
  const auto lineText = [&](int32_t l) {
    const WorshipDef::Line line = item.lineTable[size_t(l)];
    QString text;
    for (int32_t c = line.first; c <= line.last; ++c) {
      const int32_t code = item.characters[size_t(c)].code;
      if (code != kReturn) text.append(QChar(char16_t(code)));
    }
    return text;
  };
  int32_t line = 0;
  for (int32_t k = 0; k < sections && line < lineCount; ++k) {
    // The last section takes whatever lines are left.
    const int32_t end = k + 1 == sections ? lineCount : std::min(lineCount, line + std::max(item.markerValues[k], 0));
    for (int32_t first = line; first < end; first += perPage) {
      PreviewPage page{{}, k, first - line, first};
      QStringList lines;
      for (int32_t l = first; l < std::min(end, first + perPage); ++l) lines << lineText(l);
      page.text = lines.join(QStringLiteral("\r\n"));
      while (page.text.startsWith(u'\r') || page.text.startsWith(u'\n')) page.text.remove(0, 1);
      while (page.text.endsWith(u'\r') || page.text.endsWith(u'\n')) page.text.chop(1);
      pages.push_back(std::move(page));
    }
    line = end;
  }
  return pages;
}

SectionStrip sectionStrip(int32_t k, const WorshipDef* item, int32_t lineInSection, bool stripActive) {
  SectionStrip strip;
  if (!item || !isHymnKind(item->kind)) return strip;
  const int32_t sections = std::clamp(item->markerCount, 0, kMaxWorshipMarkers);
  if (k < 0 || k >= sections) return strip;
  strip.shown = true;
  strip.cellCount = item->markerValues[k];
  for (int32_t j = 0; j < k; ++j) strip.base += item->markerValues[j];
  strip.markedCell = stripActive ? lineInSection : -1;
  strip.pairLabels = sections > 1;
  return strip;
}

}  // namespace orvella

using namespace orvella;

void LayoutWorshipItem(WorshipDef* item, const WorshipSettings& settings, const WorshipOutput& output,
                       CharMetricsSource& metrics) {
  clearWorshipLayout(item);

  const QString text = layoutText(item->content);
  if (text.isEmpty()) return;
  const int style = StyleIndex(settings.play, item);
  const stWorshipStyle& s = settings.play.styles[style];
  stCharAttr ch = characterTemplate(settings, style);
  item->characters.reserve(size_t(text.size()));
  for (const QChar c : text) {
    ch.code = c.unicode();
    metrics.measure(&ch);
    item->characters.push_back(ch);
  }

  std::vector<QPointF> positions;
  layoutLines(item, s, output, &positions);
  if (isHymnKind(item->kind)) {
    // A line wider than the output's safe area is wrapped as a Bible verse is, so that no part
    // of it runs off the picture.
    std::vector<bool> wrapped(item->characters.size(), false);
    if (wrapWideLines(item, positions, worshipSafeWidth(output.width), metrics, &wrapped))
      layoutLines(item, s, output, &positions);
    markSections(item, wrapped);
  } else if (item->kind == kWorshipBible || item->kind == kWorshipReading) {
    FindLineBreaks(positions, &item->characters, static_cast<int>(0.67 * output.width));
    layoutLines(item, s, output, &positions);
    if (item->kind == kWorshipReading) markSpeakers(item);
  }
}
