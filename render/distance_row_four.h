#pragma once

// The four-column step of the distance row, shared by the four- and eight-column forms so the
// eight-column row ends each row with the same operations inline. SSE2 only.

#include <emmintrin.h>

#include "render/distance_row.h"

namespace orvella::distance_row {

static inline void nearerFourSteps(float* d2, float* vxs, float* vys, int x, int last, float py,
                                   const Segment& s) {
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  const __m128 vfx = _mm_set1_ps(s.fx), vfy = _mm_set1_ps(s.fy), vinv = _mm_set1_ps(s.inverse);
  const __m128 vpy = _mm_set1_ps(py), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 pyfy = _mm_mul_ps(vpy, vfy);
  for (; x <= last; x += 4) {
    const __m128 px = _mm_sub_ps(
        _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps)), _mm_set1_ps(s.ax - 0.5f));
    const __m128 t = _mm_min_ps(
        one, _mm_max_ps(zero, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(px, vfx), pyfy), vinv)));
    const __m128 vx = _mm_sub_ps(px, _mm_mul_ps(t, vfx));
    const __m128 vy = _mm_sub_ps(vpy, _mm_mul_ps(t, vfy));
    const __m128 dd = _mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy));
    const __m128 old = _mm_loadu_ps(d2 + x);
    const __m128 nearer = _mm_cmplt_ps(dd, old);
    if (_mm_movemask_ps(nearer) == 0) continue;
    _mm_storeu_ps(d2 + x, _mm_min_ps(dd, old));
    _mm_storeu_ps(vxs + x, _mm_or_ps(_mm_and_ps(nearer, vx), _mm_andnot_ps(nearer, _mm_loadu_ps(vxs + x))));
    _mm_storeu_ps(vys + x, _mm_or_ps(_mm_and_ps(nearer, vy), _mm_andnot_ps(nearer, _mm_loadu_ps(vys + x))));
  }
}

// A row form over rows top to bottom of a grid stride columns wide, each row's py being its
// centre less the segment's start.
template <class RowForm>
static inline void overRows(RowForm row, float* d2, float* vxs, float* vys, size_t stride, int x,
                            int last, int top, int bottom, const Segment& s) {
  for (int y = top; y <= bottom; ++y) {
    const size_t at = static_cast<size_t>(y) * stride;
    row(d2 + at, vxs + at, vys + at, x, last, static_cast<float>(y) + 0.5f - s.ay, s);
  }
}

}  // namespace orvella::distance_row
