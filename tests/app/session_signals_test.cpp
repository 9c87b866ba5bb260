#include "app/session_signals.h"

#include <signal.h>

#include <future>

#include <gtest/gtest.h>

#include <QTest>

namespace orvella {
namespace {

using namespace std::chrono_literals;

// A user-interface thread that does not come back to its event loop does not take the signal:
// the watchdog hears it and runs the busy road on its own thread.
TEST(SessionSignals, ASignalTheBusyThreadDoesNotTakeGoesToTheWatchdog) {
  std::promise<std::thread::id> busyRan;
  int taken = 0;
  {
    SessionSignals session([&](int) { ++taken; }, [&] { busyRan.set_value(std::this_thread::get_id()); }, 0ms);
    ASSERT_TRUE(session.installed());
    ::raise(SIGTERM);
    // This thread stays away from its event loop until the watchdog has run.
    std::future<std::thread::id> ran = busyRan.get_future();
    ASSERT_EQ(ran.wait_for(60s), std::future_status::ready);
    EXPECT_NE(ran.get(), std::this_thread::get_id());
  }
  EXPECT_EQ(taken, 0);
}

// Taken in time, the signal is the user-interface thread's alone.
TEST(SessionSignals, ASignalTakenInTimeNeverReachesTheWatchdog) {
  int taken = 0, busy = 0;
  {
    SessionSignals session([&](int signal) { taken = signal; }, [&] { ++busy; }, 3600s);
    ::raise(SIGHUP);
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken != 0; }, 30000));
  }  // the watchdog stops with the object
  EXPECT_EQ(taken, SIGHUP);
  EXPECT_EQ(busy, 0);
  // The handlers were put back: a new object takes the next signal as the first.
  SessionSignals again([&](int signal) { taken = -signal; });
  ::raise(SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&] { return taken == -SIGTERM; }, 30000));
}

}  // namespace
}  // namespace orvella
