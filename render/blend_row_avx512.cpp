// The blend row sixteen pixels at a time with AVX-512 (F and BW); the arithmetic is that of the
// SSE2 row in blend_row_sse2.cpp on wider lanes, so every form gives the bytes of blend::over.
#include <immintrin.h>

#include "render/blend_pixel.h"

namespace orvella::blend {
namespace {

inline __m512i div255(__m512i x) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(static_cast<short>(0x8081))), 7);
}

inline __m512i overSixteen(__m512i d, __m512i s) {
  const __m512i low = _mm512_set1_epi32(0x00ff00ff);
  const __m512i k255 = _mm512_set1_epi16(255);
  const __m512i alphaLane = _mm512_set1_epi32(0x00ff0000), roundUp = _mm512_set1_epi32(0x00fe0000);
  const __m512i sGa = _mm512_and_si512(_mm512_srli_epi32(s, 8), low);
  // Each pixel's alpha in both of its 16-bit lanes.
  const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(sGa, 0xf5), 0xf5);
  const __m512i na = _mm512_sub_epi16(k255, a);
  const __m512i sRb = _mm512_and_si512(s, low), dRb = _mm512_and_si512(d, low);
  const __m512i dGa = _mm512_and_si512(_mm512_srli_epi32(d, 8), low);
  const __m512i rb = div255(_mm512_add_epi16(_mm512_mullo_epi16(sRb, a), _mm512_mullo_epi16(dRb, na)));
  const __m512i ga = div255(_mm512_add_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_or_si512(sGa, alphaLane), a), _mm512_mullo_epi16(dGa, na)),
      roundUp));
  const __m512i mixed = _mm512_or_si512(rb, _mm512_slli_epi16(ga, 8));
  const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xff000000u));
  // A clear destination under a visible source takes the source.
  const __mmask16 takeSrc = _mm512_test_epi32_mask(s, alphaMask) & _mm512_testn_epi32_mask(d, alphaMask);
  return _mm512_mask_blend_epi32(takeSrc, mixed, s);
}

inline __m512i withOpacitySixteen(__m512i s, __m512i opacity) {
  const __m512i a = div255(_mm512_mullo_epi16(_mm512_srli_epi32(s, 24), opacity));
  return _mm512_or_si512(_mm512_and_si512(s, _mm512_set1_epi32(0x00ffffff)), _mm512_slli_epi32(a, 24));
}

template <bool kScaled>
void blendRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  const __m512i opacityLanes = _mm512_set1_epi32(static_cast<int>(opacity));
  const __m512i alphaMask = _mm512_set1_epi32(static_cast<int>(0xff000000u));
  int64_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m512i src = _mm512_loadu_si512(s + x);
    // Clear runs are passed over before any scaling (a clear source stays clear), opaque ones
    // copied.
    const __mmask16 visible = _mm512_test_epi32_mask(src, alphaMask);
    if (visible == 0) continue;
    if (!kScaled && _mm512_cmpeq_epi32_mask(_mm512_and_si512(src, alphaMask), alphaMask) == 0xffff) {
      _mm512_storeu_si512(d + x, src);
      continue;
    }
    const __m512i mixed = kScaled ? withOpacitySixteen(src, opacityLanes) : src;
    _mm512_storeu_si512(d + x, overSixteen(_mm512_loadu_si512(d + x), mixed));
  }
  for (; x < n; ++x) d[x] = over(d[x], kScaled ? withOpacity(s[x], opacity) : s[x]);
}

}  // namespace

void blendRowAvx512(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  if (opacity == 255) {
    blendRow<false>(d, s, n, opacity);
  } else {
    blendRow<true>(d, s, n, opacity);
  }
}

}  // namespace orvella::blend
