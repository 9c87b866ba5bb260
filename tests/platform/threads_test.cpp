#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/step_counter.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The waits a test does not mean to run out. What ends them early is told by their results (a
// close returns Closed, a time-out TimedOut), never by timing them.
constexpr auto kLong = 10s;
// A wait longer than every stop's tries together (3 x 3000 ms): a body left in it is detached,
// so a stop that joins proves the body was woken.
constexpr auto kPastEveryStop = 60s;

TEST(Event, WaitTimesOut) {
  Event e;
  const auto start = Clock::now();
  EXPECT_EQ(e.wait(30ms), WaitResult::TimedOut);
  EXPECT_GE(Clock::now() - start, 30ms);
  EXPECT_EQ(e.wait(0ms), WaitResult::TimedOut);
}

TEST(Event, AutoResetLetsExactlyOneWaitThrough) {
  Event e;
  e.set();
  e.set();  // a second set before any wait is not counted
  EXPECT_EQ(e.wait(0ms), WaitResult::Signalled);
  EXPECT_EQ(e.wait(10ms), WaitResult::TimedOut);

  e.set();
  e.reset();
  EXPECT_EQ(e.wait(0ms), WaitResult::TimedOut);

  // Many waiters, one set: exactly one of them is let through.
  constexpr int kWaiters = 4;
  std::atomic<int> signalled{0}, timedOut{0};
  StepCounter waiting;
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      waiting.add();
      const WaitResult r = e.wait(400ms);
      (r == WaitResult::Signalled ? signalled : timedOut).fetch_add(1);
    });
  }
  // A waiter that has not reached its wait yet finds the set kept for it: the count holds either
  // way.
  EXPECT_TRUE(waiting.waitFor(kWaiters, kLong));
  e.set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(signalled.load(), 1);
  EXPECT_EQ(timedOut.load(), kWaiters - 1);
}

TEST(Event, CloseWakesEveryWaiterAndLaterWaitsReturnAtOnce) {
  Event e;
  constexpr int kWaiters = 5;
  std::atomic<int> closed{0};
  std::vector<std::thread> waiters;
  StepCounter waiting;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      waiting.add();
      if (e.wait(kLong) == WaitResult::Closed) closed.fetch_add(1);
    });
  }
  EXPECT_TRUE(waiting.waitFor(kWaiters, kLong));
  e.close();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(closed.load(), kWaiters);

  // Closed for good: neither set nor reset opens it again.
  e.set();
  e.reset();
  EXPECT_TRUE(e.isClosed());
  EXPECT_EQ(e.wait(kLong), WaitResult::Closed);
}

TEST(StoppableThread, CooperativeBodyWakesAndStopsPromptly) {
  auto rounds = std::make_shared<StepCounter>();
  auto body = [rounds](const std::atomic<bool>& stop, Event& wake) {
    while (!stop.load(std::memory_order_relaxed)) {
      if (wake.wait(kPastEveryStop) == WaitResult::Signalled) rounds->add();
    }
  };
  StoppableThread t("cooperative");
  EXPECT_EQ(t.stop(), StopResult::NotRunning);
  ASSERT_TRUE(t.start(body));
  EXPECT_FALSE(t.start(body)) << "a second start while running";
  EXPECT_TRUE(t.running());

  t.wake();
  EXPECT_TRUE(rounds->waitFor(1, kLong));
  EXPECT_EQ(rounds->count(), 1u);

  EXPECT_EQ(t.stop(), StopResult::Joined);  // the body's long wait was cut short
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.stop(), StopResult::NotRunning);

  // It can run again, and the destructor stops it.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    StoppableThread again("again");
    ASSERT_TRUE(again.start([ended](const std::atomic<bool>& stop, Event& wake) {
      while (!stop.load(std::memory_order_relaxed)) wake.wait(kLong);
      ended->store(true);
    }));
  }
  EXPECT_TRUE(ended->load());
}

TEST(StoppableThread, StopFromItsOwnBodyDetaches) {
  StoppableThread t("self-stopping");
  auto result = std::make_shared<std::atomic<StopResult>>(StopResult::NotRunning);
  auto flagSeen = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<Event>();
  auto done = std::make_shared<Event>();
  // Joining itself would throw. The body waits until start() has returned, and the main thread
  // keeps off `t` until the body is done with it.
  ASSERT_TRUE(t.start([&t, result, flagSeen, started, done](const std::atomic<bool>& stop, Event&) {
    started->wait(kLong);
    result->store(t.stop());
    flagSeen->store(stop.load(std::memory_order_relaxed));
    done->close();
  }));
  started->set();
  ASSERT_EQ(done->wait(kLong), WaitResult::Closed);
  EXPECT_EQ(result->load(), StopResult::Detached);
  EXPECT_TRUE(flagSeen->load());
  EXPECT_FALSE(t.running());
}

TEST(StoppableThread, StuckBodyIsReportedAndLeftRunning) {
  // The body ignores the stop flag and its event until the test releases it.
  auto release = std::make_shared<Event>();
  auto bodyDone = std::make_shared<Event>();
  // Something the body owns; freed when it ends.
  auto freed = std::make_shared<StepCounter>();
  std::shared_ptr<int> owned(new int(7), [freed](int* p) {
    delete p;
    freed->add();
  });

  auto t = std::make_unique<StoppableThread>("stuck-test-body");
  ASSERT_TRUE(t->start([release, bodyDone, owned](const std::atomic<bool>&, Event&) {
    release->wait(kLong);
    bodyDone->close();
  }));
  owned.reset();

  testing::internal::CaptureStderr();
  const auto start = Clock::now();
  EXPECT_EQ(t->stop(20ms, 2), StopResult::Detached);
  const auto waited = Clock::now() - start;
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_GE(waited, 40ms);  // both tries were waited out before it gave up
  EXPECT_NE(log.find("stuck-test-body"), std::string::npos) << log;
  EXPECT_FALSE(t->running());
  t.reset();  // the owner goes; the detached thread must not depend on it

  release->set();
  ASSERT_EQ(bodyDone->wait(kLong), WaitResult::Closed);
  // The detached thread frees what its body owned when it ends.
  EXPECT_TRUE(freed->waitFor(1, kLong));
}

}  // namespace
}  // namespace orvella
