#include "ui/pane_menu.h"

#include <QMenu>

#include "objects/command_ids.h"
#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

void add(QMenu& menu, int caption, int command) {
  QAction* action = menu.addAction(loadString(caption));
  action->setData(command);
}

}  // namespace

void fillPageMenu(QMenu& menu, bool pageHit) {
  if (pageHit) {
    // Captions of their own: the commands' captions name objects.
    add(menu, kStrCutPage, kCmdCut);
    add(menu, kStrCopyPage, kCmdCopy);
    add(menu, kStrPastePage, kCmdPaste);
    menu.addSeparator();
  }
  add(menu, kCmdInsertPage, kCmdInsertPage);
  if (pageHit) add(menu, kCmdDeletePage, kCmdDeletePage);
}

}  // namespace orvella
