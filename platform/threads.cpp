/*
 * Builds a cooperatively stopped thread from a flag and two events held in one shared block. The
 * body waits on the first event; the thread closes the second once the body has returned and been
 * destroyed. stop() waits on that second event because std::thread::join has no time-out. Owner
 * and thread each hold the block by shared_ptr, so it lives until the later of them lets go.
 */
#include "platform/threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

namespace orvella {

int allowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound of 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void Event::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

void Event::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

void Event::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool Event::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

WaitResult Event::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // libstdc++ waits on the steady clock here, so a wall-clock change cannot stretch a time-out.
  changed_.wait_for(lock, timeout, [this] { return signalled_ || closed_; });
  // Closed is tested first, so it wins over a signal that is still pending.
  if (closed_) return WaitResult::Closed;
  if (!signalled_) return WaitResult::TimedOut;
  signalled_ = false;
  return WaitResult::Signalled;
}

StoppableThread::StoppableThread(std::string name) : name_(std::move(name)) {}

StoppableThread::~StoppableThread() { stop(); }

bool StoppableThread::start(ThreadBody body) {
  // A thread whose body has already returned stays joinable, so a restart needs stop() first.
  if (thread_.joinable() || !body) return false;
  auto shared = std::make_shared<Shared>();
  try {
    thread_ = std::thread([shared, body = std::move(body)]() mutable {
      body(shared->stop, shared->wake);
      body = nullptr;  // release what the body owns before reporting the end
      shared->finished.close();
    });
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "orvella: cannot start thread \"%s\": %s\n", name_.c_str(), e.what());
    return false;
  }
  // Stored only once the thread exists: after a failed start, wake() finds no block and does
  // nothing.
  shared_ = std::move(shared);
  return true;
}

void StoppableThread::wake() {
  if (shared_) shared_->wake.set();
}

StopResult StoppableThread::stop(std::chrono::milliseconds waitPerTry, int tries) {
  if (!thread_.joinable()) return StopResult::NotRunning;
  // Raised before the close: a body that sees its event closed has passed through the event's
  // mutex and so sees the flag too, even though the store is relaxed.
  shared_->stop.store(true, std::memory_order_relaxed);
  shared_->wake.close();
  StopResult result = StopResult::Detached;
  // A thread cannot join itself; std::thread::join reports that as a deadlock error.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    for (int i = 0; i < std::max(tries, 1) && result != StopResult::Joined; ++i) {
      // The finished event is closed but never set, so each wait ends in Closed or a time-out.
      // With the defaults that is 3 waits of 3000 ms, 9 seconds at most.
      if (shared_->finished.wait(waitPerTry) == WaitResult::Closed) result = StopResult::Joined;
    }
    if (result == StopResult::Joined) {
      thread_.join();
    } else {
      std::fprintf(stderr, "orvella: thread \"%s\" did not stop within %d x %lld ms; left running\n",
                   name_.c_str(), tries, static_cast<long long>(waitPerTry.count()));
      thread_.detach();
    }
  }
  shared_.reset();
  return result;
}

}  // namespace orvella
