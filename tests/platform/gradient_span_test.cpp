#include "platform/gradient_span.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvella {
namespace {

constexpr float kGuard = -7.0f;
constexpr int kGuards = 8;

// The smallest t whose index is at least i (1 <= i < table size), by bisection over doubles.
double threshold(int i) {
  double lo = 0;
  double hi = 1;
  while (std::nextafter(lo, hi) < hi) {
    const double mid = lo + (hi - lo) / 2;
    (gradientTableIndex(mid) >= i ? hi : lo) = mid;
  }
  return hi;
}

struct Span {
  int count;
  int offset;  // of the first pixel from a 16-byte boundary, in floats
  double t;
  double step;
};

// Runs both forms over the same start (earlier spokes' indexes and guards around) and expects the
// same floats; true when the plain product t + x step would have given another index somewhere.
bool expectSameIndexes(const Span& s, std::mt19937& rng, const std::string& what) {
  std::vector<float> start(s.count + 2 * kGuards + 4, kGuard);
  for (int x = 0; x < s.count; ++x) {
    const int earlier = static_cast<int>(rng() % 1400) - 300;  // many -1 and low indexes
    start[kGuards + s.offset + x] = earlier < 0 ? -1.0f : static_cast<float>(earlier % 1024);
  }
  std::vector<float> want = start;
  std::vector<float> got = start;
  raiseSpanIndexesBySteps(want.data() + kGuards + s.offset, s.count, s.t, s.step);
  raiseSpanIndexes(got.data() + kGuards + s.offset, s.count, s.t, s.step);
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      ADD_FAILURE() << what << ": pixel " << static_cast<int>(i) - kGuards - s.offset << " got "
                    << got[i] << ", want " << want[i];
      break;
    }
  }
  for (int x = 0; x < s.count; ++x) {
    const int product = gradientTableIndex(s.t + x * s.step);
    const float raised = std::max(start[kGuards + s.offset + x], static_cast<float>(product));
    if (raised != want[kGuards + s.offset + x]) return true;
  }
  return false;
}

TEST(GradientSpan, IndexesAreTheSteppedSumsOnRandomSpans) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 8000; ++trial) {
    Span s;
    s.count = trial < 4000 ? trial % 68 : static_cast<int>(rng() % 2100);
    s.offset = static_cast<int>(rng() % 4);
    s.t = unit(rng) * 1.6 - 0.3;  // runs through both clamps
    const double length = s.count > 0 ? s.count : 1;
    switch (trial % 4) {
      case 0: s.step = (unit(rng) - 0.5) * 2 / length; break;   // across the table
      case 1: s.step = (unit(rng) - 0.5) * 1e-5; break;         // nearly flat
      case 2: s.step = (unit(rng) - 0.5) * 3e5; break;          // a spoke along its edge
      default: s.step = (unit(rng) - 0.5) * 0.2; break;         // leaves the table fast
    }
    expectSameIndexes(s, rng, "trial " + std::to_string(trial));
    if (HasFailure()) return;
  }
}

// Spans whose positions end within a few rounding steps of where the index changes: there the
// product and the stepped sum part, and the fast form must follow the sum.
TEST(GradientSpan, IndexesAreTheSteppedSumsAtTheSteps) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  int parted = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const double at = threshold(1 + static_cast<int>(rng() % 1022));
    Span s;
    s.count = 1 + static_cast<int>(rng() % 2000);
    s.offset = static_cast<int>(rng() % 4);
    s.step = (unit(rng) - 0.5) * 1e-3;
    // The last pixel's exact position lands within about a hundred units of the last place.
    const double nudge = (unit(rng) - 0.5) * 200 * std::ldexp(1.0, -53);
    s.t = at - (s.count - 1) * s.step + nudge;
    if (expectSameIndexes(s, rng, "trial " + std::to_string(trial))) ++parted;
    if (HasFailure()) return;
  }
  // Proof that the cases reach the places where computing t + x step directly would be wrong.
  EXPECT_GT(parted, 10);
}

}  // namespace
}  // namespace orvella
