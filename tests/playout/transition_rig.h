// An effect on a board that plays through the manual sink: each frame that would reach air is
// made when the effect waits for it, and handed to the test as it is made.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "playout/effect_decklink.h"
#include "playout/hd_extreme.h"
#include "playout/manual_sink.h"
#include "records/page_effect.h"

namespace orvella::test {

class WatchingSink : public ManualSink {
 public:
  // Called on the test's thread with every frame (top-down, the mode's size) as it is made.
  std::function<void(const FrameInfo&, const std::vector<uint32_t>&)> onFrame;

  bool submitFrame(const FrameInfo& info) override {
    const bool handed = ManualSink::submitFrame(info);
    if (onFrame) onFrame(info, lastFrame());
    return handed;
  }
};

// The board, keeping every key level the effect sets (read once the effect has returned).
class RecordingBoard : public IF_HDExtreme {
 public:
  using IF_HDExtreme::IF_HDExtreme;
  void SetKeyLevel(unsigned level) override {
    levels.push_back(level);
    IF_HDExtreme::SetKeyLevel(level);
  }
  std::vector<unsigned> levels;
};

// The effect is width x height; the output is the mode's size, so a small effect fills the
// top-left corner of the window.
struct TransitionRig {
  TransitionRig(const char* mode, int width, int height);

  CDeckLinkOutput& output() { return *board->GetPlayoutDevice(); }
  uint32_t* canvas() { return board->GetCanvas(0); }
  // The effect-sized top-left part of the window as the canvas holds it now.
  std::vector<uint32_t> window();
  // Writes `pixels` (effect-sized) into the window and refreshes the field buffer, as if a
  // transition had put them on air.
  void putOnAir(const std::vector<uint32_t>& pixels);
  // Runs the effect on its own thread, making a frame each time it waits; returns the frames.
  int run(stPageEffect& block, int phase);

  int width;
  int height;
  std::vector<uint32_t> a;  // the page: every pixel distinct and non-zero
  std::vector<uint32_t> b;
  std::shared_ptr<WatchingSink> sink = std::make_shared<WatchingSink>();
  std::shared_ptr<SimulatedOutputClock> clock = std::make_shared<SimulatedOutputClock>();
  std::unique_ptr<RecordingBoard> board;
  std::unique_ptr<EffectDecklink> effect;
};

// A block that plays `type` in and out at `speed`, without fades.
stPageEffect effectBlock(int type, int speed);

}  // namespace orvella::test
