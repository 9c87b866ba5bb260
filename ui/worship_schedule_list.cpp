/*
 * Shows the schedule as a four-column list and lets its rows be reordered by dragging. The model
 * owns the items and the rows hold only copies of their texts, with the row number equal to the
 * item's index, so every change to the model must be followed by refill() or refreshRows(). A drag
 * carries just a marker; on the drop the selection is read again, the model makes the move, and
 * the list is rebuilt with the moved rows selected. Clicks, double clicks and menu requests leave
 * as signals.
 */
#include "ui/worship_schedule_list.h"

#include <algorithm>

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "platform/strings.h"
#include "playout/transition_names.h"
#include "resources/string_ids.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

namespace orvella {

namespace {

constexpr int kColumnCaptions[] = {kStrScheduleColumnType, kStrScheduleColumnTitle, kStrScheduleColumnBackground,
                                    kStrScheduleColumnEffect};
constexpr int kColumnWidths[] = {80, 160, 100, 150};
// Only drags of this list carry it; anything else dropped here is refused.
constexpr char kScheduleRowsMime[] = "application/x-orvella-schedule-rows";

}  // namespace

// The texts must stay in the order of kColumnCaptions, because refill() and refreshRows() place
// them by position.
QStringList scheduleRowTexts(const WorshipDef& item) {
  return {item.label, item.title, backgroundLabel(item),
          effectLabel(item.effect, [](int32_t type) { return transitionName(type); })};
}

// Several rows are drawn as three bars, each 3 to the right of and 4 below the one before. The
// last starts at (6, 8) and measures 33 by 10, so it ends at 39 by 18 and fits the 40 by 22
// picture.
QPixmap scheduleDragPixmap(bool severalRows) {
  QPixmap picture(40, severalRows ? 22 : 14);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const int rows = severalRows ? 3 : 1;
  for (int r = 0; r < rows; ++r) {
    const QRect row(r * 3, r * 4, 33, 10);
    painter.fillRect(row, QColor(191, 219, 255));
    painter.setPen(QColor(40, 60, 110));
    // A one-pixel pen draws the outline one pixel beyond the rectangle's width and height, so it
    // is shrunk by one to stay on the filled bar.
    painter.drawRect(row.adjusted(0, 0, -1, -1));
    painter.drawLine(row.left() + 4, row.center().y(), row.right() - 5, row.center().y());
  }
  return picture;
}

WorshipScheduleList::WorshipScheduleList(ScheduleModel& schedule, QWidget* parent)
    : QTreeWidget(parent), schedule_(schedule) {
  setColumnCount(4);
  QStringList captions;
  for (int id : kColumnCaptions) captions << loadString(id);
  setHeaderLabels(captions);
  for (int c = 0; c < 4; ++c) setColumnWidth(c, kColumnWidths[c]);
  header()->setStretchLastSection(true);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  // The move is done here, by the schedule's own rule; the view only reports where it ended.
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { emit menuRequested(viewport()->mapToGlobal(at)); });
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* it) { emit playRow(indexOfTopLevelItem(it)); });
}

int WorshipScheduleList::heightForRows(int rows) const {
  // A row's height as the item delegate gives it, from the style, for a line of the list's font.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.text = QStringLiteral("Ag");
  option.features |= QStyleOptionViewItem::HasDisplay;
  const int row = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
  // The horizontal scroll bar is counted whether or not it shows, so that its appearance does not
  // cover the last row.
  return header()->sizeHint().height() + rows * row + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
}

// clear() deletes the row items and with them the selection and the current row. A caller that
// needs the selection must set it again, as dropSelectedOn() does.
void WorshipScheduleList::refill() {
  clear();
  QList<QTreeWidgetItem*> rows;
  for (size_t i = 0; i < schedule_.size(); ++i) {
    auto* row = new QTreeWidgetItem(scheduleRowTexts(schedule_.item(i)));
    // Rows are dropped on, never into.
    row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
    rows << row;
  }
  addTopLevelItems(rows);
}

void WorshipScheduleList::refreshRows(const std::vector<int>& rows) {
  for (int r : rows) {
    QTreeWidgetItem* row = topLevelItem(r);
    // topLevelItem() gives null outside the list. The test against the model covers the time when
    // the two differ in length, after a model change and before refill().
    if (!row || r < 0 || static_cast<size_t>(r) >= schedule_.size()) continue;
    const QStringList texts = scheduleRowTexts(schedule_.item(static_cast<size_t>(r)));
    for (int c = 0; c < texts.size(); ++c) row->setText(c, texts[c]);
  }
}

std::vector<int> WorshipScheduleList::selectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* it : selectedItems()) rows.push_back(indexOfTopLevelItem(it));
  // selectedItems() promises no order, so the rows are sorted to follow the schedule.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void WorshipScheduleList::selectRows(const std::vector<int>& rows) {
  clearSelection();
  bool first = true;
  for (int r : rows) {
    QTreeWidgetItem* row = topLevelItem(r);
    if (!row) continue;
    // NoUpdate moves the current row without touching the selection. The first row that exists
    // becomes current; numbers without a row are skipped.
    if (first) setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    first = false;
    row->setSelected(true);
  }
}

int WorshipScheduleList::currentRow() const { return currentItem() ? indexOfTopLevelItem(currentItem()) : -1; }

// The model returns the rows' new positions, or nothing when no move took place, and then the list
// is left as it was. A dropRow of -1 stands for a drop on no row.
bool WorshipScheduleList::dropSelectedOn(int dropRow) {
  const std::vector<int> moved = schedule_.moveRows(selectedRows(), dropRow);
  if (moved.empty()) return false;
  refill();
  selectRows(moved);
  return true;
}

void WorshipScheduleList::startDrag(Qt::DropActions) {
  const std::vector<int> selected = selectedRows();
  if (!schedule_.canDrag(selected)) return;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  // The data is empty because only the presence of the format counts; the rows to move come from
  // the selection at the drop.
  data->setData(kScheduleRowsMime, QByteArray());
  drag->setMimeData(data);
  drag->setPixmap(scheduleDragPixmap(selected.size() > 1));
  drag->setHotSpot(kScheduleDragHotSpot);
  // The base version is not called: after a completed move it would remove the selected rows from
  // the view itself.
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// The source test also refuses rows dragged from another list of this class, which carry the same
// format but number the rows of another list.
bool WorshipScheduleList::isOwnDrag(const QDropEvent& event) const {
  return event.source() == this && event.mimeData()->hasFormat(kScheduleRowsMime);
}

void WorshipScheduleList::dragEnterEvent(QDragEnterEvent* event) {
  // The view's own check asks the model, which knows only its own mime type: it refuses our
  // rows, and then no move and no drop follow.
  if (!isOwnDrag(*event)) {
    event->ignore();
    return;
  }
  // The base handler, which would set this state, is bypassed above, so it is set here.
  setState(DraggingState);
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void WorshipScheduleList::dragMoveEvent(QDragMoveEvent* event) {
  // Anything but our own rows shows the forbidden cursor.
  if (!isOwnDrag(*event)) {
    event->ignore();
    return;
  }
  // The base call keeps the drop indicator and the automatic scrolling working. It may refuse the
  // event because of the format, so the event is accepted after it and not before.
  QTreeWidget::dragMoveEvent(event);
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void WorshipScheduleList::dropEvent(QDropEvent* event) {
  if (!isOwnDrag(*event)) {
    event->ignore();
    return;
  }
  const QModelIndex at = indexAt(event->position().toPoint());
  dropSelectedOn(at.isValid() ? at.row() : -1);
  // The view's own move would reorder the rows a second time.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // The base handler would have ended the scrolling and the dragging state. As it is not called,
  // both are ended here, and the repaint clears the drop indicator.
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

void WorshipScheduleList::mousePressEvent(QMouseEvent* event) {
  // The view handles the press first, so receivers of rowClicked run after it. A press on empty
  // space sends row -1.
  QTreeWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit rowClicked(indexAt(event->position().toPoint()).row());
}

}  // namespace orvella
