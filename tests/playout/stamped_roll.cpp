#include "tests/playout/stamped_roll.h"

#include <algorithm>

namespace orvella::test {

StampedRoll::StampedRoll(CGBoard* board, int width, int height, int step)
    : channel_(0, board), width_(width), height_(height), step_(step),
      rows_(static_cast<size_t>(std::max(height, step)) * width) {}

void StampedRoll::copyRows(int64_t firstPageRow, int count, int canvasY) {
  for (int r = 0; r < count; ++r)
    std::fill_n(rows_.begin() + static_cast<ptrdiff_t>(r) * width_, width_, stamp(firstPageRow + r));
  int ox, oy;
  channel_.GetOrigin(&ox, &oy);
  channel_.CopyRect(ox, canvasY, width_, 0, 0, width_, count, rows_.data());
}

void StampedRoll::prepare() {
  // Drawn below the window and then shown by moving the window, so no frame shows it half drawn.
  int ox, oy;
  channel_.GetOrigin(&ox, &oy);
  copyRows(0, height_, oy + height_);
  next_ = height_;
  channel_.SetOrigin(ox, oy + height_);
}

void StampedRoll::pass() {
  int ox, oy;
  channel_.GetOrigin(&ox, &oy);
  copyRows(next_, step_, oy + height_);  // below the window: not on air until the origin moves
  next_ += step_;
  channel_.SetOrigin(ox, oy + step_);
}

bool StampedRoll::rowsInOrder(const uint32_t* frame, int width, int height, int64_t* top) {
  *top = rowOf(frame[0]);
  for (int r = 0; r < height; ++r) {
    const uint32_t* row = frame + static_cast<size_t>(r) * width;
    if (row[0] != stamp(*top + r) || row[width - 1] != row[0] || row[width / 2] != row[0]) return false;
  }
  return true;
}

}  // namespace orvella::test
