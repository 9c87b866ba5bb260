/*
 * Turns a click and its modifier keys into page commands on the host, and returns the index the
 * pane should keep as its selected page. Only a plain click on a different page changes that
 * index.
 */
#include "ui/pane_page_clicks.h"

#include <algorithm>

#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "ui/pane_host.h"

namespace orvella {

int clickPage(PaneHost& host, int selected, int index, Qt::KeyboardModifiers modifiers) {
  // Tested before the modifiers, so Ctrl or Shift on the selected page also just clears the
  // multi-selection.
  if (index == selected) {
    host.runPageCommand(kCmdClearMultiSelection, -1);
    if (host.mode() == kModePlay) host.runPageCommand(kCmdRecue, index);
    return selected;
  }
  if (modifiers & Qt::ControlModifier) {
    // A page that was not multi-selected is added instead.
    if (!host.runPageCommand(kCmdRemoveFromMultiSelection, index))
      host.runPageCommand(kCmdAddToMultiSelection, index);
    return selected;
  }
  if (modifiers & Qt::ShiftModifier) {
    host.runPageCommand(kCmdClearMultiSelection, -1);
    // Without a selected page the range starts at the clicked one.
    const int from = selected < 0 ? index : std::min(index, selected);
    const int to = selected < 0 ? index : std::max(index, selected);
    // With page 2 selected, a Shift click on page 5 adds 3, 4 and 5; the selected page itself is
    // left out.
    for (int i = from; i <= to; ++i)
      if (i != selected) host.runPageCommand(kCmdAddToMultiSelection, i);
    return selected;
  }
  host.runPageCommand(kCmdClearMultiSelection, -1);
  host.runPageCommand(kCmdSelectPage, index);
  return index;
}

int rightClickPage(PaneHost& host, const CProjectManager& project, int selected, int index,
                   Qt::KeyboardModifiers modifiers) {
  if (project.IsPageSelected(index)) return selected;
  return clickPage(host, selected, index, modifiers);
}

}  // namespace orvella
