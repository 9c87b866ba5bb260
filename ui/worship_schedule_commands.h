#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "objects/command_ids.h"

class QMenu;
class QWidget;

namespace orvella {

class ScheduleModel;
class WorshipScheduleList;

// What the commands reach outside the schedule: the current tab's results, the project, and the
// displays that show an item. Unset ones do nothing.
struct ScheduleCommandActions {
  std::function<bool()> hasSelectedResults;
  std::function<int()> addSelectedResults;
  std::function<int()> insertToProject;
  // False while output runs: the engine reads the project's pages then.
  std::function<bool()> canInsertToProject;
  // Items went away (deleted, or a schedule was opened): nothing may keep showing them.
  std::function<void()> itemsRemoved;
};

enum class ScheduleDialog { Save, Open, Background };
// Asks for a file; empty when the operator cancelled. The default one shows Qt's own dialogs.
using ScheduleFileChooser = std::function<QString(ScheduleDialog dialog, const QString& initial)>;

// The commands of the schedule list (menu and buttons) over the schedule and its list: deleting,
// backgrounds, and the schedule file. Messages go through the prompter.
class WorshipScheduleCommands : public QObject {
  Q_OBJECT
 public:
  WorshipScheduleCommands(ScheduleModel& schedule, WorshipScheduleList& list, QWidget* dialogParent);

  void setActions(ScheduleCommandActions actions) { actions_ = std::move(actions); }
  void setFileChooser(ScheduleFileChooser chooser) { chooser_ = std::move(chooser); }

  bool enabled(int id) const;
  // Runs the command when it is enabled; false otherwise or for an id that is not one of these.
  bool run(int id);
  // The schedule list's menu, each entry enabled as enabled() says; the caller owns it.
  QMenu* buildMenu(QWidget* parent);

  // The ribbon's effect commands in play mode, on the selected items.
  void applyEffectCommand(int value, int command);

 signals:
  // The schedule or its selection changed through a command.
  void changed();

 private:
  void removeRows(const std::vector<int>& rows);
  void setBackground(const std::vector<int>& rows);
  void removeBackground(const std::vector<int>& rows);
  void save();
  void open();
  std::vector<int> allRows() const;

  ScheduleModel& schedule_;
  WorshipScheduleList& list_;
  QWidget* dialogParent_;
  ScheduleCommandActions actions_;
  ScheduleFileChooser chooser_;
};

// Qt's own (non-native) dialogs for the schedule file and the background picture.
QString chooseScheduleFile(QWidget* parent, ScheduleDialog dialog, const QString& initial);

}  // namespace orvella
