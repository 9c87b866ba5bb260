#include "ui/pane_menu.h"

#include <QMenu>

#include "objects/command_ids.h"
#include "platform/strings.h"
#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

// Captions of the menu's page entries (the commands' own captions name objects).
constexpr int kStrCutPage = 13901;
constexpr int kStrCopyPage = 13902;
constexpr int kStrPastePage = 13903;

void add(QMenu& menu, const QString& caption, int command) {
  QAction* action = menu.addAction(caption);
  action->setData(command);
}

}  // namespace

void fillPageMenu(QMenu& menu, bool pageHit) {
  if (pageHit) {
    add(menu, loadString(kStrCutPage), kCmdCut);
    add(menu, loadString(kStrCopyPage), kCmdCopy);
    add(menu, loadString(kStrPastePage), kCmdPaste);
    menu.addSeparator();
  }
  add(menu, commandCaption(kCmdInsertPage), kCmdInsertPage);
  if (pageHit) add(menu, commandCaption(kCmdDeletePage), kCmdDeletePage);
}

}  // namespace orvella
