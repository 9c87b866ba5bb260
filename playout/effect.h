#pragma once

// The output effect: what the play engine puts pages on air with. The plain Effect shows nothing
// (the engine runs every road unchanged without a board); EffectDecklink drives the board.
//
// The effect runs on the engine's worker thread and owns up to two threads of its own: the band
// thread renders the next band of a roll or crawl while the current one scrolls, the animation
// thread decodes animation frames ahead of an animation hold.

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>

#include "platform/step_counter.h"
#include "platform/threads.h"

class CGBoard;
class CBoardChannel;
struct stPageEffect;

namespace orvella {

class EffectPage;
struct AnimationLayers;

inline constexpr int kPhaseIn = 0;
inline constexpr int kPhaseOut = 2;

inline constexpr int kThreadBand = 0;
inline constexpr int kThreadAnimation = 1;

// The flags and band indices the effect shares with its threads. Held by shared_ptr, so a thread
// left running after a stop time-out never touches freed memory of the effect.
struct EffectShared {
  std::atomic<int> running{0};        // a transition, roll or crawl runs; cleared to stop it
  std::atomic<int> blinkHold{0};
  std::atomic<int> animationHold{0};

  // Rolls and crawls: bands live in buffer A (even) and buffer B (odd); the last band is blank.
  EffectPage* scrollPage = nullptr;
  uint32_t* bufferA = nullptr;
  uint32_t* bufferB = nullptr;
  int width = 0;
  int height = 0;
  std::atomic<int> bandCount{0};
  std::atomic<int> bandShown{0};
  // The band most recently rendered, stored only once its pixels are complete, so a reader never
  // takes a buffer that is still being cleared or drawn.
  std::atomic<int> bandRendered{0};
  std::atomic<int> bandPadding{0};
  Event bandReady;  // set after each band the thread completes
  StepCounter bandPasses;  // raised after each wake-up the band thread has acted on

  // Animation holds: the layers the animation thread decodes ahead. Set before the thread starts;
  // the thread keeps its own share, so the hold may let go of them whatever the thread does.
  std::shared_ptr<AnimationLayers> animationLayers;
};

}  // namespace orvella

class Effect {
 public:
  Effect();
  virtual ~Effect();
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // The channel's Clear; nothing without a channel.
  virtual void ClearOutput();
  // Sleeps in 1 ms steps until `ms` milliseconds have passed on the steady clock.
  virtual void Wait(unsigned ms);
  // 2 * cols + 2 * rows cells walking the border of a cols x rows grid clockwise, from
  // (startColumn, 0); corner cells appear twice.
  virtual void BuildPerimeterOrder(int16_t xs[], int16_t ys[], int startColumn, int cols, int rows);
  // A permutation of 0..count-1 (count at most 32767): a random pick, or the nearest free index
  // above it, else below it.
  virtual void BuildRandomOrder(int count, int16_t used[], int16_t order[]);
  // Start of a roll or crawl pass: band 0 into buffer A, band 1 into buffer B (B cleared; left
  // blank when band 1 is the blank band). The blink-free band set is not kept: nothing uses it.
  virtual void PrepareFrames(int withBlinkSet);
  // Phase 0 plays the page in, phase 2 plays it out. The plain effect does nothing.
  virtual void RunEffect(stPageEffect* block, int phase, orvella::EffectPage* page);
  // Kind 0 blink hold, kind 1 animation hold; mode 0 ends by itself, any other mode holds until
  // the hold's flag is cleared. A hold runs while its flag is set, and the caller sets the flag
  // before the call, so an Enter or Stop that comes before the hold has begun still ends it. The
  // plain effect does nothing.
  virtual void RunHold(int kind, orvella::EffectPage* page, int mode);
  virtual void RunBlinkHold(stPageEffect* block, orvella::EffectPage* page, int mode);
  // Decodes the next frame of an animation layer into its queue.
  virtual void StepAnimation(int layer);
  // Clears the running, blink-hold and animation-hold flags; does not wait.
  virtual void Stop();

  // Kind 0 the band thread, kind 1 the animation thread. Stopping clears that kind's flag (running
  // or animation hold), wakes the thread and waits up to 3 x 3000 ms; a thread still running then
  // is left running, never killed. Only the stopped kind is forgotten.
  void StartThread(int kind);
  void StopThread(int kind);
  // Sets the thread's event (the roll moved to a new band; the hold took a frame).
  void wakeThread(int kind);
  bool threadRunning(int kind) const;

  int width() const { return width_; }
  int height() const { return height_; }
  int running() const { return shared_->running.load(std::memory_order_relaxed); }
  int blinkHold() const { return shared_->blinkHold.load(std::memory_order_relaxed); }
  int animationHold() const { return shared_->animationHold.load(std::memory_order_relaxed); }
  orvella::EffectShared& shared() { return *shared_; }

  // Random orders are repeatable after this.
  void seedRandomOrder(uint32_t seed) { random_.seed(seed); }

 protected:
  CGBoard* board_ = nullptr;
  std::unique_ptr<CBoardChannel> channel_;
  int width_ = 0;
  int height_ = 0;
  uint32_t* bufferA_ = nullptr;  // the engine's render buffers, width x height, not owned
  uint32_t* bufferB_ = nullptr;
  int canvasWidth_ = 0;
  int canvasHeight_ = 0;
  std::shared_ptr<orvella::EffectShared> shared_;

 private:
  std::unique_ptr<orvella::StoppableThread> bandThread_;
  std::unique_ptr<orvella::StoppableThread> animationThread_;
  std::mt19937 random_;
};
