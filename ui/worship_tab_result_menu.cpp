#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/worship_tab_panel.h"
#include "ui/worship_user_pages.h"

namespace orvella {

QMenu* WorshipTabPanel::buildResultMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  QAction* add = menu->addAction(loadString(kStrAddToSchedule), this, [this] { AddSelectedToSchedule(); });
  add->setEnabled(view_->selectionModel()->hasSelection());
  if (userPages_) {
    userPages_->addMenuEntries(*menu);
  } else {
    // The same menu on every tab; its user-page entries work only on the gospel tab.
    menu->addAction(loadString(kStrInsertPage))->setEnabled(false);
    menu->addAction(loadString(kStrDeletePage))->setEnabled(false);
  }
  return menu;
}

}  // namespace orvella
