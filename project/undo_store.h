#pragma once

// The undo and redo history of one open project. A record is a block of memory holding snapshots
// of whole pages with the kind of change (little-endian):
//   0  uint32 kind (kUndoBase, kUndoPagesInserted, kUndoPagesRemoved, kUndoPageChanged)
//   4  uint32 count n
//   8  n entries of 12 bytes: uint32 page identifier, int32 page index (-1 when not in the
//      project), uint32 offset of the page's snapshot in this record
//   8 + 12n  the snapshots, in table order
// Pages are found again by identifier, so a record never points at a page.
//
// The oldest record is kept as a base state: when the history is full, the two oldest records
// are folded into one base record, so every change still in the list can be undone.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class CPageManager;

namespace orvella {

// Undo record kinds; a page's own change is kUndoPageChanged (project/page_host.h).
inline constexpr int32_t kUndoBase = 0;
inline constexpr int32_t kUndoPagesInserted = 1;
inline constexpr int32_t kUndoPagesRemoved = 2;

// The project whose history a store holds, as the store calls it back.
class UndoOwner {
 public:
  virtual uint32_t pageId(const CPageManager* page) const = 0;
  virtual int32_t indexOf(const CPageManager* page) const = 0;
  virtual std::vector<uint8_t> pageSnapshot(const CPageManager& page) const = 0;
  virtual bool RestorePage(const std::vector<uint8_t>& record, uint32_t entry, bool quiet) = 0;
  virtual void RestoreDone() = 0;
  virtual void UndoStructure(const std::vector<uint8_t>& record) = 0;
  virtual void RedoStructure(const std::vector<uint8_t>& record) = 0;
  virtual void RestoreRecord(const std::vector<uint8_t>& record) = 0;

 protected:
  ~UndoOwner() = default;
};

}  // namespace orvella

class CUndoStore {
 public:
  using Record = std::vector<uint8_t>;
  struct Entry {
    uint32_t id = 0;
    int32_t index = -1;
    uint32_t offset = 0;
  };

  static constexpr int32_t kMaximum = 30;  // the list holds at most kMaximum + 1 records
  static constexpr uint32_t kEntriesOffset = 8;
  static constexpr uint32_t kEntrySize = 12;

  // The first two values are not used (records are sized before they are written).
  CUndoStore(int32_t unused, int32_t growSize, orvella::UndoOwner* owner);
  CUndoStore(const CUndoStore&) = delete;
  CUndoStore& operator=(const CUndoStore&) = delete;

  // Adds at the head; when the list already holds more than kMaximum records the two oldest are
  // folded into one base record first.
  void PushUndo(Record record);
  void PushRedo(Record record);
  void ClearUndo() { undo_.clear(); }
  void ClearRedo() { redo_.clear(); }
  // The newest record exists and is not a base record.
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // Every entry of both lists naming `oldId` names `newId` instead.
  void ReplacePageId(uint32_t oldId, uint32_t newId);

  // A record of one page (or of several), pushed; the redo list is emptied. A page change that
  // leaves its pages as the newest record holds them pushes nothing.
  void RecordPage(int32_t kind, CPageManager* page);
  void RecordPageList(int32_t kind, const std::vector<CPageManager*>& pages);

  size_t undoCount() const { return undo_.size(); }
  size_t redoCount() const { return redo_.size(); }
  const std::deque<Record>& undoList() const { return undo_; }

  // Reading records; a record too short for its table reads as kind 0 without entries.
  static uint32_t kindOf(const Record& record);
  static std::vector<Entry> entriesOf(const Record& record);
  // The bytes of entry i's snapshot: up to the next snapshot, or to the end.
  static std::vector<uint8_t> snapshotOf(const Record& record, size_t i);

 private:
  // Where each entry's snapshot ends in its record: at the next snapshot, or at the end.
  static std::vector<size_t> snapshotEnds(const std::vector<Entry>& entries, size_t recordSize);
  Record writeRecord(int32_t kind, const std::vector<CPageManager*>& pages) const;
  bool repeatsNewest(const Record& record) const;
  void UndoContent(const Record& record);
  // The two oldest records as one base record: the pages as they were after the newer one.
  void foldOldest();

  std::deque<Record> undo_;  // newest first
  std::deque<Record> redo_;  // newest first
  orvella::UndoOwner* owner_;  // borrowed: the owner of this store
};
