#pragma once

#include <vector>

#include <QListWidget>

class QPushButton;
struct WorshipDef;

namespace orvella {

class ScheduleModel;

// The worship schedule as the operator sees it: one row per item, reordered by drag and drop
// (the rows land after the row dropped on, or at the end), played by a double click.
class WorshipScheduleList : public QListWidget {
  Q_OBJECT
 public:
  explicit WorshipScheduleList(ScheduleModel& schedule, QWidget* parent = nullptr);

  // Rebuilds the rows from the schedule, keeping nothing selected.
  void refill();
  std::vector<int> selectedRows() const;
  // The drop of a drag of the selected rows onto dropRow (-1: below the last row).
  bool dropSelectedOn(int dropRow);
  // The text a row shows for an item.
  static QString rowText(int row, const WorshipDef& item);

 signals:
  void playRow(int row);

 protected:
  void dropEvent(QDropEvent* event) override;

 private:
  ScheduleModel& schedule_;
};

}  // namespace orvella
