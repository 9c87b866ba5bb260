// The distance row eight columns a step: the arithmetic of the four-column row in
// distance_band.cpp on wider lanes, with no fused operations, so both give the same bits.
#include <immintrin.h>

#include "render/distance_row.h"

namespace orvella::distance_row {

void nearerEight(float* d2, float* vxs, float* vys, int x, int last, float py, const Segment& s) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 vfx = _mm256_set1_ps(s.fx), vfy = _mm256_set1_ps(s.fy);
  const __m256 vinv = _mm256_set1_ps(s.inverse), vpy = _mm256_set1_ps(py);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 pyfy = _mm256_mul_ps(vpy, vfy);
  const __m256 centre = _mm256_set1_ps(s.ax - 0.5f);
  // The last step of eight may reach as far past last as the four-column row's does.
  for (; x + 4 <= last; x += 8) {
    const __m256 px = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), steps)), centre);
    const __m256 t = _mm256_min_ps(
        one, _mm256_max_ps(zero, _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(px, vfx), pyfy), vinv)));
    const __m256 vx = _mm256_sub_ps(px, _mm256_mul_ps(t, vfx));
    const __m256 vy = _mm256_sub_ps(vpy, _mm256_mul_ps(t, vfy));
    const __m256 dd = _mm256_add_ps(_mm256_mul_ps(vx, vx), _mm256_mul_ps(vy, vy));
    const __m256 old = _mm256_loadu_ps(d2 + x);
    const __m256 nearer = _mm256_cmp_ps(dd, old, _CMP_LT_OQ);
    if (_mm256_movemask_ps(nearer) == 0) continue;
    _mm256_storeu_ps(d2 + x, _mm256_min_ps(dd, old));
    _mm256_storeu_ps(vxs + x, _mm256_blendv_ps(_mm256_loadu_ps(vxs + x), vx, nearer));
    _mm256_storeu_ps(vys + x, _mm256_blendv_ps(_mm256_loadu_ps(vys + x), vy, nearer));
  }
  if (x <= last) nearerFour(d2, vxs, vys, x, last, py, s);
}

}  // namespace orvella::distance_row
