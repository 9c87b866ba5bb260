/*
 * Builds the view's context menu in two steps. The facts about the selection first become a flat
 * list of command ids, which then becomes a QMenu whose entries take their state from the router
 * and run through it.
 */
#include "app/view_context_menu.h"

#include <QAction>
#include <QMenu>

#include "app/command_router.h"
#include "objects/command_ids.h"
#include "ui/ribbon_icons.h"

namespace orvella {

std::vector<int> contextMenuCommands(const ContextMenuFacts& f) {
  std::vector<int> out;
  // Drops a separator at the start or after another one, so a group may turn out empty. For one
  // plain shape the separators after Paste and before Lock become one.
  auto add = [&out](int id) {
    if (id == kMenuSeparator && (out.empty() || out.back() == kMenuSeparator)) return;
    out.push_back(id);
  };
  if (f.hasSelection) {
    add(kCmdCut);
    add(kCmdCopy);
    add(kCmdPaste);
    add(kMenuSeparator);
    if (f.singleUnrotatedText) {
      add(kCmdSeparateByLine);
      add(kCmdSeparateByCharacter);
      add(kMenuSeparator);
    }
    if (f.selectedCount > 1) add(kCmdGroup);
    if (f.singleGroup) add(kCmdUngroup);
    add(kMenuSeparator);
    add(kCmdLock);
    add(kMenuSeparator);
    add(kCmdObjectBlink);
    add(kCmdPageBlink);
    add(kCmdObjectTyping);
    add(kCmdPageTyping);
    add(kMenuSeparator);
    if (f.singleTimer) add(kCmdTimerProperties);
    if (f.singleAnimation) {
      add(kCmdAnimationProperties);
      if (!f.playPanesOpen) add(kCmdPlayAnimation);
    }
  } else {
    add(kCmdPaste);
    add(kCmdSelectAll);
    add(kMenuSeparator);
    add(kCmdInsertPicture);
    add(kCmdInsertShape);
    add(kCmdInsertBackground);
    add(kCmdBackgroundToAllPages);
    add(kCmdInsertAnimation);
    // Never Insert Timer/Counter here: a timer goes in through the ribbon only.
    add(kMenuSeparator);
    add(kCmdImportText);
    add(kCmdImportPresentation);
    add(kCmdExportPage);
    add(kMenuSeparator);
    add(kCmdPreviousPage);
    add(kCmdNextPage);
  }
  // add() lets at most one separator end the list, as when a selection holds neither a timer nor
  // an animation.
  if (!out.empty() && out.back() == kMenuSeparator) out.pop_back();
  return out;
}

// The parent owns the menu; without one the caller must delete it. The entries keep a reference to
// the router, which must outlive the menu.
QMenu* buildContextMenu(const std::vector<int>& commands, CommandRouter& router, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (int id : commands) {
    if (id == kMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(commandCaption(id));
    // The state is read once, so build a new menu for each showing.
    const CommandState state = router.state(id);
    action->setEnabled(state.enabled);
    if (state.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered, menu, [&router, id] { router.execute(id); });
  }
  return menu;
}

}  // namespace orvella
