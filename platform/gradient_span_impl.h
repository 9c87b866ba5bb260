// The vector body of the gradient rows, included once per instruction set: the including file
// defines KERNEL_NS, and its compiler flags choose the lanes (four; eight with AVX2; sixteen with
// AVX-512). Every function here is static, so no build lends another a copy compiled for other
// instructions.

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "platform/gradient_span.h"
#include "platform/gradient_span_lanes_impl.h"

namespace orvella {
namespace KERNEL_NS {

static inline Floats splatF(float v) { return Floats{} + v; }
static inline Ints splatI(int32_t v) { return Ints{} + v; }
static inline Floats laneNumbers() {
  Floats v{};
  for (int k = 0; k < kLanes; ++k) v[k] = static_cast<float>(k);
  return v;
}

constexpr double kLastIndex = kGradientTableSize - 1;

// The scaled position t (size - 1) + 0.5, whose whole part is the index, computed in float from
// t + x step lies within 6e-4 of the stepped sum's while its size stays below kScaledLimit; a
// pixel nearer than kMargin to a whole number is settled in double.
constexpr double kScaledLimit = 1100;
constexpr float kMargin = 1.0f / 512;

// Raises the first lanes indexes at p to v, leaving the rest as they were.
static inline void raiseLanes(int16_t* p, Indexes v, int lanes) {
  // kKeep from kLanes - lanes: the index's limit in the lanes to raise, the lowest past them.
  struct Keep {
    int16_t at[2 * kLanes];
  };
  static constexpr Keep kKeep = [] {
    Keep k{};
    for (int i = 0; i < 2 * kLanes; ++i) k.at[i] = i < kLanes ? INT16_MAX : INT16_MIN;
    return k;
  }();
  const Indexes keep = loadIndexes(kKeep.at + kLanes - lanes);
  storeIndexes(p, higher(loadIndexes(p), lower(v, keep)));
}

static inline void raiseSpanIndexes(int16_t* index, int count, double t, double step) {
  // Shorter than the lanes or eight pixels, the steps cost less than setting the lanes up.
  if (count < (kLanes < 8 ? kLanes : 8)) {
    raiseSpanIndexesBySteps(index, count, t, step);
    return;
  }
  const double scaled = t * kLastIndex + 0.5;
  const double scaledStep = step * kLastIndex;
  if (!(__builtin_fabs(scaled) < kScaledLimit && __builtin_fabs(scaled + count * scaledStep) < kScaledLimit)) {
    raiseSpanIndexesBySteps(index, count, t, step);
    return;
  }
  // The positions stay below 1.1 in size, so each step of the sum rounds by less than one
  // DBL_EPSILON, and the product by less than three; four times that is ample.
  const double error = 4 * (count + 4) * DBL_EPSILON;
  // Every stepped sum lies within error of the positions' range; when both of its ends give one
  // index (a spoke to an edge along the rows, or a short span), that is every pixel's.
  if (__builtin_fabs((count - 1) * scaledStep) < 1) {
    const double last = t + (count - 1) * step;
    const int lowest = gradientTableIndex((t < last ? t : last) - error);
    if (lowest == gradientTableIndex((t < last ? last : t) + error)) {
      const Indexes same = narrow(splatI(lowest));
      int x = 0;
      for (; x + kLanes <= count; x += kLanes) storeIndexes(index + x, higher(loadIndexes(index + x), same));
      if (x < count) raiseLanes(index + x, same, count - x);
      return;
    }
  }
  const Floats base = splatF(static_cast<float>(scaled));
  const Floats scaledSteps = splatF(static_cast<float>(scaledStep));
  const Floats low = splatF(0.5f);
  const Floats high = splatF(static_cast<float>(kLastIndex) + 0.5f);
  // The indexes of pixels x + lanes, and as bits the lanes too near a whole number to trust: those
  // get the lowest index, to be settled once the span is raised.
  const auto lanes = [&](Floats xs, Indexes* v) {
    const Floats position = clampF(base + xs * scaledSteps, low, high);
    const Ints whole = __builtin_convertvector(position, Ints);
    const Floats fraction = position - __builtin_convertvector(whole, Floats);
    const Ints unsure = (fraction < kMargin) | (fraction > 1 - kMargin);
    *v = narrow(unsure ? splatI(INT16_MIN) : whole);
    return laneBits(unsure);
  };
  // The groups of pixels with lanes to settle: where they start, and the lanes as bits.
  constexpr int kMostUnsure = 32;
  int unsureAt[kMostUnsure];
  int unsureBits[kMostUnsure];
  int unsureCount = 0;
  int x = 0;
  Floats xs = laneNumbers();
  for (; x + kLanes <= count; x += kLanes, xs += static_cast<float>(kLanes)) {
    Indexes v;
    if (const int bits = lanes(xs, &v); bits != 0) {
      if (unsureCount == kMostUnsure) break;
      unsureAt[unsureCount] = x;
      unsureBits[unsureCount++] = bits;
    }
    storeIndexes(index + x, higher(loadIndexes(index + x), v));
  }
  if (x + kLanes <= count) {
    raiseSpanIndexesBySteps(index, count, t, step);
    return;
  }
  if (x < count) {
    const int rest = count - x;
    Indexes v;
    if (const int bits = lanes(xs, &v) & ((1 << rest) - 1); bits != 0) {
      if (unsureCount == kMostUnsure) {
        raiseSpanIndexesBySteps(index, count, t, step);
        return;
      }
      unsureAt[unsureCount] = x;
      unsureBits[unsureCount++] = bits;
    }
    raiseLanes(index + x, v, rest);
  }
  // Each pixel left is settled in double: the stepped sum lies within error of the product
  // t + x step, and both ends of that interval give the same index. A pixel they part is summed
  // step by step with its span.
  for (int g = 0; g < unsureCount; ++g) {
    const int at = unsureAt[g];
    for (int k = 0; k < kLanes; ++k) {
      if (((unsureBits[g] >> k) & 1) == 0) continue;
      const double p = t + (at + k) * step;
      const int settled = gradientTableIndex(p - error);
      if (settled != gradientTableIndex(p + error)) {
        raiseSpanIndexesBySteps(index, count, t, step);
        return;
      }
      if (index[at + k] < settled) index[at + k] = static_cast<int16_t>(settled);
    }
  }
}

static inline void indexRow(const SpokeLanes& fan, double y, int left, int width, int16_t* index) {
  const int n = width + kSpanSlack;
  int x = 0;
  for (; x + 8 <= n; x += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(index + x), _mm_set1_epi16(-1));
  for (; x < n; ++x) index[x] = -1;
  const Doubles ys = Doubles{} + y;
  const Doubles corner = Doubles{} + static_cast<double>(left);
  for (int i = 0; i < fan.count; i += kDoubleLanes) {
    const auto field = [&](int f) {
      Doubles v;
      std::memcpy(&v, fan.lanes + f * fan.stride + i, sizeof v);
      return v;
    };
    // The triangle's extent along the row: the sides the row meets, the same sums as one spoke
    // at a time.
    Doubles lo = Doubles{} + __builtin_inf();
    Doubles hi = Doubles{} - __builtin_inf();
    for (int side = 0; side < 3; ++side) {
      const int f = side * SpokeLanes::kSideFields;
      const Doubles at = field(f + SpokeLanes::kX0) + (ys - field(f + SpokeLanes::kY0)) * field(f + SpokeLanes::kDx) /
                                                          field(f + SpokeLanes::kDy);
      const auto meets = (ys >= field(f + SpokeLanes::kLow)) & (ys <= field(f + SpokeLanes::kHigh));
      lo = meets ? minD(at, lo) : lo;
      hi = meets ? maxD(at, hi) : hi;
    }
    int reaching = doubleBits(lo, hi);
    if (fan.count - i < kDoubleLanes) reaching &= (1 << (fan.count - i)) - 1;
    if (reaching == 0) continue;
    const SpanInts first = atLeast(ceilToInts(lo - kSpokeHair - 0.5 - corner), 0);
    const SpanInts last = atMost(floorToInts(hi + kSpokeHair - 0.5 - corner), width - 1);
    const Doubles kx = field(SpokeLanes::kKx);
    const Doubles t = kx * (toDoubles(plus(first, left)) + 0.5) + field(SpokeLanes::kKy) * ys + field(SpokeLanes::kK0);
    int32_t firsts[kDoubleLanes];
    int32_t lasts[kDoubleLanes];
    storeSpanInts(firsts, first);
    storeSpanInts(lasts, last);
    for (int k = 0; k < kDoubleLanes; ++k) {
      if (((reaching >> k) & 1) != 0 && firsts[k] <= lasts[k]) {
        raiseSpanIndexes(index + firsts[k], lasts[k] - firsts[k] + 1, t[k], kx[k]);
      }
    }
  }
}

// The painter's rounded product of each byte of x with its pixel's factor, held in both halves.
static inline Pixels byteMul(Pixels x, Words factors) {
  const Words w = Words(x);
  Words ag = (w >> 8) * factors;
  Words rb = (w & 0xff) * factors;
  ag += (ag >> 8) + 0x80;
  rb += (rb >> 8) + 0x80;
  return Pixels((ag & 0xff00) | (rb >> 8));
}

static inline void composeSourceOver(const int16_t* index, const uint32_t* table, const uint8_t* coverage,
                                     uint32_t* dest, int count) {
  int x = 0;
  for (; x + kLanes <= count; x += kLanes) {
    const CoverageBits covered = coverageBits(coverage + x);
    if (covered == 0) continue;
    Pixels s = lookUp(table, loadIndexes(index + x));
    if (covered != ~CoverageBits{0}) s = byteMul(s, coverageFactors(coverage + x));
    const Pixels alpha = s >> 24;
    // Where every source pixel is opaque, or over nothing, the source is the result.
    if (!allSet(alpha == 255)) {
      Pixels under;
      std::memcpy(&under, dest + x, sizeof under);
      if (!allSet(under == 0)) {
        const Words rest = (Words{} + 255) - Words(alpha | alpha << 16);
        s = Pixels(Bytes(s) + Bytes(byteMul(under, rest)));
      }
    }
    std::memcpy(dest + x, &s, sizeof s);
  }
  composeSourceOverByPixels(index + x, table, coverage + x, dest + x, count - x);
}

}  // namespace KERNEL_NS
}  // namespace orvella
