#include "platform/gradient_span.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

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

// The indexes of pixels x to x + lanes - 1 settled one by one into whole; false when one cannot be.
[[gnu::noinline, gnu::cold]] bool settleFour(double t, double step, int x, int lanes, double error,
                                             __m128* whole) {
  alignas(16) float settled[4] = {-1, -1, -1, -1};
  for (int k = 0; k < lanes; ++k) {
    const int i = settledIndex(t, step, x + k, error);
    if (i < 0) return false;
    settled[k] = static_cast<float>(i);
  }
  *whole = _mm_load_ps(settled);
  return true;
}

// The painter's rounded product of each byte of x with a (0-255), two channels at a time.
uint32_t byteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

uint32_t addBytes(uint32_t a, uint32_t b) {
  return (((a & 0x00ff00ff) + (b & 0x00ff00ff)) & 0x00ff00ff) |
         (((a & 0xff00ff00) + (b & 0xff00ff00)) & 0xff00ff00);
}

// byteMul of four pixels, each by the factor f | f << 16 in its 32-bit lane.
__m128i byteMul(__m128i pixels, __m128i factors) {
  const __m128i low = _mm_set1_epi32(0x00ff00ff);
  const __m128i half = _mm_set1_epi16(0x80);
  __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), factors);
  __m128i rb = _mm_mullo_epi16(_mm_and_si128(pixels, low), factors);
  ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
  rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
  return _mm_or_si128(_mm_andnot_si128(low, ag), _mm_srli_epi16(rb, 8));
}

int colorAt(const uint32_t* table, float index) {
  return static_cast<int>(gradientColor(table, index));
}

}  // namespace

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
  // Every stepped sum lies within error of the positions' range; when both of its ends give one
  // index (a spoke to an edge along the rows, or a short span), that is every pixel's.
  const double last = t + (count - 1) * step;
  const int lowest =
      std::abs((count - 1) * scaledStep) < 1 ? gradientTableIndex(std::min(t, last) - error) : -1;
  if (lowest >= 0 && lowest == gradientTableIndex(std::max(t, last) + error)) {
    const __m128 same = _mm_set1_ps(static_cast<float>(lowest));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
      _mm_storeu_ps(index + x, _mm_max_ps(_mm_loadu_ps(index + x), same));
    }
    for (; x < count; ++x) index[x] = std::max(index[x], static_cast<float>(lowest));
    return;
  }
  const __m128 base = _mm_set1_ps(static_cast<float>(scaled));
  const __m128 scaledSteps = _mm_set1_ps(static_cast<float>(scaledStep));
  const __m128 low = _mm_set1_ps(0.5f);
  const __m128 high = _mm_set1_ps(kLastIndex + 0.5f);
  const __m128 nearLow = _mm_set1_ps(kMargin);
  const __m128 nearHigh = _mm_set1_ps(1 - kMargin);
  // The indexes of pixels xs (x to x + 3) and the lanes that need settling.
  const auto four = [&](__m128 xs, __m128* whole) {
    const __m128 position =
        _mm_min_ps(_mm_max_ps(_mm_add_ps(base, _mm_mul_ps(xs, scaledSteps)), low), high);
    *whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(position));
    const __m128 fraction = _mm_sub_ps(position, *whole);
    return _mm_movemask_ps(
        _mm_or_ps(_mm_cmplt_ps(fraction, nearLow), _mm_cmpgt_ps(fraction, nearHigh)));
  };
  int x = 0;
  __m128 xs = _mm_setr_ps(0, 1, 2, 3);
  for (; x + 4 <= count; x += 4, xs = _mm_add_ps(xs, _mm_set1_ps(4))) {
    __m128 whole;
    if (four(xs, &whole) != 0 && !settleFour(t, step, x, 4, error, &whole)) {
      return raiseSpanIndexesBySteps(index, count, t, step);
    }
    _mm_storeu_ps(index + x, _mm_max_ps(_mm_loadu_ps(index + x), whole));
  }
  if (x < count) {
    const int lanes = count - x;
    __m128 whole;
    if ((four(xs, &whole) & ((1 << lanes) - 1)) != 0 && !settleFour(t, step, x, lanes, error, &whole)) {
      return raiseSpanIndexesBySteps(index, count, t, step);
    }
    // Past the span's end the floats stay as they were.
    const __m128 inSpan = _mm_cmplt_ps(_mm_setr_ps(0, 1, 2, 3), _mm_set1_ps(static_cast<float>(lanes)));
    const __m128 before = _mm_loadu_ps(index + x);
    const __m128 raised = _mm_max_ps(before, whole);
    _mm_storeu_ps(index + x, _mm_or_ps(_mm_and_ps(inSpan, raised), _mm_andnot_ps(inSpan, before)));
  }
}

void composeSourceOver(const float* index, const uint32_t* table, const uint8_t* coverage,
                       uint32_t* dest, int count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(255);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    uint32_t covered;
    std::memcpy(&covered, coverage + x, 4);
    if (covered == 0) continue;
    // Four pixels of one index (rows along an edge, the middle of a slow gradient) look up once.
    const __m128 at = _mm_loadu_ps(index + x);
    const bool same = _mm_movemask_ps(_mm_cmpeq_ps(at, _mm_shuffle_ps(at, at, 0))) == 0xf;
    __m128i s = same ? _mm_set1_epi32(colorAt(table, index[x]))
                     : _mm_setr_epi32(colorAt(table, index[x]), colorAt(table, index[x + 1]),
                                      colorAt(table, index[x + 2]), colorAt(table, index[x + 3]));
    if (covered != 0xffffffff) {
      const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(covered)), zero);
      s = byteMul(s, _mm_unpacklo_epi16(words, words));
    }
    auto* d = reinterpret_cast<__m128i*>(dest + x);
    const __m128i alpha = _mm_srli_epi32(s, 24);
    // Where every source pixel is opaque, or over nothing, the source is the result.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) != 0xffff) {
      const __m128i under = _mm_loadu_si128(d);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(under, zero)) != 0xffff) {
        const __m128i rest =
            _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
        s = _mm_add_epi8(s, byteMul(under, rest));
      }
    }
    _mm_storeu_si128(d, s);
  }
  for (; x < count; ++x) {
    if (coverage[x] == 0) continue;
    const uint32_t s = byteMul(static_cast<uint32_t>(colorAt(table, index[x])), coverage[x]);
    dest[x] = addBytes(s, byteMul(dest[x], 255 - (s >> 24)));
  }
}

}  // namespace orvella
