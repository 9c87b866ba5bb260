#pragma once

// The play engine's worship road: it lays the schedule's lines out into pages and plays them
// through the engine's effect. It comes with the worship subsystem; until then the engine runs
// with a road that does nothing.

#include <cstdint>

class Effect;

namespace orvella {

// What a worship step may use of the engine, on the worker thread with the engine's lock held.
class WorshipHost {
 public:
  virtual ~WorshipHost() = default;
  virtual Effect& effect() = 0;
  virtual uint32_t* bufferA() = 0;
  virtual uint32_t* bufferB() = 0;
  virtual int width() = 0;
  virtual int height() = 0;
  virtual bool isRunning() = 0;
  virtual int worshipState() = 0;
  virtual void setWorshipState(int state) = 0;
  virtual void postWorshipState(intptr_t wParam, intptr_t lParam) = 0;
  virtual void setMainFrameMode(int mode) = 0;
};

inline constexpr int kWorshipStateEnd = 8;

class EngineWorshipRoad {
 public:
  virtual ~EngineWorshipRoad() = default;
  // One step of the worship road.
  virtual void PlayWorship(WorshipHost& host) = 0;
  // The play page's selectors, under the engine's lock.
  virtual void SelectItem(int /*item*/) {}
  virtual void GotoLine(int /*line*/) {}
  virtual void GotoMarker(int /*marker*/) {}
};

// The road until worship playout exists: every step does nothing.
class NoWorshipRoad : public EngineWorshipRoad {
 public:
  void PlayWorship(WorshipHost&) override {}
};

}  // namespace orvella
