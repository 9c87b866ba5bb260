#include "platform/render_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace orvella {
namespace {

// Every index runs exactly once, whatever the pool's size against the job's.
TEST(RenderPool, EveryTaskRunsOnce) {
  for (const int threads : {0, 1, 2, 3, 8, 20}) {
    RenderPool pool(threads);
    EXPECT_EQ(pool.size(), std::clamp(threads, 1, RenderPool::kMaxThreads));
    for (const int count : {0, 1, 2, 5, 64}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      pool.forEach(count, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << threads << " threads, task " << i << " of " << count;
      }
    }
  }
}

// Many jobs back to back, of odd task counts, each task writing only its own slot: plain ints, so
// the ThreadSanitizer tree sees whether forEach orders the tasks' writes before it returns, and
// whether a thread woken late for one job touches the next.
TEST(RenderPool, BackToBackJobsRunEachTaskOnceBeforeTheyReturn) {
  RenderPool pool(4);
  std::vector<int> runs;
  for (int job = 0; job < 200; ++job) {
    const int count = job % 41;
    runs.assign(static_cast<size_t>(count), 0);
    pool.forEach(count, [&](int i) { runs[static_cast<size_t>(i)] += job + 1; });
    for (int i = 0; i < count; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)], job + 1) << job << " " << i;
  }
}

// Two tasks of one job run at the same time: the one that starts first waits for the other,
// which could never start on one thread.
TEST(RenderPool, TasksRunSideBySide) {
  RenderPool pool(2);
  Event second;
  std::atomic<int> started{0};
  std::atomic<bool> met{false};
  pool.forEach(2, [&](int) {
    if (started.fetch_add(1) == 0) {
      met = second.wait(std::chrono::seconds(30)) == WaitResult::Signalled;
    } else {
      second.set();
    }
  });
  EXPECT_TRUE(met);
}

// A caller that finds the pool busy does its whole job itself, so neither waits for the other.
TEST(RenderPool, ASecondCallerRunsItsJobItself) {
  RenderPool pool(3);
  Event inside, release;
  std::atomic<int> firstDone{0}, secondDone{0};
  std::thread first([&] {
    pool.forEach(4, [&](int i) {
      if (i == 0) {
        inside.set();
        (void)release.wait(std::chrono::seconds(30));
      }
      firstDone.fetch_add(1);
    });
  });
  ASSERT_EQ(inside.wait(std::chrono::seconds(30)), WaitResult::Signalled);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  pool.forEach(6, [&](int) {
    if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
    secondDone.fetch_add(1);
  });
  EXPECT_EQ(secondDone.load(), 6);
  EXPECT_EQ(elsewhere.load(), 0);
  release.set();
  first.join();
  EXPECT_EQ(firstDone.load(), 4);
}

}  // namespace
}  // namespace orvella
