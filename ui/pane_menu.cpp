/*
 * Fills the panes' page context menu, storing each entry's command id as its action's data, so the
 * chosen action tells which command to run.
 */
#include "ui/pane_menu.h"

#include <QMenu>

#include "objects/command_ids.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

void add(QMenu& menu, const QString& caption, int command) {
  QAction* action = menu.addAction(caption);
  action->setData(command);
}

}  // namespace

void fillPageMenu(QMenu& menu, bool pageHit) {
  if (pageHit) {
    // Captions of their own: the commands' captions name objects.
    add(menu, loadString(kStrCutPage), kCmdCut);
    add(menu, loadString(kStrCopyPage), kCmdCopy);
    add(menu, loadString(kStrPastePage), kCmdPaste);
    menu.addSeparator();
  }
  add(menu, commandCaption(kCmdInsertPage), kCmdInsertPage);
  // Away from a page, Insert Page is the only entry, with no separator above it.
  if (pageHit) add(menu, commandCaption(kCmdDeletePage), kCmdDeletePage);
}

}  // namespace orvella
