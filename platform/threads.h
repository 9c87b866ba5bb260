#pragma once

// Threads and the events they wait on. Plain C++ (no Qt), so the ThreadSanitizer tree can build
// it alone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orvella {

enum class WaitResult { Signalled, TimedOut, Closed };

// The processors this process may run on (taskset and cgroup masks count), at least 1.
int allowedProcessors();

// An auto-reset event: set() lets exactly one wait through, now or at the next wait. Once closed
// it stays closed: every waiter wakes and every later wait returns Closed at once, so a thread
// being stopped never sits out a time-out.
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  void close();
  bool isClosed() const;

  // Signalled (and the event is reset), TimedOut, or Closed.
  WaitResult wait(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
  bool closed_ = false;
};

// The body of an owned thread. It checks `stop` (relaxed) in every loop and waits on `wake`,
// which the owner sets for new work and closes when it stops the thread.
//
// A body stuck past the stop time-out is left running after its owner is gone, so it must own
// everything it touches: capture values or shared_ptrs, never references to the owner's members.
using ThreadBody = std::function<void(const std::atomic<bool>& stop, Event& wake)>;

enum class StopResult { NotRunning, Joined, Detached };

// Owns one thread that stops cooperatively. The thread is never killed: stop() asks, waits a
// bounded time, and a thread still running after that is logged and detached. All calls come
// from the owning thread.
class StoppableThread {
 public:
  static constexpr std::chrono::milliseconds kStopWait{3000};
  static constexpr int kStopTries = 3;

  explicit StoppableThread(std::string name);
  ~StoppableThread();  // stop() with the default waits
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // False when a thread is still running or the system cannot start one.
  bool start(ThreadBody body);

  // Sets the body's event; nothing when no thread runs.
  void wake();

  // Raises the stop flag, closes the body's event and waits for the body to return, up to
  // `tries` (at least one) waits of `waitPerTry`. Called from the body's own thread (after
  // start() has returned) it cannot join, so it detaches and the body ends when it returns.
  StopResult stop(std::chrono::milliseconds waitPerTry = kStopWait, int tries = kStopTries);

  bool running() const { return thread_.joinable(); }
  const std::string& name() const { return name_; }

 private:
  // Shared with the thread, so a detached thread never touches freed memory.
  struct Shared {
    std::atomic<bool> stop{false};
    Event wake;
    Event finished;  // closed after the body and everything it owned are gone
  };

  std::string name_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace orvella
