#pragma once

// Plain C++ (no Qt), so the ThreadSanitizer tree can build it alone.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orvella {

// A count of finished steps that one thread raises and others wait on, so a waiter knows that a
// step it asked for has run, however the threads are scheduled.
class StepCounter {
 public:
  StepCounter() = default;
  StepCounter(const StepCounter&) = delete;
  StepCounter& operator=(const StepCounter&) = delete;

  void add();
  uint64_t count() const;
  // True once the count has reached `count`; false after the time-out.
  bool waitFor(uint64_t count, std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  uint64_t count_ = 0;
};

}  // namespace orvella
