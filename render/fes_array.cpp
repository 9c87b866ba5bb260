/*
 * Keeps each record and its stamp at the same index and decides when a layer buffer may be
 * released. Buffers are plain pointers that several records may share, with no count kept, so a
 * single release searches the other records for another holder, while clearing the whole array
 * first gathers the distinct pointers. Stamps come from one counter that only rises.
 */
#include "render/fes_array.h"

#include <algorithm>
#include <unordered_set>

#include "render/pixel_buffer.h"

CFESArray::~CFESArray() { FreeAll(); }

namespace {

bool hasBuffers(const stFES& r) {
  return std::any_of(std::begin(r.layers), std::end(r.layers), [](const uint32_t* b) { return b; });
}

}  // namespace

// The counter is raised before use, so the first stamp is 1 and 0 stays free to mean no buffers.
uint64_t CFESArray::stampFor(const stFES& record) { return hasBuffers(record) ? ++lastStamp_ : 0; }

void CFESArray::SetSize(int n) {
  n = std::max(n, 0);
  // Records have no destructor, so their buffers must go before the resize. Shrinking from 5 to 3
  // with records 3 and 4 sharing a buffer, the first call only forgets it and the second frees it.
  for (int i = n; i < GetSize(); ++i) FreeAt(i);
  records_.resize(static_cast<size_t>(n));
  stamps_.resize(static_cast<size_t>(n), 0);
}

void CFESArray::InsertAt(int i, const stFES& record) {
  i = std::clamp(i, 0, GetSize());
  records_.insert(records_.begin() + i, record);
  stamps_.insert(stamps_.begin() + i, stampFor(record));
}

void CFESArray::SetAt(int i, const stFES& record) {
  if (i < 0) return;
  if (i >= GetSize()) {
    records_.resize(static_cast<size_t>(i) + 1);
    stamps_.resize(static_cast<size_t>(i) + 1, 0);
  }
  // Taken after the resize, which may move the records.
  stFES& old = records_[static_cast<size_t>(i)];
  // Compares pointers, not pixels: with the same four, the buffers and the stamp are kept and only
  // position and size change.
  const bool same = std::equal(std::begin(old.layers), std::end(old.layers), std::begin(record.layers));
  if (!same) {
    FreeAt(i);
    stamps_[static_cast<size_t>(i)] = stampFor(record);
  }
  old = record;
}

void CFESArray::OffsetAt(int i, QPoint d) {
  if (!inRange(i)) return;
  stFES& r = records_[static_cast<size_t>(i)];
  r.x += d.x();
  r.y += d.y();
}

bool CFESArray::heldElsewhere(int i, const uint32_t* buffer) const {
  for (int j = 0; j < GetSize(); ++j) {
    if (j == i) continue;
    const stFES& r = records_[static_cast<size_t>(j)];
    if (std::find(std::begin(r.layers), std::end(r.layers), buffer) != std::end(r.layers)) return true;
  }
  return false;
}

void CFESArray::FreeAt(int i) {
  if (!inRange(i)) return;
  stFES& r = records_[static_cast<size_t>(i)];
  for (uint32_t*& buffer : r.layers) {
    // Each buffer is checked by itself, so a record holding another's images never frees them,
    // whichever of its layers are set.
    uint32_t* const held = buffer;
    if (!held) continue;
    // Clears each layer of this record naming the buffer, so one used for two layers is freed
    // once.
    for (uint32_t*& same : r.layers) {
      if (same == held) same = nullptr;
    }
    if (!heldElsewhere(i, held)) orvella::freeImagePixels(held);
  }
  stamps_[static_cast<size_t>(i)] = 0;
}

void CFESArray::FreeAll() {
  // Shared buffers once each.
  std::unordered_set<uint32_t*> buffers;
  for (stFES& r : records_) {
    for (uint32_t*& buffer : r.layers) {
      if (buffer) buffers.insert(buffer);
      buffer = nullptr;
    }
  }
  for (uint32_t* buffer : buffers) orvella::freeImagePixels(buffer);
  std::fill(stamps_.begin(), stamps_.end(), 0);
}

void CFESArray::RemoveAt(int i) {
  if (!inRange(i)) return;
  FreeAt(i);
  records_.erase(records_.begin() + i);
  stamps_.erase(stamps_.begin() + i);
}
