/*
 * Guards one rising count with a mutex and wakes the waiting threads after each rise. A wait asks
 * for at least the given number, so steps counted before it began also satisfy it.
 */
#include "platform/step_counter.h"

namespace orvella {

void StepCounter::add() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  changed_.notify_all();
}

uint64_t StepCounter::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool StepCounter::waitFor(uint64_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
}

}  // namespace orvella
