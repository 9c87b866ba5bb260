/*
 * Keeps the schedule's items in list order and changes them in fixed steps: rows are checked, new
 * text is laid out on an item the engine cannot see yet, the engine is stopped when items go, move
 * or take new content, and the change itself happens under the hooks' lock. Edits report whether
 * they changed anything, and modified_ follows from that; loading and saving reset it. Without
 * hooks, layout is skipped and the rest runs on the do-nothing defaults.
 */
#include "worship/schedule_model.h"

#include <algorithm>

#include <QFileInfo>

namespace orvella {

// Holds the schedule lock for one scope, so an early return or an exception in an edit still
// releases it.
class ScheduleModel::Lock {
 public:
  explicit Lock(ScheduleHooks* hooks) : hooks_(hooks) { hooks_->lockSchedule(); }
  ~Lock() { hooks_->unlockSchedule(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  ScheduleHooks* hooks_;
};

// Splits the rows into moved and kept, both ascending, and puts the moved block back at one point
// among the kept rows. With 5 rows, 1 and 3 selected and drop row 2, kept is 0 2 4, the split
// falls after 2 and the order is 0 2 1 3 4.
std::vector<int> movedRowOrder(int rowCount, std::span<const int> selected, int dropRow) {
  if (rowCount <= 0) return {};
  std::vector<bool> isSelected(static_cast<size_t>(rowCount), false);
  for (int row : selected)
    if (row >= 0 && row < rowCount) isSelected[static_cast<size_t>(row)] = true;
  std::vector<int> moved, kept;
  for (int row = 0; row < rowCount; ++row) (isSelected[static_cast<size_t>(row)] ? moved : kept).push_back(row);
  if (moved.empty() || kept.empty() || dropRow == moved.front()) return {};
  // Just after the drop row: after every kept row up to it. A selected drop row moves with the
  // others, so the block lands where it stood.
  const bool atEnd = dropRow < 0 || dropRow >= rowCount;
  const auto split = atEnd ? kept.end() : std::upper_bound(kept.begin(), kept.end(), dropRow);
  std::vector<int> order(kept.begin(), split);
  order.insert(order.end(), moved.begin(), moved.end());
  order.insert(order.end(), split, kept.end());
  return order;
}

// With null hooks, hooks_ points into this very object, so a copied model would hold a pointer
// into the old one.
ScheduleModel::ScheduleModel(ScheduleHooks* hooks)
    : hooks_(hooks ? hooks : &defaultHooks_), hasLayout_(hooks != nullptr) {}

std::vector<int> ScheduleModel::validRows(std::span<const int> rows) const {
  std::vector<int> valid;
  for (int row : rows)
    if (row >= 0 && static_cast<size_t>(row) < items_.size()) valid.push_back(row);
  std::sort(valid.begin(), valid.end());
  valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
  return valid;
}

// The edit runs with the lock held, so it must not lay out text. One edit returning true sets
// modified_; returning false never clears it.
void ScheduleModel::editRows(std::span<const int> rows, const std::function<bool(WorshipDef&)>& edit) {
  const std::vector<int> valid = validRows(rows);
  if (valid.empty()) return;
  Lock lock(hooks_);
  for (int row : valid)
    if (edit(*items_[static_cast<size_t>(row)])) modified_ = true;
}

void ScheduleModel::layOut(WorshipDef& item) {
  if (!hasLayout_) return;
  clearWorshipLayout(&item);
  hooks_->layoutItem(item);
}

bool ScheduleModel::append(std::unique_ptr<WorshipDef> item) {
  if (!item || !checkScheduleItem(*item)) return false;
  layOut(*item);
  Lock lock(hooks_);
  items_.push_back(std::move(item));
  modified_ = true;
  return true;
}

void ScheduleModel::remove(std::span<const int> rows) {
  const std::vector<int> valid = validRows(rows);
  if (valid.empty()) return;
  hooks_->stopEngine();
  // Declared outside the locked block, so the removed items are destroyed after the lock is
  // released.
  Schedule removed;
  {
    Lock lock(hooks_);
    // From the last row up, so an erase shifts only rows already dealt with. Going upwards with 1
    // and 3, the second erase would hit old row 4.
    for (auto row = valid.rbegin(); row != valid.rend(); ++row) {
      removed.push_back(std::move(items_[static_cast<size_t>(*row)]));
      items_.erase(items_.begin() + *row);
    }
    modified_ = true;
  }
}

void ScheduleModel::clear() {
  if (items_.empty()) return;
  hooks_->stopEngine();
  Schedule removed;
  {
    Lock lock(hooks_);
    removed.swap(items_);
    modified_ = true;
  }
}

void ScheduleModel::setBackground(std::span<const int> rows, const QString& path) {
  editRows(rows, [&path](WorshipDef& item) {
    if (item.hasBackground == 1 && item.background == path) return false;
    item.hasBackground = 1;
    item.background = path;
    return true;
  });
}

void ScheduleModel::removeBackground(std::span<const int> rows) {
  editRows(rows, [](WorshipDef& item) {
    if (item.hasBackground == 0 && item.background.isEmpty()) return false;
    item.hasBackground = 0;
    item.background.clear();
    return true;
  });
}

void ScheduleModel::applyEffectCommand(std::span<const int> rows, int command, int value) {
  // Qualified, because inside the class the plain name finds this member, not the free function.
  editRows(rows, [=](WorshipDef& item) { return orvella::applyEffectCommand(item.effect, command, value); });
}

void ScheduleModel::applyEffectControl(std::span<const int> rows, EffectControl control, int value) {
  editRows(rows, [=](WorshipDef& item) { return orvella::applyEffectControl(item.effect, control, value); });
}

bool ScheduleModel::canDrag(std::span<const int> selected) const {
  const size_t n = validRows(selected).size();
  return n > 0 && n < items_.size();
}

// order[i] is the old row that ends up at i, so the places where selected rows turn up are their
// new rows: order 0 2 1 3 4 with 1 and 3 selected gives 2 and 3.
std::vector<int> ScheduleModel::moveRows(std::span<const int> selected, int dropRow) {
  const std::vector<int> order = movedRowOrder(static_cast<int>(items_.size()), selected, dropRow);
  if (order.empty()) return {};
  const std::vector<int> moved = validRows(selected);
  std::vector<int> newRows;
  for (size_t i = 0; i < order.size(); ++i)
    if (std::binary_search(moved.begin(), moved.end(), order[i])) newRows.push_back(static_cast<int>(i));
  // The block already stands where it was dropped, such as row 1 dropped on row 0: its rows are
  // returned, but the engine runs on and modified_ is untouched.
  if (std::is_sorted(order.begin(), order.end())) return newRows;
  hooks_->stopEngine();
  Lock lock(hooks_);
  Schedule reordered;
  reordered.reserve(items_.size());
  for (int row : order) reordered.push_back(std::move(items_[static_cast<size_t>(row)]));
  items_.swap(reordered);
  modified_ = true;
  return newRows;
}

void ScheduleModel::relayoutAll() {
  relayoutIf([](const WorshipDef&) { return true; });
}

void ScheduleModel::relayoutIf(const std::function<bool(const WorshipDef&)>& which) {
  if (!hasLayout_) return;
  for (auto& item : items_) {
    if (!which(*item)) continue;
    WorshipDef fresh;
    // The base part is copied whole, WorshipDef's own stored fields one by one; a stored field
    // added there must be copied here too, or a relayout loses it.
    static_cast<stWorshipItem&>(fresh) = *item;
    fresh.label = item->label;
    fresh.table = item->table;
    fresh.title = item->title;
    fresh.content = item->content;
    fresh.background = item->background;
    layOut(fresh);
    Lock lock(hooks_);
    *item = std::move(fresh);
  }
}

int ScheduleModel::updateFromRecord(const QString& table, qint64 recordId, int number,
                                    const QString& title, const QString& content) {
  // Collected first, so the engine is stopped once, and not at all when nothing differs.
  std::vector<size_t> changed;
  for (size_t i = 0; i < items_.size(); ++i) {
    const WorshipDef& item = *items_[i];
    if (item.table != table || item.recordId != recordId) continue;
    const bool bible = item.kind == kWorshipBible;
    if (item.content != content || (!bible && (item.number != number || item.title != title)))
      changed.push_back(i);
  }
  if (changed.empty()) return 0;
  hooks_->stopEngine();
  for (size_t i : changed) {
    const WorshipDef& item = *items_[i];
    WorshipDef fresh = item;
    fresh.content = content;
    if (item.kind != kWorshipBible) {
      fresh.number = number;
      fresh.title = title;
      // The label is "<kind or category>:<number>"; only the number follows the record.
      const qsizetype colon = item.label.lastIndexOf(u':');
      // Label "A:12" with number 15 keeps "A:" and becomes "A:15". Without a colon lastIndexOf
      // gives -1, and the label becomes the number alone.
      fresh.label = item.label.left(colon + 1) + QString::number(number);
    }
    layOut(fresh);
    Lock lock(hooks_);
    *items_[i] = std::move(fresh);
  }
  modified_ = true;
  return static_cast<int>(changed.size());
}

std::vector<int> ScheduleModel::rowsOfRecords(const QString& table,
                                              std::span<const qint64> recordIds) const {
  std::vector<int> rows;
  for (size_t i = 0; i < items_.size(); ++i) {
    const WorshipDef& item = *items_[i];
    if (item.table == table &&
        std::find(recordIds.begin(), recordIds.end(), qint64{item.recordId}) != recordIds.end())
      rows.push_back(static_cast<int>(i));
  }
  return rows;
}

void ScheduleModel::underLock(const std::function<void()>& change) {
  Lock lock(hooks_);
  change();
}

void ScheduleModel::editLayouts(const std::function<bool(const WorshipDef&)>& which,
                                const std::function<void(WorshipDef&)>& edit) {
  Lock lock(hooks_);
  for (auto& item : items_)
    if (which(*item)) edit(*item);
}

bool ScheduleModel::LoadSchedule(const QString& path, QString* error) {
  if (!isScheduleFileName(path)) {
    if (error) *error = QStringLiteral("Only \".lmxws\" files hold schedules.");
    return false;
  }
  Schedule read;
  if (!readScheduleFile(path, &read, error)) return false;
  for (auto& item : read) layOut(*item);
  hooks_->stopEngine();
  {
    Lock lock(hooks_);
    // The old items are now in read and are freed after the lock is released.
    items_.swap(read);
  }
  lastPath_ = path;
  modified_ = false;
  return true;
}

bool ScheduleModel::WriteSchedule(const QString& path, QString* error) {
  if (!writeScheduleFile(path, items_, error)) return false;
  lastPath_ = path;
  modified_ = false;
  return true;
}

bool ScheduleModel::writeBackOnExit(QString* error) {
  // A last file that has since been deleted is not created again; that counts as nothing to do.
  if (!modified_ || !isScheduleFileName(lastPath_) || !QFileInfo(lastPath_).isFile()) return true;
  return WriteSchedule(lastPath_, error);
}

}  // namespace orvella
