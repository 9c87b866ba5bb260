#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "worship/schedule_file.h"
#include "worship/worship_def.h"

namespace orvella {

// What the schedule needs from the rest of the play page. The defaults do nothing, for a schedule
// with no layout and no engine (tests, tools).
class ScheduleHooks {
 public:
  virtual ~ScheduleHooks() = default;
  // Lays the item's text out into characters, lines and markers. The item comes with its stored
  // fields, no characters and no markers, and is not yet visible to the engine.
  virtual void layoutItem(WorshipDef& item) { (void)item; }
  // Stops the worship run ('*'): items it may be playing are about to go or move.
  virtual void stopEngine() {}
  // Held around every change to the schedule or to one of its items, so the engine never reads
  // one half-changed. Never held while an item is laid out.
  virtual void lockSchedule() {}
  virtual void unlockSchedule() {}
};

// The worship schedule of the play page without its list widget: the items in list order, the
// edits the schedule list makes, and the schedule file. Row numbers are list rows; rows outside
// the schedule and repeated rows are ignored. A call that fails changes nothing.
class ScheduleModel {
 public:
  // The hooks must outlive the model; null: the do-nothing hooks.
  explicit ScheduleModel(ScheduleHooks* hooks = nullptr);
  ScheduleModel(const ScheduleModel&) = delete;
  ScheduleModel& operator=(const ScheduleModel&) = delete;

  const Schedule& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const WorshipDef& item(size_t row) const { return *items_[row]; }  // row < size()

  // Changed since it was loaded, saved or started empty.
  bool modified() const { return modified_; }

  // The item is laid out, then appended. Refused (false) when null or when a schedule file could
  // not hold it (checkScheduleItem), so every item held can be saved.
  bool append(std::unique_ptr<WorshipDef> item);
  // Stops the engine, then removes the rows.
  void remove(std::span<const int> rows);
  void clear();

  void setBackground(std::span<const int> rows, const QString& path);
  void removeBackground(std::span<const int> rows);
  void applyEffectCommand(std::span<const int> rows, int command, int value);
  void applyEffectControl(std::span<const int> rows, EffectControl control, int value);

  // Drag and drop: a drag starts only when at least one row is selected and not every row is.
  bool canDrag(std::span<const int> selected) const;
  // Moves the selected rows, in list order, to just after dropRow, or to the end when dropRow is
  // -1 or past the last row. Nothing moves when a drag could not start or dropRow is the first
  // selected row. Returns the moved rows' new rows (empty when nothing moved); the engine is
  // stopped when the order changes.
  std::vector<int> moveRows(std::span<const int> selected, int dropRow);

  // Lays every item, or the items `which` picks, out again: each into a copy of its stored fields
  // that then replaces the item under the lock.
  void relayoutAll();
  void relayoutIf(const std::function<bool(const WorshipDef&)>& which);

  // The selections of the in- and out-speed boxes that new items take (speed = selection + 1).
  void setNewItemSpeedSelections(int in, int out) { newInSpeed_ = in; newOutSpeed_ = out; }
  int newItemInSpeedSelection() const { return newInSpeed_; }
  int newItemOutSpeedSelection() const { return newOutSpeed_; }

  // After a database Save: every item made from the record (same table and record id) takes the
  // new values, the new number in its label, and is laid out again. A Bible item takes only the
  // text (its number is the chapter). The engine is stopped first when any item changes. Returns
  // how many items changed.
  int updateFromRecord(const QString& table, qint64 recordId, int number, const QString& title,
                       const QString& content);
  // The rows of the items made from these records of a table, in list order (for removing them
  // with the records).
  std::vector<int> rowsOfRecords(const QString& table, std::span<const qint64> recordIds) const;

  // Style changes. The worship run is stopped through the hooks; underLock runs a change of what
  // the engine reads beside the items (the style settings) with the lock held; editLayouts
  // applies edit, under the lock, to the laid-out characters of every item `which` picks. Layout
  // is never stored, so neither marks the schedule modified.
  void stopEngine() { hooks_->stopEngine(); }
  void underLock(const std::function<void()>& change);
  void editLayouts(const std::function<bool(const WorshipDef&)>& which, const std::function<void(WorshipDef&)>& edit);

  // The last schedule file: the one loaded or saved last, written back at exit.
  const QString& lastPath() const { return lastPath_; }
  void setLastPath(const QString& path) { lastPath_ = path; }

  // Reads and checks the whole file and lays its items out before the schedule changes; on
  // success the engine is stopped, the items replace the schedule and the path becomes the last
  // path. On failure (not a ".lmxws" name, unreadable, damaged) nothing changes and `error` says
  // why.
  bool LoadSchedule(const QString& path, QString* error = nullptr);
  // Writes atomically; on success the path becomes the last path. Nothing is changed on failure.
  bool WriteSchedule(const QString& path, QString* error = nullptr);
  // At exit: writes a changed schedule back to the last path when that names an existing
  // ".lmxws" file. True when there was nothing to do or the write succeeded.
  bool writeBackOnExit(QString* error = nullptr);

 private:
  class Lock;
  // Sorted, unique rows inside the schedule.
  std::vector<int> validRows(std::span<const int> rows) const;
  // Applies edit to each row's item under the lock; edit returns whether it changed the item.
  void editRows(std::span<const int> rows, const std::function<bool(WorshipDef&)>& edit);
  // Empties the laid-out fields (markers included, so a relayout never adds to old ones) and lays
  // the item out. Without hooks items keep what they hold: nothing would rebuild it.
  void layOut(WorshipDef& item);

  ScheduleHooks defaultHooks_;
  ScheduleHooks* hooks_;
  bool hasLayout_;
  Schedule items_;
  QString lastPath_;
  bool modified_ = false;
  int newInSpeed_ = 3;
  int newOutSpeed_ = 3;
};

// The order moveRows makes, as old rows in their new order; empty when nothing moves.
std::vector<int> movedRowOrder(int rowCount, std::span<const int> selected, int dropRow);

}  // namespace orvella
