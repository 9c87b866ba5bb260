#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace orvella {

class ScheduleModel;
class WorshipScheduleCommands;
class WorshipScheduleList;

// Under the schedule list: the in- and out-speed boxes and the two fade boxes, which act on the
// selected items and give new items their speeds, and the buttons of the list's file and delete
// commands, enabled as the commands say.
class WorshipScheduleControls : public QWidget {
  Q_OBJECT
 public:
  WorshipScheduleControls(ScheduleModel& schedule, WorshipScheduleList& list, WorshipScheduleCommands& commands,
                          QWidget* parent = nullptr);

  QComboBox* inSpeedBox() const { return inSpeed_; }
  QComboBox* outSpeedBox() const { return outSpeed_; }
  QCheckBox* inFadeBox() const { return inFade_; }
  QCheckBox* outFadeBox() const { return outFade_; }
  // The button of a command, or null.
  QPushButton* button(int command) const;

  // The boxes show the item of a clicked row (outside the schedule: unchanged).
  void showItem(int row);
  void updateButtons();

 private:
  void speedChosen(bool in, int selection);
  void fadeClicked(bool in, bool on);

  ScheduleModel& schedule_;
  WorshipScheduleList& list_;
  WorshipScheduleCommands& commands_;
  QComboBox* inSpeed_ = nullptr;
  QComboBox* outSpeed_ = nullptr;
  QCheckBox* inFade_ = nullptr;
  QCheckBox* outFade_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace orvella
