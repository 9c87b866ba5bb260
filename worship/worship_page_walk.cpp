/*
 * Works out which line of which schedule item a page step back or forward lands on; schedule and
 * settings are only read. An item counts as song sections, a reading with marked parts, or plain
 * lines, and the step is first tried inside the current item by the rule for that shape. Once the
 * item is used up, a backward step lands on the last page of the item before, and a forward step
 * plays the following item from its start.
 */
#include "worship/worship_page_walk.h"

#include <algorithm>

#include "records/worship_records.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {

bool hasSections(const WorshipDef& item) {
  return (item.kind == kWorshipHymn || item.kind == kWorshipGospel) && item.markerCount > 0;
}
bool isMarkedReading(const WorshipDef& item) { return item.kind == kWorshipReading && item.markerCount > 0; }
int markerCount(const WorshipDef& item) { return std::clamp(item.markerCount, 0, kMaxWorshipMarkers); }
int readingLines(const stWorshipSettings& settings) {
  return std::max(1, settings.styles[kWorshipReading].linesPerPage);
}
int markerEqualTo(const WorshipDef& item, int line) {
  for (int k = 0; k < markerCount(item); ++k) {
    if (item.markers[k] == line) return k;
  }
  return -1;
}

}  // namespace

// An unmarked reading has a fixed page of two lines. Elsewhere the style's count is raised to 1,
// so that divisions and remainders by it stay defined.
int worshipLinesPerPage(const stWorshipSettings& settings, const WorshipDef& item) {
  if (item.kind == kWorshipReading && item.markerCount == 0) return 2;
  return std::max(1, settings.styles[worshipStyleIndex(settings, item.kind)].linesPerPage);
}

int worshipSectionOfLine(const WorshipDef& item, int line) {
  int s = 0;
  for (int k = 0; k < markerCount(item); ++k) {
    if (item.markers[k] <= line) s = k;
  }
  return s;
}

int lastWorshipPageLine(const stWorshipSettings& settings, const WorshipDef& item) {
  const int m = markerCount(item);
  if (hasSections(item)) {
    const int L = worshipLinesPerPage(settings, item);
    const int c = std::max(0, item.markerValues[m - 1]);
    const int first = item.markers[m - 1];
    return c % L > 0 ? first + c - c % L : std::max(first + c - L, 0);
  }
  if (isMarkedReading(item)) {
    // In a reading the marker values are roles, not line counts. Value 2 on the last part starts
    // the last page right there; otherwise it starts as many parts back as the style shows.
    if (item.markerValues[m - 1] == 2) return item.markers[m - 1];
    return item.markers[std::max(m - readingLines(settings), 0)];
  }
  const int L = worshipLinesPerPage(settings, item);
  const int n = std::max(0, item.lineCount);
  const int q = n / L;
  return n % L > 0 ? q * L : std::max((q - 1) * L, 0);
}

std::optional<WorshipPageTarget> previousWorshipPage(const Schedule& schedule, const stWorshipSettings& settings,
                                                     int item, int line) {
  const int count = static_cast<int>(schedule.size());
  if (count == 0) return std::nullopt;
  if (item >= 0 && item < count) {
    const WorshipDef& it = *schedule[static_cast<size_t>(item)];
    const int L = worshipLinesPerPage(settings, it);
    if (hasSections(it)) {
      const int s = worshipSectionOfLine(it, line);
      if (line > it.markers[s]) return WorshipPageTarget{item, std::max(line - L, it.markers[s])};
      const int t = s - 1;
      if (t >= 0) {
        const int c = std::max(0, it.markerValues[t]);
        const int start = c % L > 0 ? it.markers[t] + c - c % L : std::max(it.markers[t] + c - L, 0);
        return WorshipPageTarget{item, start};
      }
    } else if (isMarkedReading(it)) {
      const int k = markerEqualTo(it, line);
      if (k < 0) return WorshipPageTarget{item, it.markers[0]};
      if (k > 0) return WorshipPageTarget{item, it.markers[std::max(k - readingLines(settings), 0)]};
    } else if (line - L >= 0) {
      return WorshipPageTarget{item, line - L};
    }
  }
  const int previous = std::min(item, count) - 1;
  if (previous < 0) return std::nullopt;
  return WorshipPageTarget{previous, lastWorshipPageLine(settings, *schedule[static_cast<size_t>(previous)]), false,
                           true};
}

std::optional<WorshipPageTarget> nextWorshipPage(const Schedule& schedule, const stWorshipSettings& settings,
                                                 int item, int line) {
  const int count = static_cast<int>(schedule.size());
  if (item < 0 || item >= count) return std::nullopt;
  const WorshipDef& it = *schedule[static_cast<size_t>(item)];
  const int L = worshipLinesPerPage(settings, it);
  std::optional<int> target;
  if (hasSections(it)) {
    int next = line;
    for (int step = 0; step < L; ++step) {
      ++next;
      if (next >= it.lineCount) break;
      if (markerEqualTo(it, next) >= 0) break;
    }
    if (next < it.lineCount) target = next;
  } else if (isMarkedReading(it)) {
    const int k = markerEqualTo(it, line);
    const int R = readingLines(settings);
    if (k >= 0 && k + R < markerCount(it)) target = it.markers[k + R];
  } else if (line + L < it.lineCount) {
    target = line + L;
  }
  if (target) return WorshipPageTarget{item, *target};
  if (item + 1 < count) return WorshipPageTarget{item + 1, 0, true, true};
  return std::nullopt;
}

}  // namespace orvella
