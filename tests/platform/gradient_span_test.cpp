#include "platform/gradient_span.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cpu_features.h"

namespace orvella {
namespace {

constexpr int16_t kGuard = -7;
constexpr int kGuards = 8;

struct Build {
  const char* name;
  const GradientRows* rows;
};

// The builds this processor can run.
std::vector<Build> builds() {
  std::vector<Build> out = {{"SSE2", &kGradientRowsSse2}};
  if (detectCpuLevel() >= CpuLevel::Avx2) out.push_back({"AVX2", &kGradientRowsAvx2});
  if (detectCpuLevel() >= CpuLevel::Avx512) out.push_back({"AVX-512", &kGradientRowsAvx512});
  return out;
}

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
  int offset;  // of the first pixel from a 16-byte boundary, in indexes
  double t;
  double step;
};

// Runs the reference and the build over the same start (earlier spokes' indexes and guards
// around) and expects the same indexes; true when the plain product t + x step would have given
// another index somewhere.
bool expectSameIndexes(const Build& build, const Span& s, std::mt19937& rng, const std::string& what) {
  std::vector<int16_t> start(kGuards + s.offset + s.count + kSpanSlack + kGuards, kGuard);
  for (int x = 0; x < s.count; ++x) {
    const int earlier = static_cast<int>(rng() % 1400) - 300;  // many -1 and low indexes
    start[kGuards + s.offset + x] = static_cast<int16_t>(earlier < 0 ? -1 : earlier % 1024);
  }
  std::vector<int16_t> want = start;
  std::vector<int16_t> got = start;
  raiseSpanIndexesBySteps(want.data() + kGuards + s.offset, s.count, s.t, s.step);
  build.rows->raiseSpanIndexes(got.data() + kGuards + s.offset, s.count, s.t, s.step);
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      ADD_FAILURE() << build.name << ", " << what << ": pixel " << static_cast<int>(i) - kGuards - s.offset
                    << " got " << got[i] << ", want " << want[i];
      break;
    }
  }
  for (int x = 0; x < s.count; ++x) {
    const int product = gradientTableIndex(s.t + x * s.step);
    const int raised = std::max<int>(start[kGuards + s.offset + x], product);
    if (raised != want[kGuards + s.offset + x]) return true;
  }
  return false;
}

TEST(GradientSpan, IndexesAreTheSteppedSumsOnRandomSpans) {
  for (const Build& build : builds()) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 8000; ++trial) {
      Span s;
      s.count = trial < 4000 ? trial % 68 : static_cast<int>(rng() % 2100);
      s.offset = static_cast<int>(rng() % 8);
      s.t = unit(rng) * 1.6 - 0.3;  // runs through both clamps
      const double length = s.count > 0 ? s.count : 1;
      switch (trial % 4) {
        case 0: s.step = (unit(rng) - 0.5) * 2 / length; break;   // across the table
        case 1: s.step = (unit(rng) - 0.5) * 1e-5; break;         // nearly flat
        case 2: s.step = (unit(rng) - 0.5) * 3e5; break;          // a spoke along its edge
        default: s.step = (unit(rng) - 0.5) * 0.2; break;         // leaves the table fast
      }
      expectSameIndexes(build, s, rng, "trial " + std::to_string(trial));
      if (HasFailure()) return;
    }
  }
}

// Spans whose positions end within a few rounding steps of where the index changes: there the
// product and the stepped sum part, and the fast form must follow the sum.
TEST(GradientSpan, IndexesAreTheSteppedSumsAtTheSteps) {
  for (const Build& build : builds()) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    int parted = 0;
    for (int trial = 0; trial < 6000; ++trial) {
      const double at = threshold(1 + static_cast<int>(rng() % 1022));
      Span s;
      s.count = 1 + static_cast<int>(rng() % 2000);
      s.offset = static_cast<int>(rng() % 8);
      s.step = (unit(rng) - 0.5) * 1e-3;
      // The last pixel's exact position lands within about a hundred units of the last place.
      const double nudge = (unit(rng) - 0.5) * 200 * std::ldexp(1.0, -53);
      s.t = at - (s.count - 1) * s.step + nudge;
      if (expectSameIndexes(build, s, rng, "trial " + std::to_string(trial))) ++parted;
      if (HasFailure()) return;
    }
    // Proof that the cases reach the places where computing t + x step directly would be wrong.
    EXPECT_GT(parted, 10) << build.name;
  }
}

// Spans whose every position falls within a hair of a whole entry, as on a spoke whose step is a
// whole number of entries: every lane is too near to trust, however long the span.
TEST(GradientSpan, IndexesAreTheSteppedSumsOnWholeEntries) {
  std::mt19937 rng(13);
  for (const Build& build : builds()) {
    for (const double entries : {1.0, -1.0, 2.0, 0.5, -3.0}) {
      for (int count = 1; count < 400; count += 1 + count / 8) {
        for (const double hair : {0.0, 1e-12, -1e-12, 1e-6}) {
          Span s;
          s.count = count;
          s.offset = count % 8;
          s.step = entries / (kGradientTableSize - 1);
          // Position 0.5 + start entries scales to a whole number plus a hair.
          const double start = entries > 0 ? 3 : 1020;
          s.t = (start - 0.5) / (kGradientTableSize - 1) + hair;
          expectSameIndexes(build, s, rng, std::to_string(entries) + " a pixel, " + std::to_string(count));
          if (HasFailure()) return;
        }
      }
    }
  }
}

// A fan of random triangles about the row, held as the rows take it: corners on pixel centres
// and level sides now and then, the lanes past the last spoke holding triangles that must not
// count.
struct Fan {
  std::vector<double> lanes;
  SpokeLanes spokes;
};

Fan randomFan(int count, double y, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  Fan fan;
  const int stride = (count + kSpokeGroup - 1) / kSpokeGroup * kSpokeGroup;
  fan.lanes.resize(static_cast<size_t>(SpokeLanes::kFields) * stride);
  for (int i = 0; i < stride; ++i) {
    double cx[3];
    double cy[3];
    for (int k = 0; k < 3; ++k) {
      cx[k] = unit(rng) * 90 - 15;
      // A third of the corners on the row itself, some of them on its pixel centres.
      cy[k] = rng() % 3 == 0 ? y : y + (unit(rng) - 0.5) * 60;
      if (rng() % 4 == 0) cx[k] = std::floor(cx[k]) + 0.5;
    }
    if (rng() % 5 == 0) cy[1] = cy[0];  // a level side
    const auto set = [&](int f, double v) { fan.lanes[static_cast<size_t>(f) * stride + i] = v; };
    for (int k = 0; k < 3; ++k) {
      const int q = (k + 1) % 3;
      const int f = k * SpokeLanes::kSideFields;
      const bool level = cy[k] == cy[q];
      set(f + SpokeLanes::kX0, cx[k]);
      set(f + SpokeLanes::kY0, cy[k]);
      set(f + SpokeLanes::kDx, level ? 0 : cx[q] - cx[k]);
      set(f + SpokeLanes::kDy, level ? 1 : cy[q] - cy[k]);
      set(f + SpokeLanes::kLow, level ? INFINITY : std::min(cy[k], cy[q]));
      set(f + SpokeLanes::kHigh, level ? -INFINITY : std::max(cy[k], cy[q]));
    }
    // Planes that cross the whole table within the row, or stay on one index.
    const double kx = rng() % 4 == 0 ? 0 : (unit(rng) - 0.5) * 0.05;
    set(SpokeLanes::kKx, kx);
    set(SpokeLanes::kKy, (unit(rng) - 0.5) * 0.01);
    set(SpokeLanes::kK0, unit(rng) * 1.4 - 0.2);
  }
  fan.spokes = {fan.lanes.data(), stride, count};
  return fan;
}

// Every build finds the reference's index rows: fans of every size around a group's, rows on
// and off the corners, areas from every width up to 67 starting left of, on and right of the
// triangles.
TEST(GradientSpan, IndexRowsAreTheReference) {
  for (const Build& build : builds()) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 3000; ++trial) {
      const double y = std::floor(std::uniform_real_distribution<double>(-5, 5)(rng)) + 0.5;
      const Fan fan = randomFan(trial % 14, y, rng);
      const int width = 1 + trial % 67;
      const int left = static_cast<int>(rng() % 41) - 20;
      std::vector<int16_t> want(width + kSpanSlack, kGuard);
      std::vector<int16_t> got(width + kSpanSlack, kGuard);
      indexRowBySteps(fan.spokes, y, left, width, want.data());
      build.rows->indexRow(fan.spokes, y, left, width, got.data());
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(got[x], want[x]) << build.name << ", trial " << trial << ": pixel " << x;
      }
    }
  }
}

// A premultiplied colour: opaque, clear or translucent, every channel at most its alpha.
uint32_t premultipliedColor(std::mt19937& rng) {
  const uint32_t r = rng();
  const uint32_t a = r % 4 == 0 ? 255 : r % 4 == 1 ? 0 : (rng() >> 24);
  const auto channel = [&](int shift) { return (rng() % (a + 1)) << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

// The indexes of a row for the composing: random, in runs of one, a ramp of slope indexes a
// pixel that runs off the table's end into -1, as a row does where it leaves the path, or tents
// of slope rising over eight pixels and falling over the next eight, as where two spokes meet.
std::vector<int16_t> indexRow(int n, int run, double slope, bool tents, std::mt19937& rng) {
  std::vector<int16_t> index(n);
  const double start = slope == 0 ? 0 : tents ? rng() % 40 : slope > 0 ? 900 + rng() % 100 : 80 + rng() % 40;
  for (int x = 0; x < n; ++x) {
    if (tents) {
      index[x] = static_cast<int16_t>(start + slope * (8 - std::abs(x % 16 - 8)));
    } else if (slope != 0) {
      const double v = std::max(0.0, start + slope * x);
      index[x] = static_cast<int16_t>(v >= kGradientTableSize ? -1 : v);
    } else {
      index[x] = x % run == 0 ? static_cast<int16_t>(static_cast<int>(rng() % 1025) - 1) : index[x - 1];
    }
  }
  return index;
}

// Every build composes as the reference does, at every width up to 67 from every start within
// 16 bytes, over clear, opaque and mixed pixels, with runs of one index, slow and fast ramps of
// indexes, runs of one coverage and of none. The buffers end where the row does, so a read past
// it is caught.
TEST(GradientSpan, ComposingIsTheReferenceAtOddSizes) {
  std::mt19937 rng(5);
  std::vector<uint32_t> table(kGradientTableSize);
  for (uint32_t& c : table) c = premultipliedColor(rng);
  enum Under { kClear, kOpaque, kMixed };
  struct Row {
    const char* name;
    int indexRun;     // pixels a run of one index lasts, without a slope
    double slope;     // indexes a pixel
    bool tents;
    int coverage;     // -1 for runs of none, full and random, else every coverage
    Under under;
  };
  const Row rows[] = {
      {"random over mixed", 1, 0, false, -1, kMixed},
      {"runs over clear", 9, 0, false, 255, kClear},
      {"half covered over opaque", 1, 0, false, 128, kOpaque},
      {"uncovered", 3, 0, false, 0, kMixed},
      {"runs, random cover, over mixed", 5, 0, false, -1, kMixed},
      {"slow ramp over clear", 1, 0.3, false, 255, kClear},
      {"ramp off the table over mixed", 1, 1.1, false, -1, kMixed},
      {"falling ramp over opaque", 1, -1.9, false, 255, kOpaque},
      {"steep ramp over mixed", 1, 2.6, false, -1, kMixed},
      {"low tents over clear", 1, 1.5, true, 255, kClear},
      {"high tents over mixed", 1, 5, true, -1, kMixed},
  };
  for (const Build& build : builds()) {
    for (const Row& row : rows) {
      for (int width = 1; width <= 67; ++width) {
        for (int offset = 0; offset < 4; ++offset) {
          const int n = offset + width;
          const std::vector<int16_t> index = indexRow(n, row.indexRun, row.slope, row.tents, rng);
          std::vector<uint8_t> coverage(n);
          std::vector<uint32_t> under(n);
          for (int x = 0; x < n; ++x) {
            const uint32_t r = rng();
            coverage[x] = static_cast<uint8_t>(row.coverage >= 0 ? row.coverage
                                               : (x / 8) % 3 == 0 ? 0 : (x / 8) % 3 == 1 ? 255 : r >> 24);
            under[x] = row.under == kClear ? 0 : row.under == kOpaque ? 0xff000000u | (r & 0xffffff)
                                                                      : premultipliedColor(rng);
          }
          std::vector<uint32_t> want = under;
          std::vector<uint32_t> got = under;
          composeSourceOverByPixels(index.data() + offset, table.data(), coverage.data() + offset,
                                    want.data() + offset, width);
          build.rows->composeSourceOver(index.data() + offset, table.data(), coverage.data() + offset,
                                        got.data() + offset, width);
          for (int x = 0; x < n; ++x) {
            ASSERT_EQ(got[x], want[x]) << build.name << ", " << row.name << ", width " << width << " from "
                                       << offset << ": pixel " << x - offset;
          }
        }
      }
    }
  }
}

// The reference keeps the painter's products: a few pixels worked by hand.
TEST(GradientSpan, ReferenceComposesAsThePainter) {
  const uint32_t table[kGradientTableSize] = {0x80402010u, 0xffffffffu};
  struct Case {
    const char* name;
    int16_t index;
    uint8_t coverage;
    uint32_t under;
    uint32_t want;
  };
  const Case cases[] = {
      {"translucent over clear", 0, 255, 0, 0x80402010u},
      {"translucent over opaque white", 0, 255, 0xffffffffu, 0xffbf9f8fu},  // s + 127 x d / 255
      {"opaque at half cover", 1, 128, 0xff000000u, 0xff808080u},
      {"no cover leaves the pixel", 1, 0, 0x12345678u, 0x12345678u},
      {"-1 takes the last entry", -1, 255, 0x11223344u, 0x11223344u},  // the last entry is clear
  };
  for (const Case& c : cases) {
    uint32_t dest = c.under;
    composeSourceOverByPixels(&c.index, table, &c.coverage, &dest, 1);
    EXPECT_EQ(dest, c.want) << c.name;
  }
}

}  // namespace
}  // namespace orvella
