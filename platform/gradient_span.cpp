/*
 * Holds the one-pixel-at-a-time versions of the gradient's row functions and chooses which set the
 * processor runs. For a row, the spokes are cut into pixel spans, each span raises the table
 * indexes it covers, and a separate pass turns the indexes into colours and blends them over the
 * destination.
 */
#include "platform/gradient_span.h"

#include <algorithm>
#include <cmath>

#include "platform/cpu_features.h"

namespace orvella {
namespace {

// The painter's rounded product of each byte of x with a (0-255), two channels at a time.
uint32_t byteMul(uint32_t x, uint32_t a) {
  // Masking leaves 16 bits per channel, and 255 x 255 plus the rounding terms is 65407, so no
  // channel spills into its neighbour. For 200 x 128: (25600 + 100 + 128) >> 8 = 100.
  uint32_t t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

// The masks drop each byte's carry: 0xF0 + 0x20 gives 0x10, and the next channel is untouched.
uint32_t addBytes(uint32_t a, uint32_t b) {
  return (((a & 0x00ff00ff) + (b & 0x00ff00ff)) & 0x00ff00ff) |
         (((a & 0xff00ff00) + (b & 0xff00ff00)) & 0xff00ff00);
}

}  // namespace

void raiseSpanIndexesBySteps(int16_t* index, int count, double t, double step) {
  for (int x = 0; x < count; ++x, t += step) {
    index[x] = std::max(index[x], static_cast<int16_t>(gradientTableIndex(t)));
  }
}

void indexRowBySteps(const SpokeLanes& fan, double y, int left, int width, int16_t* index) {
  std::fill(index, index + width + kSpanSlack, int16_t{-1});
  for (int i = 0; i < fan.count; ++i) {
    const auto field = [&](int f) { return fan.lanes[f * fan.stride + i]; };
    double lo = INFINITY;
    double hi = -INFINITY;
    for (int side = 0; side < 3; ++side) {
      const auto at = [&](int f) { return field(side * SpokeLanes::kSideFields + f); };
      if (y < at(SpokeLanes::kLow) || y > at(SpokeLanes::kHigh)) continue;
      const double x = at(SpokeLanes::kX0) + (y - at(SpokeLanes::kY0)) * at(SpokeLanes::kDx) / at(SpokeLanes::kDy);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // When no side meets the row, lo is still +infinity and hi -infinity; skipping here keeps them
    // out of the integer conversions.
    if (!(lo <= hi)) continue;
    // The 0.5 tests pixel centres: with left 0, lo 10.2 and hi 13.7 give pixels 10 to 13.
    const int first = std::max(0, static_cast<int>(std::ceil(lo - kSpokeHair - 0.5 - left)));
    const int last = std::min(width - 1, static_cast<int>(std::floor(hi + kSpokeHair - 0.5 - left)));
    if (first > last) continue;
    const double kx = field(SpokeLanes::kKx);
    const double t = kx * (left + first + 0.5) + field(SpokeLanes::kKy) * y + field(SpokeLanes::kK0);
    raiseSpanIndexesBySteps(index + first, last - first + 1, t, kx);
  }
}

void composeSourceOverByPixels(const int16_t* index, const uint32_t* table, const uint8_t* coverage,
                               uint32_t* dest, int count) {
  for (int x = 0; x < count; ++x) {
    if (coverage[x] == 0) continue;
    const uint32_t s = byteMul(gradientColor(table, index[x]), coverage[x]);
    // The alpha already includes the coverage: an opaque colour at coverage 128 has alpha 128, so
    // dest keeps 127/255.
    dest[x] = addBytes(s, byteMul(dest[x], 255 - (s >> 24)));
  }
}

constinit const GradientRows kGradientRowsPlain = {raiseSpanIndexesBySteps, indexRowBySteps,
                                                   composeSourceOverByPixels};

const GradientRows& bestGradientRows() {
  switch (cpuLevel()) {
    case CpuLevel::Plain: return kGradientRowsPlain;
    case CpuLevel::Sse2:
    case CpuLevel::Sse41: return kGradientRowsSse2;
    case CpuLevel::Avx2: return kGradientRowsAvx2;
    case CpuLevel::Avx512: break;
  }
  return kGradientRowsAvx512;
}

const GradientRows& gradientRows() {
  static const GradientRows& best = bestGradientRows();
  return best;
}

}  // namespace orvella
