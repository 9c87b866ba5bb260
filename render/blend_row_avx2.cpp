// The blend row eight pixels at a time; the arithmetic is that of the SSE2 row in
// blend_row_sse2.cpp on wider lanes, so both give the bytes of blend::over.
#include <immintrin.h>

#include <cstdint>

#include "render/blend_pixel.h"

namespace orvella::blend {
namespace {

inline __m256i div255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// s over d, where a holds each source pixel's alpha in both of its 16-bit lanes.
inline __m256i overEightWith(__m256i d, __m256i s, __m256i a) {
  const __m256i low = _mm256_set1_epi32(0x00ff00ff);
  const __m256i k255 = _mm256_set1_epi16(255);
  const __m256i alphaLane = _mm256_set1_epi32(0x00ff0000), roundUp = _mm256_set1_epi32(0x00fe0000);
  const __m256i sGa = _mm256_and_si256(_mm256_srli_epi32(s, 8), low);
  const __m256i na = _mm256_sub_epi16(k255, a);
  const __m256i sRb = _mm256_and_si256(s, low), dRb = _mm256_and_si256(d, low);
  const __m256i dGa = _mm256_and_si256(_mm256_srli_epi32(d, 8), low);
  const __m256i rb = div255(_mm256_add_epi16(_mm256_mullo_epi16(sRb, a), _mm256_mullo_epi16(dRb, na)));
  const __m256i ga = div255(_mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_or_si256(sGa, alphaLane), a), _mm256_mullo_epi16(dGa, na)),
      roundUp));
  const __m256i mixed = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
  const __m256i zero = _mm256_setzero_si256(), alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i srcClear = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
  const __m256i dstClear = _mm256_cmpeq_epi32(_mm256_and_si256(d, alphaMask), zero);
  const __m256i takeSrc = _mm256_andnot_si256(srcClear, dstClear);
  return _mm256_blendv_epi8(mixed, s, takeSrc);
}

inline __m256i overEight(__m256i d, __m256i s) {
  // Each pixel's alpha in both of its 16-bit lanes.
  const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,
                                          3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  return overEightWith(d, s, _mm256_shuffle_epi8(s, spread));
}

inline __m256i withOpacityEight(__m256i s, __m256i opacity) {
  const __m256i a = div255(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), opacity));
  return _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(0x00ffffff)), _mm256_slli_epi32(a, 24));
}

template <bool kScaled>
void blendRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  const __m256i opacityLanes = _mm256_set1_epi32(static_cast<int>(opacity));
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i opacityWords = _mm256_set1_epi16(static_cast<short>(opacity));
  const __m256i opacityAlpha = _mm256_set1_epi32(static_cast<int>(opacity << 24));
  int64_t x = 0;
  // Whole steps on a 32-byte boundary of the destination: no load or store of it splits a cache
  // line.
  for (; x < n && (reinterpret_cast<uintptr_t>(d + x) & 31) != 0; ++x)
    d[x] = over(d[x], kScaled ? withOpacity(s[x], opacity) : s[x]);
  for (; x + 8 <= n; x += 8) {
    // Clear runs sixteen pixels a test, while the step after them stays in the row.
    while (x + 24 <= n) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x + 8));
      if (!_mm256_testz_si256(_mm256_or_si256(a, b), alphaMask)) break;
      x += 16;
    }
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    // Titles are mostly clear runs, passed over on one test before any scaling (a clear source
    // stays clear), and opaque runs, copied.
    if (_mm256_testz_si256(src, alphaMask)) continue;
    __m256i* out = reinterpret_cast<__m256i*>(d + x);
    if (_mm256_testc_si256(src, alphaMask)) {
      if (!kScaled) {
        _mm256_store_si256(out, src);
      } else {
        // Opaque pixels scaled all take the opacity as their alpha.
        const __m256i scaled = _mm256_or_si256(_mm256_andnot_si256(alphaMask, src), opacityAlpha);
        _mm256_store_si256(out, overEightWith(_mm256_load_si256(out), scaled, opacityWords));
      }
      continue;
    }
    const __m256i mixed = kScaled ? withOpacityEight(src, opacityLanes) : src;
    _mm256_store_si256(out, overEight(_mm256_load_si256(out), mixed));
  }
  for (; x < n; ++x) d[x] = over(d[x], kScaled ? withOpacity(s[x], opacity) : s[x]);
}

}  // namespace

void blendRowAvx2(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  if (opacity == 255) {
    blendRow<false>(d, s, n, opacity);
  } else {
    blendRow<true>(d, s, n, opacity);
  }
}

}  // namespace orvella::blend
