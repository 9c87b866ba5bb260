#pragma once
// Whether the owned threads a piece of code stops are all joined. A thread whose body does not
// wake is left running after the stop's tries and says so on stderr; nothing else tells, and
// timing the stop would fail on a busy machine instead of on the fault.

#include <gtest/gtest.h>

#include <string>

namespace orvella::test {

template <class Body>
bool joinsEveryThreadItStops(Body&& body) {
  testing::internal::CaptureStderr();
  body();
  const std::string log = testing::internal::GetCapturedStderr();
  return log.find("left running") == std::string::npos;
}

}  // namespace orvella::test
