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
  // Called once by a thread that paces frames on this clock, before its first wait.
  virtual void preparePacingThread() {}
};

// CLOCK_MONOTONIC, the clock std::chrono::steady_clock reads. The last stretch of every wait is
// one absolute sleep to the deadline, so a late wake-up earlier in the wait is never added to it;
// pacing threads run at real-time priority where the process may have it.
class SteadyOutputClock : public OutputClock {
 public:
  Duration now() override;
  WaitResult waitUntil(Duration deadline, Event& interrupt) override;
  void preparePacingThread() override;
};

// A clock that jumps to each deadline at once: pacing logic runs at full speed with the times it
// would have had. Its pacing threads keep normal scheduling: a thread that never sleeps must not
// hold a core at real-time priority.
class SimulatedOutputClock : public OutputClock {
 public:
  Duration now() override;
  WaitResult waitUntil(Duration deadline, Event& interrupt) override;
  void advance(Duration by);

 private:
  std::atomic<int64_t> now_{0};
};

std::shared_ptr<OutputClock> makeSteadyOutputClock();

// The real-time priority of the threads that pace and deliver frames: above every normal thread,
// below the kernel's threaded interrupts (50).
constexpr int kOutputThreadPriority = 20;

// Puts the calling thread on SCHED_FIFO at kOutputThreadPriority. False, and nothing changed,
// where the process may not (no privilege, no real-time budget in its control group).
bool enterRealTimeScheduling();
// Back to normal scheduling, for a pooled thread that goes on to other work.
void leaveRealTimeScheduling();

}  // namespace orvella
