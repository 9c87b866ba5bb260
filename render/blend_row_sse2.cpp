// The blend row four pixels at a time with SSE2, and the choice of the row form.
#include "render/blend_pixel.h"

#include "platform/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvella::blend {
namespace {

#if defined(__SSE2__)
// Four pixels at a time; every product and sum fits a 16-bit lane.

// x / 255 in every 16-bit lane: (x * 0x8081) >> 23 is exact for all 16-bit x.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The pixels split into two vectors of 16-bit lanes, blue and red (x & 0x00ff00ff) and green
// and alpha ((x >> 8) & 0x00ff00ff), each lane mixed as s a + d (255 - a). An alpha lane takes a
// source value of 255 and rounds up, since 255 - (255 - da)(255 - a) / 255, truncated, equals
// ceil((255 a + da (255 - a)) / 255). The formula gives dst at a = 0 and src at a = 255; a clear
// destination under a visible source takes the source.
inline __m128i overFour(__m128i d, __m128i s) {
  const __m128i low = _mm_set1_epi32(0x00ff00ff);
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i alphaLane = _mm_set1_epi32(0x00ff0000), roundUp = _mm_set1_epi32(0x00fe0000);
  const __m128i sGa = _mm_and_si128(_mm_srli_epi32(s, 8), low);
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sGa, 0xf5), 0xf5);  // lanes 1, 1, 3, 3
  const __m128i na = _mm_sub_epi16(k255, a);
  const __m128i sRb = _mm_and_si128(s, low), dRb = _mm_and_si128(d, low);
  const __m128i dGa = _mm_and_si128(_mm_srli_epi32(d, 8), low);
  const __m128i rb = div255(_mm_add_epi16(_mm_mullo_epi16(sRb, a), _mm_mullo_epi16(dRb, na)));
  const __m128i ga = div255(_mm_add_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sGa, alphaLane), a), _mm_mullo_epi16(dGa, na)),
      roundUp));
  const __m128i mixed = _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(0xff000000);
  const __m128i srcClear = _mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero);
  const __m128i dstClear = _mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), zero);
  const __m128i takeSrc = _mm_andnot_si128(srcClear, dstClear);
  return _mm_or_si128(_mm_and_si128(takeSrc, s), _mm_andnot_si128(takeSrc, mixed));
}

inline __m128i withOpacityFour(__m128i s, __m128i opacity) {
  // The high half of each 32-bit lane stays 0 through the 16-bit multiply and division.
  const __m128i a = div255(_mm_mullo_epi16(_mm_srli_epi32(s, 24), opacity));
  return _mm_or_si128(_mm_and_si128(s, _mm_set1_epi32(0x00ffffff)), _mm_slli_epi32(a, 24));
}

// Four pixels: clear ones leave dst (also after scaling: a clear source stays clear), opaque ones
// are copied when not scaled, the rest mixed.
template <bool kScaled>
inline void blendFour(uint32_t* d, __m128i s, __m128i opacityLanes) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i a = _mm_and_si128(s, alphaMask);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff) return;
  __m128i* out = reinterpret_cast<__m128i*>(d);
  if (!kScaled && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xffff) {
    _mm_storeu_si128(out, s);
    return;
  }
  if constexpr (kScaled) s = withOpacityFour(s, opacityLanes);
  _mm_storeu_si128(out, overFour(_mm_loadu_si128(out), s));
}

template <bool kScaled>
void rowSse2(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  const __m128i opacityLanes = _mm_set1_epi32(static_cast<int>(opacity));
  int64_t x = 0;
  for (; x + 4 <= n; x += 4) {
    blendFour<kScaled>(d + x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), opacityLanes);
  }
  for (; x < n; ++x) d[x] = over(d[x], kScaled ? withOpacity(s[x], opacity) : s[x]);
}

#endif

}  // namespace

bool rowFormSupported(int form) {
  switch (form) {
    case kRowPlain:
      return true;
#if defined(__SSE2__)
    case kRowSse2:
      return true;
    case kRowAvx2:
      return detectCpuLevel() >= CpuLevel::Avx2;
    case kRowAvx512:
      return detectCpuLevel() >= CpuLevel::Avx512;
#endif
    default:
      return false;
  }
}

int bestRowForm() {
  switch (cpuLevel()) {
    case CpuLevel::Plain: return kRowPlain;
    case CpuLevel::Sse2:
    case CpuLevel::Sse41: return rowFormSupported(kRowSse2) ? kRowSse2 : kRowPlain;
    case CpuLevel::Avx2: return rowFormSupported(kRowAvx2) ? kRowAvx2 : kRowPlain;
    case CpuLevel::Avx512: break;
  }
  return rowFormSupported(kRowAvx512) ? kRowAvx512 : kRowPlain;
}

void blendRowAs(int form, uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  switch (form) {
#if defined(__SSE2__)
    case kRowSse2:
      if (opacity == 255) {
        rowSse2<false>(d, s, n, opacity);
      } else {
        rowSse2<true>(d, s, n, opacity);
      }
      return;
    case kRowAvx2:
      blendRowAvx2(d, s, n, opacity);
      return;
    case kRowAvx512:
      blendRowAvx512(d, s, n, opacity);
      return;
#endif
    default:
      for (int64_t x = 0; x < n; ++x) d[x] = over(d[x], opacity != 255 ? withOpacity(s[x], opacity) : s[x]);
  }
}

}  // namespace orvella::blend
