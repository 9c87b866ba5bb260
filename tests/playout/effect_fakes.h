// Fakes for the output effect's tests: a scroll page that paints each band with its own number,
// and a board that only has a canvas size and counts what the effect asks of it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "playout/board.h"
#include "playout/effect_page.h"
#include "records/page_effect.h"

namespace orvella::test {

// The value band `band` is painted with.
constexpr uint32_t bandValue(int band) { return 0xFF000000u | static_cast<uint32_t>(band + 1); }

class FakeScrollPage : public EffectPage {
 public:
  explicit FakeScrollPage(int bands) : bands_(bands) {}

  stPageEffect* GetPageEffect() override { return &effect_; }
  int GetScrollBandCount(int* padding, int, int) override {
    *padding = 7;
    return bands_;
  }
  void RenderScrollBand(int band, uint32_t* target, int width, int height) override {
    {
      std::unique_lock lock(mutex_);
      ++rendering_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return !held_; });
    }
    std::fill(target, target + static_cast<size_t>(width) * height, bandValue(band));
    std::lock_guard lock(mutex_);
    rendered_.push_back(band);
    --rendering_;
    changed_.notify_all();
  }
  int HasBlinkingObject() override {
    asked_.fetch_add(1);
    return 0;
  }

  // While held, a render starts and then waits for release().
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Waits until a render has started (and, when held, is waiting).
  bool waitRendering(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return rendering_ > 0; });
  }
  // Waits until `n` bands have been rendered in all.
  bool waitRendered(size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return rendered_.size() >= n; });
  }
  std::vector<int> rendered() {
    std::lock_guard lock(mutex_);
    return rendered_;
  }
  int asked() const { return asked_.load(); }

 private:
  int bands_;
  stPageEffect effect_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int rendering_ = 0;
  std::vector<int> rendered_;
  std::atomic<int> asked_{0};
};

// A board with a canvas size and no canvas: the effect runs, its pixel work goes nowhere.
class CountingBoard : public CGBoard {
 public:
  int IsOpen() override { return 1; }
  void GetCanvasSize(BoardSize* out) override { *out = {kCanvasSize, kCanvasSize}; }
  void WaitVSync() override { syncs.fetch_add(1); }
  void SetKeyLevel(unsigned level) override { keyLevels.push_back(level); }

  std::atomic<int> syncs{0};
  std::vector<unsigned> keyLevels;
};

}  // namespace orvella::test
