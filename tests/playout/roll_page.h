#pragma once

// A roll or crawl page whose every row (crawl: column) is one colour that names it, so a frame
// tells which page rows it shows; and a watcher that checks every frame of a roll against it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "playout/effect_page.h"
#include "playout/frame_sink.h"
#include "records/page_effect.h"

namespace orvella::test {

class StampedScrollPage : public EffectPage {
 public:
  StampedScrollPage(int bands, bool crawl) : bands_(bands), crawl_(crawl) {}

  stPageEffect* GetPageEffect() override { return &effect; }
  int GetScrollBandCount(int* padding, int, int) override {
    *padding = 0;
    return bands_;
  }
  void RenderScrollBand(int band, uint32_t* target, int width, int height) override;
  int HasBlinkingObject() override {
    asked.fetch_add(1);
    return 0;
  }

  // Line q of the page (row of a roll, column of a crawl); 0 is never a line's colour.
  static uint32_t stamp(int64_t line) { return 0xFF000000u | static_cast<uint32_t>((line + 1) & 0xFFFFFF); }
  std::vector<int> rendered();

  stPageEffect effect{};
  std::chrono::milliseconds slowFrom2{0};  // bands from 2 on take this long to render
  std::atomic<int> asked{0};

 private:
  int bands_;
  bool crawl_;
  std::mutex mutex_;
  std::vector<int> rendered_;
};

// Checks each frame's effect-sized top-left corner: every row (crawl: column) shows the page line
// it should for some position of the roll. On interlaced frames the rows from the field buffer
// and those from the canvas are checked apart, each with its own position.
class RollWatch {
 public:
  RollWatch(int frameWidth, int width, int height, bool crawl, int pageLines)
      : frameWidth_(frameWidth), width_(width), height_(height), crawl_(crawl), pageLines_(pageLines) {}

  void see(const FrameInfo& info, const std::vector<uint32_t>& frame);

  // Per frame, how far the roll had moved in the rows taken from the canvas: -1 when they showed
  // no page line at all (before the page comes in, after it has left).
  std::vector<int64_t> positions;
  std::string fault;  // the first frame that showed anything out of order

 private:
  // The position the rows of `parity` (-1: all rows) show, -1 for none; -2 when out of order.
  int64_t check(const std::vector<uint32_t>& frame, int parity) const;

  int frameWidth_;
  int width_;
  int height_;
  bool crawl_;
  int pageLines_;
};

}  // namespace orvella::test
