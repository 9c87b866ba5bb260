/*
 * Checks that a count already reached needs no waiting, that one not reached times out, and that
 * steps added on another thread wake the waiter.
 */
#include "platform/step_counter.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using namespace std::chrono_literals;

TEST(StepCounter, AWaiterWakesOnceTheCountIsReachedAndNotBefore) {
  StepCounter steps;
  EXPECT_TRUE(steps.waitFor(0, 0ms));
  EXPECT_FALSE(steps.waitFor(1, 20ms));
  std::thread stepper([&] {
    for (int i = 0; i < 3; ++i) steps.add();
  });
  EXPECT_TRUE(steps.waitFor(3, 10s));
  stepper.join();
  EXPECT_EQ(steps.count(), 3u);
  EXPECT_FALSE(steps.waitFor(4, 20ms));
}

}  // namespace
}  // namespace orvella
