#pragma once

// While the field is read in place from the canvas, the board copies out of each field row only
// what it is about to write over: per row one span of columns, widened to cover each write, so a
// pixel outside the span still holds the field's value on the canvas. The effect's side widens
// the spans; the playout reads them while it cuts a frame.

#include <atomic>
#include <cstdint>
#include <vector>

namespace orvella {

// Columns first..last-1; empty when first == last.
struct ColumnSpan {
  int first = 0;
  int last = 0;
  bool empty() const { return first >= last; }
};

class SavedColumns {
 public:
  // `rows` empty spans. Allocates: at the output's start only.
  void resize(int rows) { spans_ = std::vector<std::atomic<uint32_t>>(static_cast<size_t>(rows)); }
  void clear() {
    for (auto& s : spans_) s.store(0, std::memory_order_relaxed);
  }
  // The packed span, acquired: the saved pixels it covers are in place once it is read.
  uint32_t packed(int row) const { return spans_[static_cast<size_t>(row)].load(std::memory_order_acquire); }
  ColumnSpan get(int row) const { return unpack(packed(row)); }
  // Published after the pixels it covers are saved.
  void set(int row, ColumnSpan s) {
    spans_[static_cast<size_t>(row)].store(static_cast<uint32_t>(s.first) | (static_cast<uint32_t>(s.last) << 16),
                                           std::memory_order_release);
  }
  static ColumnSpan unpack(uint32_t packed) {
    return {static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16)};
  }

 private:
  std::vector<std::atomic<uint32_t>> spans_;
};

}  // namespace orvella
