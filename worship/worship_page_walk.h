#pragma once

// Page Up and Page Down in worship mode: which line of which schedule item goes on air next.
// Plain logic over the schedule and the style blocks; the play page carries the result out.

#include <optional>

#include "worship/schedule_file.h"

struct stWorshipSettings;

namespace orvella {

struct WorshipPageTarget {
  int item = -1;
  int line = 0;
  // Play the item from its start (the next item of Page Down) rather than jump to the line.
  bool playFromStart = false;
  // The target is another item than the current one (its row and text are shown).
  bool otherItem = false;
};

// Lines per page of an item's style, at least 1.
int worshipLinesPerPage(const stWorshipSettings& settings, const WorshipDef& item);
// The first line of the item's last page.
int lastWorshipPageLine(const stWorshipSettings& settings, const WorshipDef& item);
// Nothing when there is nowhere to go.
std::optional<WorshipPageTarget> previousWorshipPage(const Schedule& schedule, const stWorshipSettings& settings,
                                                     int item, int line);
std::optional<WorshipPageTarget> nextWorshipPage(const Schedule& schedule, const stWorshipSettings& settings,
                                                 int item, int line);
// The section (marker index) a line of a hymn or gospel item lies in: the marker equal to it,
// else the last below it; 0 when none.
int worshipSectionOfLine(const WorshipDef& item, int line);

}  // namespace orvella
