// Fakes for the play engine's tests: pages, the play list, a window that records what the engine
// posts, and an effect whose transitions and holds last until the test lets them end.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "playout/effect.h"
#include "playout/engine_host.h"
#include "playout/engine_page.h"
#include "records/page_effect.h"

namespace orvella::test {

enum class PageKind { Still, Blink, Animated, Scroll };

class FakeEnginePage : public EnginePage {
 public:
  explicit FakeEnginePage(PageKind kind, stPageEffect effect = kDefaultPageEffect, uint32_t colour = 0xFF336699)
      : kind_(kind), effect_(effect), colour_(colour) {}

  stPageEffect* GetPageEffect() override { return &effect_; }
  int GetScrollBandCount(int* padding, int, int) override {
    *padding = 0;
    return kind_ == PageKind::Scroll ? 1 : 0;
  }
  void RenderScrollBand(int, uint32_t* target, int width, int height) override {
    std::fill(target, target + static_cast<size_t>(width) * height, colour_);
  }
  int HasBlinkingObject() override { return kind_ == PageKind::Blink; }
  int IsScrollPage() override { return kind_ == PageKind::Scroll; }
  void BeginScrollPlayout(int, int) override { begun.fetch_add(1); }
  void EndScrollPlayout() override { ended.fetch_add(1); }
  int IsAnimatedStillPage() override { return kind_ == PageKind::Animated; }
  void RenderPlayoutFrame(uint32_t* a, uint32_t* b, int width, int height) override {
    renders.fetch_add(1);
    if (kind_ != PageKind::Scroll) std::fill(a, a + static_cast<size_t>(width) * height, colour_);
    if (b) std::fill(b, b + static_cast<size_t>(width) * height, 0xFF000000u);
  }

  stPageEffect& effect() { return effect_; }
  std::atomic<int> begun{0};
  std::atomic<int> ended{0};
  std::atomic<int> renders{0};

 private:
  PageKind kind_;
  stPageEffect effect_;
  uint32_t colour_;
};

class FakePlayList : public EnginePlayList {
 public:
  int pageCount() override { return static_cast<int>(pages.size()); }
  EnginePage* page(int index) override {
    return index >= 0 && index < pageCount() ? pages[static_cast<size_t>(index)] : nullptr;
  }
  int mode() const override { return loop ? kPlayModeLoop : 0; }
  int stepIndex() const override { return step.load(); }
  void setStepIndex(int index) override { step.store(index); }
  int startIndex() const override { return start; }
  int endIndex() const override { return end; }
  int repeatCount() const override { return repeat; }
  int ignoreDiscarded() const override { return ignoreDiscardedPages; }

  std::vector<EnginePage*> pages;
  std::atomic<bool> loop{false};
  std::atomic<int> step{0};
  int start = 0;
  int end = 0;
  int repeat = 1;
  int ignoreDiscardedPages = 0;
};

// (page state, lParam) of every WM_PLAY_STATE, as they come.
using States = std::vector<std::pair<int, int>>;

class RecordingWindow : public EngineMainFrame {
 public:
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    if (message == kWmPlayState) states_.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
    changed_.notify_all();
  }
  void setMode(int mode) override {
    std::lock_guard lock(mutex_);
    modes_.push_back(mode);
  }
  // Waits until `n` states have come since the last take.
  bool waitFor(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return states_.size() >= n; });
  }
  States take() {
    std::lock_guard lock(mutex_);
    return std::exchange(states_, {});
  }
  std::vector<int> takeModes() {
    std::lock_guard lock(mutex_);
    return std::exchange(modes_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  States states_;
  std::vector<int> modes_;
};

// An effect whose transitions run while the gate is closed (until Stop) and whose holds that wait
// for Enter run while their flag is set; holds that end by themselves end at once. The test waits
// on it for a transition or a hold to begin.
class GateEffect : public Effect {
 public:
  void RunEffect(stPageEffect*, int phase, EffectPage*) override {
    shared().running.store(1);
    std::unique_lock lock(mutex_);
    effects.push_back(phase);
    inEffect.store(true);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !gated_ || !running(); });
    inEffect.store(false);
    shared().running.store(0);
  }
  void RunHold(int kind, EffectPage*, int mode) override {
    std::atomic<int>& flag = kind == 0 ? shared().blinkHold : shared().animationHold;
    std::unique_lock lock(mutex_);
    holds.emplace_back(kind, mode);
    if (mode != 0) {
      inHold.store(true);
      changed_.notify_all();
      // Enter ends a hold by clearing its flag, which calls nothing here: the hold looks at its
      // flag once a frame, as the board's holds do (a Stop is heard at once).
      while (flag.load()) changed_.wait_for(lock, kFrame);
      inHold.store(false);
    }
    flag.store(0);
  }
  void Stop() override {
    Effect::Stop();
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }
  void ClearOutput() override { clears.fetch_add(1); }

  // While closed, transitions run until Stop; open ends the one running.
  void close() {
    std::lock_guard lock(mutex_);
    gated_ = true;
  }
  void open() {
    std::lock_guard lock(mutex_);
    gated_ = false;
    changed_.notify_all();
  }
  // Until a transition, or a hold that waits for Enter, runs; false after the time-out.
  bool waitInEffect(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return inEffect.load(); });
  }
  bool waitInHold(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return inHold.load(); });
  }

  std::vector<int> takeEffects() {
    std::lock_guard lock(mutex_);
    return std::exchange(effects, {});
  }
  std::vector<std::pair<int, int>> takeHolds() {
    std::lock_guard lock(mutex_);
    return std::exchange(holds, {});
  }

  std::atomic<bool> inEffect{false};
  std::atomic<bool> inHold{false};
  std::atomic<int> clears{0};

 private:
  static constexpr std::chrono::microseconds kFrame{200};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool gated_ = false;  // under mutex_
  std::vector<int> effects;
  std::vector<std::pair<int, int>> holds;
};

}  // namespace orvella::test
