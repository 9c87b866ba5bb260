// The play page's side of the schedule list: its menu, commands and controls, and the ribbon's
// effect commands on the selected items.

#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/main_frame_mode.h"
#include "ui/line_number_edit.h"
#include "ui/static_view.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_commands.h"
#include "ui/worship_schedule_controls.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_tab_panel.h"
#include "ui/worship_text_fields.h"

namespace orvella {

// scheduleList_ must exist before this runs, since the commands and the controls both keep a
// reference to it. The commands are built first because the controls take them by reference too.
void CPropAutoWS::buildScheduleCommands(QWidget* side, QVBoxLayout* column) {
  scheduleCommands_ = new WorshipScheduleCommands(schedule_, *scheduleList_, this);
  ScheduleCommandActions actions;
  // currentPanel() is asked at each call, so the answer follows the tab in front. A tab without a
  // result view or a selection model counts as having nothing selected.
  actions.hasSelectedResults = [this] {
    const QTableView* view = currentPanel()->resultView();
    return view && view->selectionModel() && view->selectionModel()->hasSelection();
  };
  actions.addSelectedResults = [this] { return currentPanel()->AddSelectedToSchedule(); };
  actions.insertToProject = [this] { return InsertSelectedToProject(); };
  // Without a frame there is no mode to ask, and inserting is allowed.
  actions.canInsertToProject = [this] { return !frame_ || frame_->mode() != kModeOutput; };
  actions.itemsRemoved = [this] {
    controller_.itemsRemoved();
    textFields_->clear();
  };
  scheduleCommands_->setActions(std::move(actions));
  connect(scheduleList_, &WorshipScheduleList::menuRequested, this, [this](const QPoint& at) {
    // exec() returns only once the menu has closed, and the chosen command has run by then. The
    // unique_ptr then deletes the menu, which would otherwise stay a child of the page until the
    // page goes.
    std::unique_ptr<QMenu> menu(scheduleCommands_->buildMenu(this));
    menu->exec(at);
  });
  scheduleControls_ = new WorshipScheduleControls(schedule_, *scheduleList_, *scheduleCommands_, side);
  column->addWidget(scheduleControls_);
}

void CPropAutoWS::ApplyEffectCommand(int32_t value, int32_t command) {
  scheduleCommands_->applyEffectCommand(value, command);
}

}  // namespace orvella
