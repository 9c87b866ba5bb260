/*
 * One mutex guards the flags and the waiter count, and one condition variable serves both the
 * waiters and the driver in waitForWaiter(). Every change therefore notifies all, as waking a
 * single thread could pick the wrong kind.
 */
#include "playout/frame_signal.h"

namespace orvella {

void FrameSignal::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

WaitResult FrameSignal::wait(std::chrono::nanoseconds timeout) {
  std::unique_lock lock(mutex_);
  if (closed_) return WaitResult::Closed;
  ++waiters_;
  changed_.notify_all();  // a driver may be waiting for this waiter
  // A set made before the wait passes at once; two sets before it let only one waiter through.
  changed_.wait_for(lock, timeout, [this] { return signalled_ || closed_; });
  --waiters_;
  if (closed_) return WaitResult::Closed;
  if (!signalled_) return WaitResult::TimedOut;
  signalled_ = false;
  changed_.notify_all();
  return WaitResult::Signalled;
}

void FrameSignal::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void FrameSignal::reopen() {
  std::lock_guard lock(mutex_);
  closed_ = false;
  signalled_ = false;
}

bool FrameSignal::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool FrameSignal::waitForWaiter(std::chrono::nanoseconds timeout, const std::atomic<bool>& cancel) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] {
    return (waiters_ > 0 && !signalled_) || closed_ || cancel.load(std::memory_order_relaxed);
  });
  return waiters_ > 0 && !signalled_ && !closed_ && !cancel.load(std::memory_order_relaxed);
}

// Passing through the mutex means a driver has either yet to test `cancel` or is already blocked,
// so the notify cannot fall between.
void FrameSignal::poke() {
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

}  // namespace orvella
