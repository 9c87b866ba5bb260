#include "playout/output_clock.h"

#include <thread>

namespace orvella {

OutputClock::~OutputClock() = default;

void OutputClock::sleepUntil(Duration deadline) {
  Event never;
  waitUntil(deadline, never);
}

OutputClock::Duration SteadyOutputClock::now() {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

WaitResult SteadyOutputClock::waitUntil(Duration deadline, Event& interrupt) {
  for (;;) {
    const Duration left = deadline - now();
    if (left <= Duration::zero()) return interrupt.isClosed() ? WaitResult::Closed : WaitResult::TimedOut;
    // Event waits take whole milliseconds and may wake late: wait all but the last one, then
    // sleep off the rest exactly.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    if (ms.count() >= 2) {
      const WaitResult r = interrupt.wait(ms - std::chrono::milliseconds(1));
      if (r != WaitResult::TimedOut) return r;
    } else {
      if (interrupt.isClosed()) return WaitResult::Closed;
      std::this_thread::sleep_for(left);
    }
  }
}

OutputClock::Duration SimulatedOutputClock::now() { return Duration(now_.load()); }

WaitResult SimulatedOutputClock::waitUntil(Duration deadline, Event& interrupt) {
  if (interrupt.isClosed()) return WaitResult::Closed;
  int64_t seen = now_.load();
  while (seen < deadline.count() && !now_.compare_exchange_weak(seen, deadline.count())) {
  }
  return WaitResult::TimedOut;
}

void SimulatedOutputClock::advance(Duration by) { now_.fetch_add(by.count()); }

std::shared_ptr<OutputClock> makeSteadyOutputClock() { return std::make_shared<SteadyOutputClock>(); }

}  // namespace orvella
