// Source-over of premultiplied pixels eight at a time: the arithmetic of the four-pixel form in
// direct_paint.cpp on wider lanes, so both give the same bytes.
#include <immintrin.h>

#include "render/blend_over.h"

namespace orvella {

int64_t blendOverEight(uint32_t* d, const uint32_t* s, int64_t n) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i lowBytes = _mm256_set1_epi32(0x00ff00ff);
  const __m256i half = _mm256_set1_epi16(0x80);
  const __m256i k255 = _mm256_set1_epi32(255);
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // The whole pixel must be zero, not just its alpha: a premultiplied pixel with alpha 0 and
    // some colour still adds that colour below.
    if (_mm256_testz_si256(src, src)) continue;
    __m256i* dst = reinterpret_cast<__m256i*>(d + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alphaMask), alphaMask)) == -1) {
      _mm256_storeu_si256(dst, src);
      continue;
    }
    __m256i keep = _mm256_sub_epi32(k255, _mm256_srli_epi32(src, 24));
    // Both 16-bit halves get 255 - alpha, so one multiply scales two channels.
    keep = _mm256_or_si256(keep, _mm256_slli_epi32(keep, 16));
    const __m256i old = _mm256_loadu_si256(dst);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(old, lowBytes), keep);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(old, 8), keep);
    // Rounded division by 255: 200 * 127 = 25400, plus 99 and 128 is 25627, and >> 8 gives 100.
    // The largest sum, 65407, fits the lane.
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_andnot_si256(lowBytes, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
    // The scaled old value is at most 255 - alpha, so no carry reaches the next channel while
    // source colours stay within their alpha.
    _mm256_storeu_si256(dst, _mm256_add_epi32(src, _mm256_or_si256(rb, ag)));
  }
  return i;
}

}  // namespace orvella
