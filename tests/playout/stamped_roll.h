#pragma once

// A roll of a page whose every row is one colour that names the row, moved up through the output
// the way a roll pass moves it: the next rows are copied into the canvas just below the window,
// then the window moves down onto them. Shared by the software-output test and the soak tool.

#include <cstdint>
#include <vector>

#include "playout/board.h"

namespace orvella::test {

class StampedRoll {
 public:
  StampedRoll(CGBoard* board, int width, int height, int step);

  // Puts page rows 0 .. height - 1 on air: drawn just below the window, which then moves onto them.
  void prepare();
  // One pass: `step` new rows below the window, then the origin moves down by `step`.
  void pass();

  static uint32_t stamp(int64_t row) { return 0xFF000000u | static_cast<uint32_t>(row & 0xFFFFFF); }
  static int64_t rowOf(uint32_t pixel) { return pixel & 0xFFFFFF; }
  // True when the frame's rows are consecutive page rows, each the same from its first to its
  // last pixel; *top is the page row shown in the first row.
  static bool rowsInOrder(const uint32_t* frame, int width, int height, int64_t* top);

 private:
  void copyRows(int64_t firstPageRow, int count, int canvasY);

  CBoardChannel channel_;
  int width_;
  int height_;
  int step_;
  int64_t next_ = 0;  // the next page row to copy in
  std::vector<uint32_t> rows_;
};

}  // namespace orvella::test
