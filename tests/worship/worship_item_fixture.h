#pragma once

// A schedule item as the layout leaves it: a kind, a line count and its markers, each a first
// line with its per-marker value (a section's line count, or a reading part's role).

#include <memory>
#include <utility>
#include <vector>

#include "worship/worship_def.h"

namespace orvella::test {

inline std::unique_ptr<WorshipDef> worshipItem(int kind, int lines, std::vector<std::pair<int, int>> markers = {}) {
  auto it = std::make_unique<WorshipDef>();
  ResetWorshipItem(it.get(), 0, 0, kind);
  it->kind = kind;
  it->lineCount = lines;
  it->markerCount = static_cast<int>(markers.size());
  for (size_t k = 0; k < markers.size(); ++k) {
    it->markers[k] = markers[k].first;
    it->markerValues[k] = markers[k].second;
  }
  return it;
}

}  // namespace orvella::test
