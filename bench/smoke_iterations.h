#pragma once

#include <cstdlib>

namespace orvella::bench {

// A benchmark's fixed number of iterations, or one in the test tree's smoke run (which sets
// ORVELLA_BENCH_SMOKE): that run only shows the benchmark still works, and its figures are not read.
inline int iterationsOrOneInSmoke(int iterations) {
  return std::getenv("ORVELLA_BENCH_SMOKE") != nullptr ? 1 : iterations;
}

}  // namespace orvella::bench
