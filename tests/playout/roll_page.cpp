/*
 * Paints page bands whose pixels encode their page line, then reads those numbers back from output
 * frames to tell how far a roll or crawl has moved. RollWatch::see runs check on each frame,
 * keeping the canvas position and the first fault.
 */
#include "tests/playout/roll_page.h"

#include <thread>

namespace orvella::test {

void StampedScrollPage::RenderScrollBand(int band, uint32_t* target, int width, int height) {
  if (band >= 2 && slowFrom2.count() > 0) std::this_thread::sleep_for(slowFrom2);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int64_t line = crawl_ ? int64_t{band} * width + c : int64_t{band} * height + r;
      target[static_cast<size_t>(r) * width + c] = stamp(line);
    }
  }
  std::lock_guard lock(mutex_);
  rendered_.push_back(band);
}

std::vector<int> StampedScrollPage::rendered() {
  std::lock_guard lock(mutex_);
  return rendered_;
}

int64_t RollWatch::check(const std::vector<uint32_t>& frame, int parity) const {
  const int lines = crawl_ ? width_ : height_;
  auto at = [&](int line, int across) {
    const int r = crawl_ ? across : line;
    const int c = crawl_ ? line : across;
    return frame[static_cast<size_t>(r) * frameWidth_ + c];
  };
  auto inClass = [&](int row) { return parity < 0 || row % 2 == parity; };
  // Line i of the window shows page line pos - lines + i.
  int64_t pos = -1;
  for (int i = 0; i < lines && pos < 0; ++i) {
    for (int a = 0; a < (crawl_ ? height_ : width_) && pos < 0; ++a) {
      if (!inClass(crawl_ ? a : i)) continue;
      const uint32_t p = at(i, a);
      if (p != 0) pos = static_cast<int64_t>((p & 0xFFFFFF) - 1) - i + lines;
    }
  }
  if (pos < 0) return -1;
  for (int i = 0; i < lines; ++i) {
    const int64_t line = pos - lines + i;
    // Window lines before the page's start or past its end must be 0, so leftover pixels there
    // give -2.
    const uint32_t want = line >= 0 && line < pageLines_ ? StampedScrollPage::stamp(line) : 0;
    for (int a = 0; a < (crawl_ ? height_ : width_); ++a) {
      if (inClass(crawl_ ? a : i) && at(i, a) != want) return -2;
    }
  }
  return pos;
}

void RollWatch::see(const FrameInfo& info, const std::vector<uint32_t>& frame) {
  const int index = static_cast<int>(positions.size());
  // The rows of fieldParity come from the field buffer, so the canvas supplies the other parity; a
  // negative parity checks all rows together.
  const int64_t canvas = check(frame, info.fieldParity < 0 ? -1 : 1 - info.fieldParity);
  const int64_t field = info.fieldParity < 0 ? 0 : check(frame, info.fieldParity);
  positions.push_back(canvas);
  if ((canvas == -2 || field == -2) && fault.empty()) fault = "frame " + std::to_string(index);
}

}  // namespace orvella::test
