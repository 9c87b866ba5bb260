/*
 * Carries out the schedule list's commands on the schedule model and then brings the list up to
 * date. A menu entry or button ends in run(), which repeats the enabled() test that also greys the
 * entries, so a command whose condition has lapsed does nothing. Commands that add or remove items
 * need the rows rebuilt with refill(), while backgrounds and effects only need the texts rewritten
 * with refreshRows(). File names come from chooser_, and an empty name ends the command without a
 * change. changed() goes out last, so listeners see the finished state.
 */
#include "ui/worship_schedule_commands.h"

#include <numeric>

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/file_dialog_locale.h"
#include "ui/image_file_dialog.h"
#include "ui/worship_schedule_list.h"
#include "worship/schedule_file.h"
#include "worship/schedule_model.h"

namespace orvella {

namespace {

// One line of the menu. With command 0 buildMenu() puts in a separator and does not read the
// caption.
struct MenuEntry {
  int command;
  int caption;
};
constexpr MenuEntry kMenu[] = {
    {kCmdScheduleAddResults, kStrAddToSchedule},
    {kCmdScheduleDelete, kStrDeleteItems},
    {kCmdScheduleDeleteAll, kStrDeleteAll},
    {0, 0},
    {kCmdScheduleBackground, kStrScheduleBackground},
    {kCmdScheduleBackgroundAll, kStrBackgroundAll},
    {kCmdScheduleRemoveBackground, kStrRemoveBackground},
    {kCmdScheduleRemoveBackgroundAll, kStrRemoveBackgroundAll},
    {0, 0},
    {kCmdScheduleInsertToProject, kStrInsertToProject},
    {0, 0},
    {kCmdScheduleOpen, kStrOpenSchedule},
    {kCmdScheduleSave, kStrSaveSchedule},
};

}  // namespace

// Both branches give an empty string when the operator cancels. For the picture dialog that is
// every result of Run() other than 1.
QString chooseScheduleFile(QWidget* parent, ScheduleDialog dialog, const QString& initial) {
  if (dialog == ScheduleDialog::Background) {
    CImageFileDialog images;
    if (images.Run(false, loadString(kStrAllFormats), loadString(kStrOpen), initial, false, 0, nullptr,
                   parent) != 1)
      return {};
    return images.path();
  }
  const bool save = dialog == ScheduleDialog::Save;
  QFileDialog files(parent, loadString(save ? kStrSaveTitle : kStrOpenTitle), QString(),
                    loadString(kStrScheduleFilter));
  useInterfaceLocale(files);
  // The name is normalised after the dialog, so the question about replacing a file is asked
  // about the file that is really written.
  files.setOption(QFileDialog::DontConfirmOverwrite, true);
  files.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets the operator type the name of a file that does not exist yet, which ExistingFile
  // would refuse.
  files.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!initial.isEmpty()) files.selectFile(initial);
  if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return {};
  return files.selectedFiles().first();
}

// The list is the QObject parent and deletes this object with itself. The schedule is held only by
// reference and must outlive the commands.
WorshipScheduleCommands::WorshipScheduleCommands(ScheduleModel& schedule, WorshipScheduleList& list,
                                                 QWidget* dialogParent)
    : QObject(&list), schedule_(schedule), list_(list), dialogParent_(dialogParent) {
  chooser_ = [this](ScheduleDialog dialog, const QString& initial) {
    return chooseScheduleFile(dialogParent_, dialog, initial);
  };
}

// The row numbers of the whole schedule, so the commands for all items can share the code of those
// for the selection: three items give 0, 1, 2.
std::vector<int> WorshipScheduleCommands::allRows() const {
  std::vector<int> rows(schedule_.size());
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// Unset actions are read differently here: without hasSelectedResults adding is disabled, but
// without canInsertToProject inserting depends on the selection alone.
bool WorshipScheduleCommands::enabled(int id) const {
  const bool selection = !list_.selectedRows().empty();
  const bool items = !schedule_.empty();
  switch (id) {
    case kCmdScheduleAddResults: return actions_.hasSelectedResults && actions_.hasSelectedResults();
    case kCmdScheduleDelete:
    case kCmdScheduleBackground:
    case kCmdScheduleRemoveBackground: return selection;
    case kCmdScheduleInsertToProject:
      return selection && (!actions_.canInsertToProject || actions_.canInsertToProject());
    case kCmdScheduleDeleteAll:
    case kCmdScheduleBackgroundAll:
    case kCmdScheduleRemoveBackgroundAll:
    case kCmdScheduleSave: return items;
    case kCmdScheduleOpen: return true;
    default: return false;
  }
}

// True means that the command was enabled and handled, not that anything changed. Answering No to
// deleting everything returns true without changed(), while a cancelled file dialog still ends in
// changed().
bool WorshipScheduleCommands::run(int id) {
  if (!enabled(id)) return false;
  switch (id) {
    case kCmdScheduleAddResults:
      if (actions_.addSelectedResults) actions_.addSelectedResults();
      break;
    case kCmdScheduleDelete: removeRows(list_.selectedRows()); break;
    case kCmdScheduleDeleteAll:
      if (showMessage(kMsgDeleteAll, MessageKind::Question, Buttons::YesNo) != kReplyYes) return true;
      removeRows(allRows());
      break;
    case kCmdScheduleBackground: setBackground(list_.selectedRows()); break;
    case kCmdScheduleBackgroundAll: setBackground(allRows()); break;
    case kCmdScheduleRemoveBackground: removeBackground(list_.selectedRows()); break;
    case kCmdScheduleRemoveBackgroundAll: removeBackground(allRows()); break;
    case kCmdScheduleInsertToProject:
      if (actions_.insertToProject) actions_.insertToProject();
      break;
    case kCmdScheduleSave: save(); break;
    case kCmdScheduleOpen: open(); break;
    default: return false;
  }
  emit changed();
  return true;
}

QMenu* WorshipScheduleCommands::buildMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const MenuEntry& entry : kMenu) {
    if (entry.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(loadString(entry.caption));
    action->setData(entry.command);
    // The state is taken once, while the menu is built, so a menu has to be built anew each time
    // it is shown. run() tests again when the entry is chosen.
    action->setEnabled(enabled(entry.command));
    const int command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
  }
  return menu;
}

// The order matters: refill() rebuilds the rows from the model, so the model must be shortened
// first. itemsRemoved comes last and finds both already up to date.
void WorshipScheduleCommands::removeRows(const std::vector<int>& rows) {
  schedule_.remove(rows);
  list_.refill();
  if (actions_.itemsRemoved) actions_.itemsRemoved();
}

void WorshipScheduleCommands::setBackground(const std::vector<int>& rows) {
  const QString path = chooser_ ? chooser_(ScheduleDialog::Background, QString()) : QString();
  // The picture is opened for every page the item plays: only an existing regular file.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  schedule_.setBackground(rows, path);
  // The row items stay and only their texts are rewritten, so the selection survives and the
  // operator can go on with the same items.
  list_.refreshRows(rows);
}

void WorshipScheduleCommands::removeBackground(const std::vector<int>& rows) {
  schedule_.removeBackground(rows);
  list_.refreshRows(rows);
}

// This does not pass through run(), so it emits changed() itself. The model takes the command
// before the value, the reverse of the order here.
void WorshipScheduleCommands::applyEffectCommand(int value, int command) {
  const std::vector<int> rows = list_.selectedRows();
  schedule_.applyEffectCommand(rows, command, value);
  list_.refreshRows(rows);
  emit changed();
}

void WorshipScheduleCommands::save() {
  const QString chosen = chooser_ ? chooser_(ScheduleDialog::Save, schedule_.lastPath()) : QString();
  if (chosen.isEmpty()) return;
  // The existence test, the question and the writing must all use this final name and not the
  // chosen one, or the question could be about a different file.
  const QString path = scheduleSaveName(chosen);
  if (QFileInfo::exists(path)) {
    const QString question = loadString(kMsgReplaceFile).arg(QFileInfo(path).fileName());
    // Any reply but Yes gives up the save; the file dialog does not come back for another name.
    if (showMessage(kMsgReplaceFile, question, MessageKind::Question, Buttons::YesNo) != kReplyYes) return;
  }
  QString error;
  if (!schedule_.WriteSchedule(path, &error))
    showMessage(kMsgSaveFailed, loadString(kMsgSaveFailed) + "\n" + path + "\n" + error, MessageKind::Error,
                Buttons::Ok);
}

void WorshipScheduleCommands::open() {
  const QString path = chooser_ ? chooser_(ScheduleDialog::Open, schedule_.lastPath()) : QString();
  if (path.isEmpty()) return;
  // The name is tested before anything is read, so a file of another kind never reaches
  // LoadSchedule() and the list stays as it is.
  if (!isScheduleFileName(path)) {
    // The next dialog starts where the operator looked; a file of another kind is never
    // written back at exit.
    schedule_.setLastPath(path);
    showMessage(kMsgInvalidWorshipFile);
    return;
  }
  QString error;
  if (!schedule_.LoadSchedule(path, &error)) {
    showMessage(kMsgOpenFailed, loadString(kMsgOpenFailed) + "\n" + path + "\n" + error, MessageKind::Error,
                Buttons::Ok);
    return;
  }
  list_.refill();
  if (actions_.itemsRemoved) actions_.itemsRemoved();
}

}  // namespace orvella
