#include "ui/worship_schedule_list.h"

#include <algorithm>

#include <QDropEvent>

#include "platform/strings.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {
constexpr int kKindNames = 7022;  // 7022 to 7025: Bible, Hymn, Gospel, Versicle
}

WorshipScheduleList::WorshipScheduleList(ScheduleModel& schedule, QWidget* parent)
    : QListWidget(parent), schedule_(schedule) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  // The move is done here, by the schedule's own rule; the view only reports where it ended.
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { emit playRow(row(it)); });
}

QString WorshipScheduleList::rowText(int row, const WorshipDef& item) {
  QString text = QStringLiteral("%1  [%2]  %3").arg(row + 1).arg(loadString(kKindNames + std::clamp(item.kind, 0, 3)), item.title);
  if (item.kind == kWorshipBible) {
    text += QStringLiteral(" %1:%2").arg(item.number).arg(item.verse);
  } else {
    text += QStringLiteral(" %1").arg(item.number);
  }
  return text;
}

void WorshipScheduleList::refill() {
  clear();
  for (size_t i = 0; i < schedule_.size(); ++i) addItem(rowText(static_cast<int>(i), schedule_.item(i)));
}

std::vector<int> WorshipScheduleList::selectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool WorshipScheduleList::dropSelectedOn(int dropRow) {
  const std::vector<int> selected = selectedRows();
  const std::vector<int> moved = schedule_.moveRows(selected, dropRow);
  if (moved.empty()) return false;
  refill();
  for (int r : moved) {
    if (QListWidgetItem* it = item(r)) it->setSelected(true);
  }
  return true;
}

void WorshipScheduleList::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  const QModelIndex at = indexAt(event->position().toPoint());
  dropSelectedOn(at.isValid() ? at.row() : -1);
  // The view's own move would reorder the rows a second time.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

}  // namespace orvella
