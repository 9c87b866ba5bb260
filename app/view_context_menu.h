#pragma once

// The view's context menus: one for a selection of objects, one for the page without a
// selection. Which entries show depends on what is selected; whether each is enabled is the
// command's own state, asked through the router like every other command.

#include <vector>

class QMenu;
class QWidget;

namespace orvella {

class CommandRouter;

inline constexpr int kMenuSeparator = 0;

// What decides the entries.
struct ContextMenuFacts {
  bool hasSelection = false;
  int selectedCount = 0;
  bool singleUnrotatedText = false;
  bool singleGroup = false;
  bool singleTimer = false;
  bool singleAnimation = false;
  bool playPanesOpen = false;  // both play panes
};

// The command ids in menu order, kMenuSeparator between groups; no separator leads, trails or
// repeats.
std::vector<int> contextMenuCommands(const ContextMenuFacts& facts);

// A menu of those commands: captions from the command table, states from the router, a chosen
// entry runs through the router.
QMenu* buildContextMenu(const std::vector<int>& commands, CommandRouter& router, QWidget* parent);

}  // namespace orvella
