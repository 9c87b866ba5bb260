#include "platform/band_pool.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/step_counter.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;

// The waits a test does not mean to run out.
constexpr auto kLong = 10s;

// Many jobs of odd band counts, each band writing only its own slot (plain ints, so the
// ThreadSanitizer tree sees whether run() orders the bands' writes before its return).
TEST(BandPool, RunsEveryBandOnceAndReturnsAfterAll) {
  BandPool pool(3);
  EXPECT_EQ(pool.threads(), 4);
  std::vector<int> runs;
  for (int job = 0; job < 200; ++job) {
    const int count = job % 41;
    runs.assign(static_cast<size_t>(count), 0);
    auto band = [&](int i) { runs[static_cast<size_t>(i)] += job + 1; };
    pool.run(count, band);
    for (int i = 0; i < count; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)], job + 1) << job << " " << i;
  }
}

// Band 0 waits for band 1 to start: a job on one thread would never get there.
TEST(BandPool, BandsRunSideBySide) {
  BandPool pool(2);
  StepCounter secondStarted;
  bool firstSawTheSecond = false;
  auto band = [&](int i) {
    if (i == 1) secondStarted.add();
    if (i == 0) firstSawTheSecond = secondStarted.waitFor(1, kLong);
  };
  pool.run(2, band);
  EXPECT_TRUE(firstSawTheSecond);
}

// No workers, or a pool busy with another caller's job: the caller runs its bands itself.
TEST(BandPool, CallerRunsItsBandsWhenNoWorkerIsFree) {
  BandPool alone(0);
  EXPECT_EQ(alone.threads(), 1);
  std::vector<std::thread::id> ran(3);
  auto record = [&](int i) { ran[static_cast<size_t>(i)] = std::this_thread::get_id(); };
  alone.run(3, record);
  for (const std::thread::id& id : ran) EXPECT_EQ(id, std::this_thread::get_id());

  BandPool pool(2);
  StepCounter busy;
  StepCounter release;
  auto hold = [&](int) {
    busy.add();
    EXPECT_TRUE(release.waitFor(1, kLong));
  };
  std::thread first([&] { pool.run(1 + pool.threads(), hold); });
  ASSERT_TRUE(busy.waitFor(1, kLong));
  std::vector<std::thread::id> second(4);
  auto recordSecond = [&](int i) { second[static_cast<size_t>(i)] = std::this_thread::get_id(); };
  pool.run(4, recordSecond);
  for (const std::thread::id& id : second) EXPECT_EQ(id, std::this_thread::get_id());
  release.add();
  first.join();
}

}  // namespace
}  // namespace orvella
