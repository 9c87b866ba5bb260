/*
 * Keeps undo and redo as two lists of self-contained byte records, newest first. A page change is
 * stored as the pages look after it, so redoing restores from the record itself, while undoing
 * searches older records for each page's previous snapshot; inserted and removed pages are handed
 * to the owner instead. Recording takes snapshots through the owner, drops a repeat of the newest
 * record, and otherwise pushes the record and empties the redo list. Undo and Redo move the record
 * across before calling the owner, so the lists are already in their new state during the
 * callback.
 */
#include "project/undo_store.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/byte_reader.h"
#include "project/page_host.h"

namespace {

// The four bytes must already exist in the record, as nothing here grows it; 0x01020304 is stored
// as 04 03 02 01.
void putU32(CUndoStore::Record& record, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) record[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A record from its kind and its pages' snapshots, each given with its identifier and index.
struct Snapshot {
  int32_t index = -1;
  std::vector<uint8_t> bytes;
};

// Sizes are summed first because each entry holds the offset of its snapshot. Two pages with
// snapshots of 100 and 50 bytes give 8 + 24 + 150 = 182 bytes, with the snapshots at 32 and 132.
CUndoStore::Record composeRecord(uint32_t kind, const std::map<uint32_t, Snapshot>& pages) {
  // Table in page order, so a re-created set lands where it was.
  std::vector<std::pair<uint32_t, const Snapshot*>> order;
  for (const auto& [id, snapshot] : pages) order.emplace_back(id, &snapshot);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->index < b.second->index; });
  size_t total = CUndoStore::kEntriesOffset + CUndoStore::kEntrySize * order.size();
  for (const auto& entry : order) total += entry.second->bytes.size();
  CUndoStore::Record record(total);
  putU32(record, 0, kind);
  putU32(record, 4, static_cast<uint32_t>(order.size()));
  size_t at = CUndoStore::kEntriesOffset + CUndoStore::kEntrySize * order.size();
  for (size_t i = 0; i < order.size(); ++i) {
    const size_t slot = CUndoStore::kEntriesOffset + CUndoStore::kEntrySize * i;
    putU32(record, slot, order[i].first);
    putU32(record, slot + 4, static_cast<uint32_t>(order[i].second->index));
    putU32(record, slot + 8, static_cast<uint32_t>(at));
    std::copy(order[i].second->bytes.begin(), order[i].second->bytes.end(), record.begin() + at);
    at += order[i].second->bytes.size();
  }
  return record;
}

}  // namespace

// Records are sized exactly before they are written, so no growth step is needed.
CUndoStore::CUndoStore(int32_t /*unused*/, int32_t /*growSize*/, orvella::UndoOwner* owner)
    : owner_(owner) {}

uint32_t CUndoStore::kindOf(const Record& record) {
  orvella::ByteReader in(record.data(), record.size());
  const uint32_t kind = in.u32();
  return in.ok() ? kind : orvella::kUndoBase;
}

std::vector<CUndoStore::Entry> CUndoStore::entriesOf(const Record& record) {
  orvella::ByteReader in(record.data(), record.size());
  in.skip(4);
  const uint32_t count = in.u32();
  // Dividing the bytes left, rather than multiplying the count, cannot overflow, and it comes
  // before the allocation, so a damaged count cannot ask for a huge table. With 30 bytes left, a
  // count of 2 passes and 3 gives no entries.
  if (!in.ok() || count > in.remaining() / kEntrySize) return {};
  std::vector<Entry> entries(count);
  for (Entry& entry : entries) {
    entry.id = in.u32();
    entry.index = in.i32();
    entry.offset = in.u32();
    if (entry.offset > record.size()) return {};
  }
  return entries;
}

// The offsets are sorted in a copy, since the table need not be in offset order. Offsets 32 and 50
// in a record of 80 bytes give the ends 50 and 80, returned in table order.
std::vector<size_t> CUndoStore::snapshotEnds(const std::vector<Entry>& entries, size_t recordSize) {
  std::vector<size_t> starts;
  starts.reserve(entries.size());
  for (const Entry& entry : entries) starts.push_back(entry.offset);
  std::sort(starts.begin(), starts.end());
  std::vector<size_t> ends;
  ends.reserve(entries.size());
  for (const Entry& entry : entries) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), size_t{entry.offset});
    ends.push_back(next == starts.end() ? recordSize : *next);
  }
  return ends;
}

std::vector<uint8_t> CUndoStore::snapshotOf(const Record& record, size_t i) {
  const std::vector<Entry> entries = entriesOf(record);
  if (i >= entries.size()) return {};
  const size_t end = snapshotEnds(entries, record.size())[i];
  return {record.begin() + entries[i].offset, record.begin() + static_cast<ptrdiff_t>(end)};
}

void CUndoStore::PushUndo(Record record) {
  // A list of 31 records is folded to 30 before the push brings it back to 31.
  if (undo_.size() > static_cast<size_t>(kMaximum)) foldOldest();
  undo_.push_front(std::move(record));
}

void CUndoStore::PushRedo(Record record) { redo_.push_front(std::move(record)); }

bool CUndoStore::CanUndo() const {
  return !undo_.empty() && kindOf(undo_.front()) != orvella::kUndoBase;
}

bool CUndoStore::CanRedo() const {
  return !redo_.empty() && kindOf(redo_.front()) != orvella::kUndoBase;
}

void CUndoStore::Undo() {
  if (!CanUndo()) return;
  Record record = std::move(undo_.front());
  undo_.pop_front();
  // Moved before the callbacks, so undo_ now starts with the records older than the undone one,
  // which UndoContent relies on.
  redo_.push_front(std::move(record));
  const Record& undone = redo_.front();
  const uint32_t kind = kindOf(undone);
  if (kind == orvella::kUndoPagesInserted || kind == orvella::kUndoPagesRemoved)
    owner_->UndoStructure(undone);
  else if (kind == orvella::kUndoPageChanged)
    UndoContent(undone);
}

// A page change needs no search here, as its record holds the state to return to. Unlike
// recording, this leaves the rest of redo_ in place, so further steps can be redone.
void CUndoStore::Redo() {
  if (!CanRedo()) return;
  Record record = std::move(redo_.front());
  redo_.pop_front();
  PushUndo(std::move(record));
  const Record& redone = undo_.front();
  const uint32_t kind = kindOf(redone);
  if (kind == orvella::kUndoPagesInserted || kind == orvella::kUndoPagesRemoved)
    owner_->RedoStructure(redone);
  else if (kind == orvella::kUndoPageChanged)
    owner_->RestoreRecord(redone);
}

// Each page of the undone record goes back to the newest older snapshot of it.
void CUndoStore::UndoContent(const Record& undone) {
  std::set<uint32_t> pending;
  for (const Entry& entry : entriesOf(undone)) pending.insert(entry.id);
  bool restored = false;
  for (const Record& older : undo_) {
    if (pending.empty()) break;
    const std::vector<Entry> entries = entriesOf(older);
    for (size_t i = 0; i < entries.size(); ++i) {
      // Erasing on a match makes the newest older snapshot win. If pages 5 and 7 are pending, the
      // next record holds 5 and the one behind it holds both, then 5 comes from the first and 7
      // from the second. A page without an older snapshot is left as it is.
      if (pending.erase(entries[i].id) == 0) continue;
      restored |= owner_->RestorePage(older, static_cast<uint32_t>(i), true);
    }
  }
  if (restored) owner_->RestoreDone();
}

// Identifiers are overwritten in place at the same width, so sizes and offsets stay valid. Both
// lists need it, because either may have to find the page later.
void CUndoStore::ReplacePageId(uint32_t oldId, uint32_t newId) {
  for (auto* list : {&undo_, &redo_}) {
    for (Record& record : *list) {
      const std::vector<Entry> entries = entriesOf(record);
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == oldId) putU32(record, kEntriesOffset + kEntrySize * i, newId);
    }
  }
}

CUndoStore::Record CUndoStore::writeRecord(int32_t kind,
                                           const std::vector<CPageManager*>& pages) const {
  std::map<uint32_t, Snapshot> snapshots;
  for (CPageManager* page : pages) {
    if (!page) continue;
    // Keyed by identifier, so a page listed twice yields one entry.
    Snapshot& snapshot = snapshots[owner_->pageId(page)];
    snapshot.index = owner_->indexOf(page);
    snapshot.bytes = owner_->pageSnapshot(*page);
  }
  return composeRecord(static_cast<uint32_t>(kind), snapshots);
}

void CUndoStore::RecordPage(int32_t kind, CPageManager* page) {
  RecordPageList(kind, {page});
}

// A change of pages that the newest record already holds as they are now: undoing it would show
// nothing. A removal's record holds pages that are gone, so it never matches.
bool CUndoStore::repeatsNewest(const Record& record) const {
  if (undo_.empty() || kindOf(record) != orvella::kUndoPageChanged ||
      kindOf(undo_.front()) == orvella::kUndoPagesRemoved)
    return false;
  const Record& newest = undo_.front();
  const std::vector<Entry> entries = entriesOf(record);
  const std::vector<Entry> held = entriesOf(newest);
  const std::vector<size_t> ends = snapshotEnds(entries, record.size());
  const std::vector<size_t> heldEnds = snapshotEnds(held, newest.size());
  std::map<uint32_t, size_t> heldById;
  for (size_t i = 0; i < held.size(); ++i) heldById.emplace(held[i].id, i);
  const auto bytes = [](const Record& r, size_t from, size_t to) {
    return std::make_pair(r.begin() + static_cast<ptrdiff_t>(from), r.begin() + static_cast<ptrdiff_t>(to));
  };
  // The record may cover fewer pages than the newest one, in another order, but each must be there
  // with the same index and bytes. A page moved from index 3 to 4 counts as changed even when its
  // bytes are equal.
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto it = heldById.find(entries[i].id);
    if (it == heldById.end() || held[it->second].index != entries[i].index) return false;
    const auto [a, b] = bytes(newest, held[it->second].offset, heldEnds[it->second]);
    const auto [c, d] = bytes(record, entries[i].offset, ends[i]);
    if (!std::equal(a, b, c, d)) return false;
  }
  return !entries.empty();
}

void CUndoStore::RecordPageList(int32_t kind, const std::vector<CPageManager*>& pages) {
  Record record = writeRecord(kind, pages);
  // Nothing changed since the newest record: no step, and what could be redone stays.
  if (repeatsNewest(record)) return;
  PushUndo(std::move(record));
  ClearRedo();
}

void CUndoStore::foldOldest() {
  if (undo_.size() < 2) return;
  // The state after the two oldest records, page by page.
  std::map<uint32_t, Snapshot> state;
  // Goes from the oldest record to the one after it, so newer snapshots overwrite older ones: with
  // 31 records r is 30, then 29. A removal's pages are erased, as they are gone after it.
  for (size_t r = undo_.size(); r-- > undo_.size() - 2;) {
    const Record& record = undo_[r];
    const uint32_t kind = kindOf(record);
    const std::vector<Entry> entries = entriesOf(record);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (kind == orvella::kUndoPagesRemoved) {
        state.erase(entries[i].id);
        continue;
      }
      state[entries[i].id] = Snapshot{entries[i].index, snapshotOf(record, i)};
    }
  }
  // The snapshots were copied into state, so the oldest record can go. The base kind of the merged
  // one makes CanUndo stop there.
  undo_.pop_back();
  undo_.back() = composeRecord(orvella::kUndoBase, state);
}
