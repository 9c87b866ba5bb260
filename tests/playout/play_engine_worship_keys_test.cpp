// Keys and selectors that reach the play engine while its worker is inside a worship step: none
// may be lost, and none may change the road's positions under the running step.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"
#include "playout/engine_worship.h"
#include "playout/play_engine.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;

// A road whose steps wait at a gate until the test opens it. It records what each step saw, and
// whether a selector ever ran while a step was inside.
class GatedRoad : public EngineWorshipRoad {
 public:
  struct Seen {
    int item;
    int line;
    int stateAtStart;
    bool running;
    bool operator==(const Seen&) const = default;
  };

  void PlayWorship(WorshipHost& host) override {
    std::unique_lock lock(mutex_);
    steps_.push_back({item_, line_, state_.load(), host.runFlag()});
    state_.store(1);
    inStep_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !gated_; });
    inStep_ = false;
  }
  int worshipState() const override { return state_.load(); }
  void ResetState() override { state_.store(0); }
  void SelectItem(WorshipHost&, int item) override {
    std::lock_guard lock(mutex_);
    selectedInStep_ = selectedInStep_ || inStep_;
    item_ = item;
    line_ = 0;
  }
  void GotoLine(WorshipHost&, int line) override {
    std::lock_guard lock(mutex_);
    selectedInStep_ = selectedInStep_ || inStep_;
    line_ = line;
  }

  void close() {
    std::lock_guard lock(mutex_);
    gated_ = true;
  }
  void open() {
    std::lock_guard lock(mutex_);
    gated_ = false;
    changed_.notify_all();
  }
  bool waitInStep() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return inStep_; });
  }
  std::vector<Seen> steps() {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  bool selectedInStep() {
    std::lock_guard lock(mutex_);
    return selectedInStep_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gated_ = false;
  bool inStep_ = false;
  bool selectedInStep_ = false;
  int item_ = -1;
  int line_ = 0;
  std::atomic<int> state_{0};
  std::vector<Seen> steps_;
};

struct WorshipRig {
  WorshipRig() {
    PlayEngineSetup setup;
    setup.width = 8;
    setup.height = 4;
    setup.worship = road;
    // Stop gives up waiting for a step this soon; the gated step outlasts it on purpose.
    setup.stopWait = 20ms;
    engine = std::make_unique<CPlayEngine>(setup);
    engine->SetWorshipMode(1);
  }

  std::shared_ptr<GatedRoad> road = std::make_shared<GatedRoad>();
  std::unique_ptr<CPlayEngine> engine;
};

TEST(PlayEngineWorshipKeys, EntersPressedDuringAStepEachTakeAStepOfTheirOwn) {
  WorshipRig rig;
  rig.engine->SelectItem(2);
  rig.road->close();
  rig.engine->take();
  ASSERT_TRUE(rig.road->waitInStep());
  // Two presses while the step runs, then a key held down: it queues a few steps, not all.
  for (int i = 0; i < 6; ++i) rig.engine->take();
  rig.road->open();
  ASSERT_TRUE(rig.engine->waitUntilIdle(10s));
  EXPECT_EQ(rig.road->steps(), (std::vector<GatedRoad::Seen>{
                                   {2, 0, 0, true}, {2, 0, 1, true}, {2, 0, 1, true}, {2, 0, 1, true}}));
}

TEST(PlayEngineWorshipKeys, StopAndAJumpDuringAStepPlayTheChosenPageNext) {
  WorshipRig rig;
  rig.engine->SelectItem(0);
  rig.road->close();
  rig.engine->take();
  ASSERT_TRUE(rig.road->waitInStep());

  // What Page Down does: Stop, the selectors, Enter. The step is still inside when Stop gives up
  // waiting for it; the Enter pressed before the Stop is cancelled by it.
  rig.engine->take();
  rig.engine->stop();
  EXPECT_EQ(rig.engine->IsRunning(), 0) << "Stop is honoured at once";
  EXPECT_TRUE(rig.engine->stepping());
  rig.engine->SelectItem(4);
  rig.engine->GotoLine(3);
  rig.engine->take();
  rig.road->open();
  ASSERT_TRUE(rig.engine->waitUntilIdle(10s));

  // The stopped step reset the road when it ended; the next one starts from the chosen page.
  EXPECT_EQ(rig.road->steps(), (std::vector<GatedRoad::Seen>{{0, 0, 0, true}, {4, 3, 0, true}}));
  EXPECT_FALSE(rig.road->selectedInStep()) << "a selector moved the positions under a running step";
  EXPECT_EQ(rig.engine->worshipState(), 1);
}

}  // namespace
}  // namespace orvella
