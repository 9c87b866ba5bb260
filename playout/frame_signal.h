#pragma once

// The output's frame clock, the "Sync Event": an auto-reset signal the playout sets once per
// frame delivered. It counts the threads waiting on it, so a driver that hands out frames one
// at a time (the manual sink) can wait until an effect is blocked on the next frame. Plain C++.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/threads.h"

namespace orvella {

class FrameSignal {
 public:
  FrameSignal() = default;
  FrameSignal(const FrameSignal&) = delete;
  FrameSignal& operator=(const FrameSignal&) = delete;

  // Lets one waiter through, now or at the next wait.
  void set();
  // Signalled (the set taken), TimedOut, or Closed: once closed, every waiter wakes and every
  // later wait returns at once.
  WaitResult wait(std::chrono::nanoseconds timeout);
  void close();
  // Open and unsignalled again, for a new start.
  void reopen();
  bool isClosed() const;

  // Waits until a thread is blocked in wait() with no set pending (true), or until `cancel` is
  // raised, the signal is closed or `timeout` passes (false). Whoever raises `cancel` calls
  // poke() after it.
  bool waitForWaiter(std::chrono::nanoseconds timeout, const std::atomic<bool>& cancel);
  void poke();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
  bool closed_ = false;
  int waiters_ = 0;
};

}  // namespace orvella
