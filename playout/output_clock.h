#pragma once

// The time base of an output. The software output sleeps on it between frames and every wait on
// the output's frame clock falls back to it, so tests can run a simulated clock. Plain C++.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/threads.h"

namespace orvella {

class OutputClock {
 public:
  using Duration = std::chrono::nanoseconds;
  virtual ~OutputClock();
  // Monotonic time since some fixed start.
  virtual Duration now() = 0;
  // Returns TimedOut once now() >= deadline, or earlier when `interrupt` is set (Signalled, the
  // set consumed) or closed (Closed).
  virtual WaitResult waitUntil(Duration deadline, Event& interrupt) = 0;
  // The same with nothing to interrupt it.
  void sleepUntil(Duration deadline);
};

// std::chrono::steady_clock.
class SteadyOutputClock : public OutputClock {
 public:
  Duration now() override;
  WaitResult waitUntil(Duration deadline, Event& interrupt) override;
};

// A clock that jumps to each deadline at once: pacing logic runs at full speed with the times it
// would have had.
class SimulatedOutputClock : public OutputClock {
 public:
  Duration now() override;
  WaitResult waitUntil(Duration deadline, Event& interrupt) override;
  void advance(Duration by);

 private:
  std::atomic<int64_t> now_{0};
};

std::shared_ptr<OutputClock> makeSteadyOutputClock();

}  // namespace orvella
