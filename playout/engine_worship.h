#pragma once

// The play engine's worship road: it lays the schedule's lines out into pages and plays them
// through the engine's effect, keeping its own worship state. It lives above this folder (an
// adapter there implements this over it); without one the engine runs a road that does nothing.

#include <cstdint>

class Effect;

namespace orvella {

// What the worship road may use of the engine. PlayWorship and the selectors run with the engine's
// lock held: PlayWorship on the worker thread, a selector on the user-interface thread when the
// worker is between steps, else on the worker just before its next step.
class WorshipHost {
 public:
  virtual ~WorshipHost() = default;
  virtual Effect& effect() = 0;
  virtual uint32_t* bufferA() = 0;
  virtual uint32_t* bufferB() = 0;
  virtual int width() = 0;
  virtual int height() = 0;
  virtual bool runFlag() = 0;
  virtual bool quitFlag() = 0;
  virtual void postWorshipState(intptr_t wParam, intptr_t lParam) = 0;
  virtual void setMainFrameMode(int mode) = 0;
};

inline constexpr int kWorshipStateEnd = 8;

class EngineWorshipRoad {
 public:
  virtual ~EngineWorshipRoad() = default;
  // One step of the road, woken by an Enter.
  virtual void PlayWorship(WorshipHost& host) = 0;
  // The road's state: 0 nothing prepared ... 8 the schedule is finished (the worker then skips it).
  virtual int worshipState() const = 0;
  // Stop and the engine's reset: back to nothing prepared.
  virtual void ResetState() = 0;
  // The play page's selectors, in the order the play page gave them; the engine's lock is held.
  virtual void SelectItem(WorshipHost& /*host*/, int /*item*/) {}
  virtual void GotoLine(WorshipHost& /*host*/, int /*line*/) {}
  virtual void GotoMarker(WorshipHost& /*host*/, int /*marker*/) {}
};

// The road until one is given: every step does nothing.
class NoWorshipRoad : public EngineWorshipRoad {
 public:
  void PlayWorship(WorshipHost&) override {}
  int worshipState() const override { return 0; }
  void ResetState() override {}
};

}  // namespace orvella
