#pragma once

// What the play page's controller drives of the play engine: the play calls by name and the
// worship selectors. CPlayEngine implements it; the controller's tests use a fake.

namespace orvella {

class EngineControls {
 public:
  // Enter: ends a running hold, else lets the worker take its next step.
  virtual void take() = 0;
  // The Stop key: ends what runs (the last frame stays on air), page state 0.
  virtual void stop() = 0;
  // The Erase key: stop, then the output cleared, except while an automatic loop runs.
  virtual void erase() = 0;
  virtual void SpeedUp() = 0;
  virtual void SlowDown() = 0;
  virtual bool isRunning() const = 0;
  virtual void SetWorshipMode(int on) = 0;
  virtual void SelectItem(int item) = 0;
  virtual void GotoLine(int line) = 0;
  virtual void GotoMarker(int marker) = 0;

 protected:
  ~EngineControls() = default;
};

}  // namespace orvella
