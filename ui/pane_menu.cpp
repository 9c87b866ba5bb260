#include "ui/pane_menu.h"

#include <QMenu>

#include "objects/command_ids.h"
#include "platform/strings.h"

namespace orvella {

namespace {

// Captions of the menu's page entries (the commands' own captions name objects).
constexpr int kStrCutPage = 13901;
constexpr int kStrCopyPage = 13902;
constexpr int kStrPastePage = 13903;

void add(QMenu& menu, int caption, int command) {
  QAction* action = menu.addAction(loadString(caption));
  action->setData(command);
}

}  // namespace

void fillPageMenu(QMenu& menu, bool pageHit) {
  if (pageHit) {
    add(menu, kStrCutPage, kCmdCut);
    add(menu, kStrCopyPage, kCmdCopy);
    add(menu, kStrPastePage, kCmdPaste);
    menu.addSeparator();
  }
  add(menu, kCmdInsertPage, kCmdInsertPage);
  if (pageHit) add(menu, kCmdDeletePage, kCmdDeletePage);
}

}  // namespace orvella
