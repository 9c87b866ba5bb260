#pragma once

#include <vector>

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QTreeWidget>

struct WorshipDef;

namespace orvella {

class ScheduleModel;

// The drag picture's hot spot: the picture hangs 10 pixels right of and 14 below the pointer,
// so it never hides what the pointer is over.
inline constexpr QPoint kScheduleDragHotSpot{-10, -14};

// The four columns of a schedule row: Type, Title, Background, Effect (transition names in the
// current language).
QStringList scheduleRowTexts(const WorshipDef& item);

// The drag picture: one row, or several stacked.
QPixmap scheduleDragPixmap(bool severalRows);

// The worship schedule as the operator sees it: four columns, one row per item, reordered by
// drag and drop (the rows land after the row dropped on, or at the end), played by a double
// click. The rows are few, so the widget holds their texts itself and is rebuilt from the model.
class WorshipScheduleList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit WorshipScheduleList(ScheduleModel& schedule, QWidget* parent = nullptr);

  // Rebuilds the rows from the schedule, keeping nothing selected.
  void refill();
  // Rewrites the texts of the given rows from their items.
  void refreshRows(const std::vector<int>& rows);
  std::vector<int> selectedRows() const;
  // Selects only these rows; the first becomes the current one.
  void selectRows(const std::vector<int>& rows);
  // The drop of a drag of the selected rows onto dropRow (-1: below the last row).
  bool dropSelectedOn(int dropRow);

  int count() const { return topLevelItemCount(); }
  QTreeWidgetItem* item(int row) const { return topLevelItem(row); }
  int currentRow() const;
  // The height that shows `rows` rows whole, with the header and a horizontal scroll bar.
  int heightForRows(int rows) const;

 signals:
  void playRow(int row);
  // The operator clicked a row (-1: below the last row).
  void rowClicked(int row);
  // A right click: the caller shows the schedule's menu there (global position).
  void menuRequested(const QPoint& globalPos);

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool isOwnDrag(const QDropEvent& event) const;

  ScheduleModel& schedule_;
};

}  // namespace orvella
