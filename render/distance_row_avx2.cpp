// The distance row eight columns a step: the arithmetic of the four-column step in
// distance_row_four.h on wider lanes, with no fused operations, so both give the same bits.
#include <immintrin.h>

#include <climits>
#include <limits>

#include "render/distance_row.h"
#include "render/distance_row_four.h"

namespace orvella::distance_row {

namespace {

// Eight columns a step while the step starts at least four before last, then four a step.
inline void nearerSteps(float* d2, float* vxs, float* vys, int x, int last, float py, const Segment& s) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 vfx = _mm256_set1_ps(s.fx), vfy = _mm256_set1_ps(s.fy);
  const __m256 vinv = _mm256_set1_ps(s.inverse), vpy = _mm256_set1_ps(py);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  // The row's share of the dot product is the same for every column, so it is formed once outside
  // the loop.
  const __m256 pyfy = _mm256_mul_ps(vpy, vfy);
  // Subtracting this from the column number gives the pixel centre less the segment's start: with
  // ax 2.5, column 4 gives 4 - 2 = 2, the same as 4.5 - 2.5.
  const __m256 centre = _mm256_set1_ps(s.ax - 0.5f);
  // The last step of eight may reach as far past last as the four-column row's does.
  for (; x + 4 <= last; x += 8) {
    // With last at 10 a step may start at 6 and write columns 6 to 13, three past last. The grid's
    // stride is at least four more than its width, so such a step stays within its own row.
    const __m256 px = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), steps)), centre);
    // Clamping to 0..1 makes the nearest point an end of the segment for pixels beyond it. For a
    // segment 10 long along the row, a centre 12.5 from the start gives 1.25, clamped to 1, which
    // leaves a vector 2.5 long across.
    const __m256 t = _mm256_min_ps(
        one, _mm256_max_ps(zero, _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(px, vfx), pyfy), vinv)));
    const __m256 vx = _mm256_sub_ps(px, _mm256_mul_ps(t, vfx));
    const __m256 vy = _mm256_sub_ps(vpy, _mm256_mul_ps(t, vfy));
    const __m256 dd = _mm256_add_ps(_mm256_mul_ps(vx, vx), _mm256_mul_ps(vy, vy));
    const __m256 old = _mm256_loadu_ps(d2 + x);
    // Strictly less, so on a tie the vector of the earlier segment stays. The distance and both
    // parts of the vector must change under this one mask, or finishEight would divide a vector by
    // another segment's distance.
    const __m256 nearer = _mm256_cmp_ps(dd, old, _CMP_LT_OQ);
    if (_mm256_movemask_ps(nearer) == 0) continue;
    _mm256_storeu_ps(d2 + x, _mm256_min_ps(dd, old));
    _mm256_storeu_ps(vxs + x, _mm256_blendv_ps(_mm256_loadu_ps(vxs + x), vx, nearer));
    _mm256_storeu_ps(vys + x, _mm256_blendv_ps(_mm256_loadu_ps(vys + x), vy, nearer));
  }
  // At most four columns remain here, which is a single four-column step; none remain when the
  // last step of eight already went past last.
  if (x <= last) nearerFourSteps(d2, vxs, vys, x, last, py, s);
}

}  // namespace

void nearerEight(float* d2, float* vxs, float* vys, int x, int last, float py, const Segment& s) {
  nearerSteps(d2, vxs, vys, x, last, py, s);
}

void nearerRowsEight(float* d2, float* vxs, float* vys, size_t stride, int x, int last, int top,
                     int bottom, const Segment& s) {
  overRows(nearerSteps, d2, vxs, vys, stride, x, last, top, bottom, s);
}

}  // namespace orvella::distance_row

namespace orvella::distance_row {
namespace {

// Selects bit by bit, so each lane of when must be all ones or all zeros, as the comparisons give.
inline __m256 pick(__m256 when, __m256 yes, __m256 no) {
  return _mm256_or_ps(_mm256_and_ps(when, yes), _mm256_andnot_ps(when, no));
}

// The share of each pixel on the inner side of a straight border s from its centre; a >= b >= 0
// are the normal's components. The operations of the four-pixel form in distance_band.cpp.
inline __m256 areaInsideEight(__m256 s, __m256 a, __m256 b) {
  const __m256 half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  // h is how far the pixel reaches from its centre along the normal, so t runs from 0 (untouched)
  // to a + b (covered). With a 0.8, b 0.6 and s 0, t is 0.7 and the side case gives (0.7 - 0.3) /
  // 0.8 = 0.5.
  const __m256 h = _mm256_mul_ps(half, _mm256_add_ps(a, b));
  const __m256 t = _mm256_add_ps(s, h);
  const __m256 twoAb = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), a), b);
  const __m256 corner = _mm256_div_ps(_mm256_mul_ps(t, t), twoAb);
  const __m256 side = _mm256_div_ps(_mm256_sub_ps(t, _mm256_mul_ps(half, b)), a);
  const __m256 r = _mm256_sub_ps(_mm256_add_ps(a, b), t);
  const __m256 farCorner = _mm256_sub_ps(one, _mm256_div_ps(_mm256_mul_ps(r, r), twoAb));
  __m256 v = pick(_mm256_cmp_ps(t, b, _CMP_LE_OS), corner,
                  pick(_mm256_cmp_ps(t, a, _CMP_LE_OS), side, farCorner));
  const __m256 level = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(s, half), zero), one);
  // With b at or near 0 the corner cases divide by almost nothing and may hold NaN or infinity;
  // this pick discards them. The picks for s beyond h come later so that they override every other
  // case, including the infinite distances of far pixels.
  v = pick(_mm256_cmp_ps(b, _mm256_set1_ps(1e-4f), _CMP_LT_OS), level, v);
  v = pick(_mm256_cmp_ps(s, h, _CMP_GE_OS), one, v);
  return pick(_mm256_cmp_ps(s, _mm256_sub_ps(zero, h), _CMP_LE_OS), zero, v);
}

}  // namespace

int bandEight(const float* dist, const float* as, const float* bs, int x, int last, float half,
              float inner, float outer, float corner, bool antialias, uint8_t* coverage, int* lead,
              int* end) {
  const __m256 vinner = _mm256_set1_ps(inner), vouter = _mm256_set1_ps(outer);
  const __m256 vhalf = _mm256_set1_ps(half), zero = _mm256_setzero_ps();
  const __m256i k255 = _mm256_set1_epi32(255);
  for (; x + 7 <= last; x += 8) {
    const __m256 d8 = _mm256_loadu_ps(dist + x);
    const __m256 insideMask = _mm256_cmp_ps(d8, vinner, _CMP_LE_OS);
    const int in = _mm256_movemask_ps(insideMask);
    // Without antialiasing the two masks are complements, so the border branch below is not
    // entered and every byte is 0 or 255.
    const int out = antialias ? _mm256_movemask_ps(_mm256_cmp_ps(d8, vouter, _CMP_GE_OS)) : (~in & 0xff);
    const __m256i inside = _mm256_castps_si256(insideMask);
    __m256i c = _mm256_and_si256(inside, k255);
    int inked = in;
    if ((in | out) != 0xff) {
      const __m256 a8 = _mm256_loadu_ps(as + x), b8 = _mm256_loadu_ps(bs + x);
      __m256 share = areaInsideEight(_mm256_sub_ps(vhalf, d8), a8, b8);
      const __m256 thin = _mm256_cmp_ps(_mm256_add_ps(vhalf, d8), _mm256_set1_ps(corner), _CMP_LT_OS);
      // A band of half-width 0.2 and a pixel 0.1 from a vertical outline give 0.6 up to the near
      // border and 0.2 past the far one, leaving 0.4, the band's full width.
      if (_mm256_movemask_ps(thin) != 0) {
        const __m256 beyond = areaInsideEight(_mm256_sub_ps(_mm256_sub_ps(zero, vhalf), d8), a8, b8);
        share = _mm256_sub_ps(share, _mm256_and_ps(thin, beyond));
      }
      // Adding 0.5 before the truncation rounds to the nearest byte: a share of 0.2 becomes 51.5
      // and then 51.
      const __m256 scaled = _mm256_add_ps(
          _mm256_mul_ps(_mm256_max_ps(share, zero), _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f));
      const __m256i outside = _mm256_castps_si256(_mm256_cmp_ps(d8, vouter, _CMP_GE_OS));
      c = _mm256_or_si256(c, _mm256_andnot_si256(inside, _mm256_cvttps_epi32(scaled)));
      c = _mm256_andnot_si256(outside, c);
      // Taken from the finished values, as a border pixel's share can round to 0 and must not
      // widen the inked span.
      inked = ~_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(c, _mm256_setzero_si256()))) & 0xff;
    }
    // The halves are packed as two 128-bit registers because the 256-bit pack works within each
    // half and would leave the columns out of order.
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(c), _mm256_extracti128_si256(c, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(coverage + x), _mm_packus_epi16(words, _mm_setzero_si128()));
    if (inked != 0) {
      // For inked columns 2 to 4 of the step the mask is 28, so lead becomes x + 2 and end x + 5.
      // lead is set once per row, while end moves on with each inked step.
      if (*lead < 0) *lead = x + __builtin_ctz(static_cast<unsigned>(inked));
      *end = x + 32 - __builtin_clz(static_cast<unsigned>(inked));
    }
  }
  return x;
}

// Works in place, so a row may be finished only once per measure: a second pass would take roots
// of distances and treat shares as vectors.
int finishEight(float* d2, float* vx, float* vy, int x, int last, float limit, int* first,
                int* lastNear) {
  const __m256 vlimit = _mm256_set1_ps(limit), tiny = _mm256_set1_ps(1e-6f), one = _mm256_set1_ps(1.0f);
  const __m256 inf = _mm256_set1_ps(std::numeric_limits<float>::infinity());
  const __m256 sign = _mm256_set1_ps(-0.0f);
  for (; x <= last - 7; x += 8) {
    const __m256 dd = _mm256_loadu_ps(d2 + x);
    const __m256 far = _mm256_cmp_ps(dd, vlimit, _CMP_GT_OS);
    const int near = ~_mm256_movemask_ps(far) & 0xff;
    if (near == 0) {
      // The vectors keep their old contents here; the infinite distance puts these pixels outside
      // every band, so their shares have no effect.
      _mm256_storeu_ps(d2 + x, inf);
      continue;
    }
    if (*first == INT_MAX) *first = x + __builtin_ctz(static_cast<unsigned>(near));
    *lastNear = x + 31 - __builtin_clz(static_cast<unsigned>(near));
    const __m256 d = _mm256_sqrt_ps(dd);
    // On the outline itself the divisions below are 0 / 0; this mask replaces their results with
    // the direction (1, 0).
    const __m256 apart = _mm256_cmp_ps(d, tiny, _CMP_GT_OS);
    const __m256 ax = _mm256_div_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(vx + x)), d);
    const __m256 ay = _mm256_div_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(vy + x)), d);
    // A vector of (-3, 4) has d 5 and shares 0.6 and 0.8, stored as a 0.8 and b 0.6. Signs and
    // axis order can go because a square pixel is symmetric, and areaInsideEight relies on a >= b.
    const __m256 a = _mm256_or_ps(_mm256_and_ps(apart, _mm256_max_ps(ax, ay)), _mm256_andnot_ps(apart, one));
    const __m256 b = _mm256_and_ps(apart, _mm256_min_ps(ax, ay));
    _mm256_storeu_ps(d2 + x, _mm256_or_ps(_mm256_and_ps(far, inf), _mm256_andnot_ps(far, d)));
    _mm256_storeu_ps(vx + x, _mm256_andnot_ps(far, a));
    _mm256_storeu_ps(vy + x, _mm256_andnot_ps(far, b));
  }
  return x;
}

}  // namespace orvella::distance_row
