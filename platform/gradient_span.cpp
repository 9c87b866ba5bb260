#include "platform/gradient_span.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orvella {
namespace {

constexpr float kLastIndex = kGradientTableSize - 1;

// The scaled position t (size - 1) + 0.5, whose whole part is the index, computed in float from
// t + x step lies within 6e-4 of the stepped sum's while its size stays below kScaledLimit; a
// pixel nearer than kMargin to a whole number is settled in double.
constexpr double kScaledLimit = 1100;
constexpr float kMargin = 1.0f / 512;

// The index at pixel x when the product t + x step settles it: the stepped sum lies within error
// of the product, and both ends of that interval give the same index. -1 when they do not.
int settledIndex(double t, double step, int x, double error) {
  const double p = t + x * step;
  const int low = gradientTableIndex(p - error);
  return low == gradientTableIndex(p + error) ? low : -1;
}

}  // namespace

int gradientTableIndex(double t) {
  const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
  return static_cast<int>(f * kLastIndex + 0.5f);
}

void raiseSpanIndexesBySteps(float* index, int count, double t, double step) {
  for (int x = 0; x < count; ++x, t += step) {
    index[x] = std::max(index[x], static_cast<float>(gradientTableIndex(t)));
  }
}

void raiseSpanIndexes(float* index, int count, double t, double step) {
  if (count <= 0) return;
  const double scaled = t * kLastIndex + 0.5;
  const double scaledStep = step * kLastIndex;
  if (!(std::abs(scaled) < kScaledLimit && std::abs(scaled + count * scaledStep) < kScaledLimit)) {
    raiseSpanIndexesBySteps(index, count, t, step);
    return;
  }
  // The positions stay below 1.1 in size, so each step of the sum rounds by less than one
  // DBL_EPSILON, and the product by less than three; four times that is ample.
  const double error = 4 * (count + 4) * DBL_EPSILON;
  const __m128 base = _mm_set1_ps(static_cast<float>(scaled));
  const __m128 scaledSteps = _mm_set1_ps(static_cast<float>(scaledStep));
  const __m128 low = _mm_set1_ps(0.5f);
  const __m128 high = _mm_set1_ps(kLastIndex + 0.5f);
  const __m128 nearLow = _mm_set1_ps(kMargin);
  const __m128 nearHigh = _mm_set1_ps(1 - kMargin);
  const __m128 end = _mm_set1_ps(static_cast<float>(count));
  __m128 xs = _mm_setr_ps(0, 1, 2, 3);
  for (int x = 0; x < count; x += 4, xs = _mm_add_ps(xs, _mm_set1_ps(4))) {
    const __m128 position =
        _mm_min_ps(_mm_max_ps(_mm_add_ps(base, _mm_mul_ps(xs, scaledSteps)), low), high);
    __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(position));
    const __m128 fraction = _mm_sub_ps(position, whole);
    const __m128 inSpan = _mm_cmplt_ps(xs, end);
    const __m128 unsure =
        _mm_or_ps(_mm_cmplt_ps(fraction, nearLow), _mm_cmpgt_ps(fraction, nearHigh));
    if (_mm_movemask_ps(_mm_and_ps(unsure, inSpan)) != 0) {
      alignas(16) float lanes[4] = {-1, -1, -1, -1};
      for (int k = 0; k < 4 && x + k < count; ++k) {
        const int i = settledIndex(t, step, x + k, error);
        if (i < 0) return raiseSpanIndexesBySteps(index, count, t, step);
        lanes[k] = static_cast<float>(i);
      }
      whole = _mm_load_ps(lanes);
    }
    const __m128 before = _mm_loadu_ps(index + x);
    const __m128 raised = _mm_max_ps(before, whole);
    // Past the span's end the floats stay as they were.
    _mm_storeu_ps(index + x, _mm_or_ps(_mm_and_ps(inSpan, raised), _mm_andnot_ps(inSpan, before)));
  }
}

}  // namespace orvella
