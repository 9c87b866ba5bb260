#pragma once

// What the project reads of the play engine for the Enter key. The engine implements it; the
// project sees no more of it.

namespace orvella {

class PlayEngineState {
 public:
  // The run flag set and the quit flag not.
  virtual bool isRunning() const = 0;
  virtual bool isEffectRunning() const = 0;
  virtual bool isAnimationHoldRunning() const = 0;
  virtual bool isBlinkHoldRunning() const = 0;

 protected:
  ~PlayEngineState() = default;
};

}  // namespace orvella
