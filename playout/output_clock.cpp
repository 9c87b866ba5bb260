/*
 * Gives outputs their time and their waits, either on the kernel's monotonic clock or on a counter
 * that waits move forward. Deadlines are absolute on both, so pacing code can add frame periods
 * without gathering drift. The scheduling helpers act on the calling thread only.
 */
#include "playout/output_clock.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <cerrno>

namespace orvella {

OutputClock::~OutputClock() = default;

void OutputClock::sleepUntil(Duration deadline) {
  Event never;
  waitUntil(deadline, never);
}

namespace {

// For example, 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
timespec monotonicSpec(OutputClock::Duration t) {
  const int64_t ns = t.count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

bool enterRealTimeScheduling() {
  sched_param param{};
  param.sched_priority = kOutputThreadPriority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// SCHED_OTHER takes only priority 0, which the zeroed param gives.
void leaveRealTimeScheduling() {
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

OutputClock::Duration SteadyOutputClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Duration(int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec);
}

// The result is dropped: a refused thread paces at normal priority.
void SteadyOutputClock::preparePacingThread() { enterRealTimeScheduling(); }

WaitResult SteadyOutputClock::waitUntil(Duration deadline, Event& interrupt) {
  for (;;) {
    const Duration left = deadline - now();
    if (left <= Duration::zero()) return interrupt.isClosed() ? WaitResult::Closed : WaitResult::TimedOut;
    // Event waits take whole milliseconds and may wake late: wait all but the last one or two
    // on the event, then sleep to the deadline itself.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    // With 16.7 ms left this waits 15 ms on the event, then the loop measures again and sleeps out
    // the rest.
    if (ms.count() >= 2) {
      const WaitResult r = interrupt.wait(ms - std::chrono::milliseconds(1));
      if (r != WaitResult::TimedOut) return r;
    } else {
      // The event cannot cut the sleep below short, so a close is looked for first.
      if (interrupt.isClosed()) return WaitResult::Closed;
      const timespec at = monotonicSpec(deadline);
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
      }
    }
  }
}

OutputClock::Duration SimulatedOutputClock::now() { return Duration(now_.load()); }

WaitResult SimulatedOutputClock::waitUntil(Duration deadline, Event& interrupt) {
  if (interrupt.isClosed()) return WaitResult::Closed;
  int64_t seen = now_.load();
  // Time never runs backwards: a failed exchange reloads seen, and a deadline already passed by
  // another thread leaves the clock alone.
  while (seen < deadline.count() && !now_.compare_exchange_weak(seen, deadline.count())) {
  }
  return WaitResult::TimedOut;
}

void SimulatedOutputClock::advance(Duration by) { now_.fetch_add(by.count()); }

std::shared_ptr<OutputClock> makeSteadyOutputClock() { return std::make_shared<SteadyOutputClock>(); }

}  // namespace orvella
