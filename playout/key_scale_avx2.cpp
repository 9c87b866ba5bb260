// The key scaling 32 bytes a step: the arithmetic of the SSE2 form in canvas.cpp on wider lanes.
// Unpacking and packing stay within each 128-bit half, so the bytes keep their order.
#include "playout/key_scale.h"

#include <immintrin.h>

namespace orvella::key_scale {

size_t scaleAvx2(const uint8_t* s, uint8_t* d, size_t bytes, uint16_t level) {
  size_t i = 0;
  // One SSE2 step first where d is on a 16-byte boundary only.
  if ((reinterpret_cast<uintptr_t>(d) & 31) != 0) i = scaleSse2(s, d, bytes < 16 ? 0 : 16, level);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k = _mm256_set1_epi16(static_cast<short>(level));
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i m257 = _mm256_set1_epi16(257);
  for (; i + 32 <= bytes; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), k), half);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), k), half);
    lo = _mm256_mulhi_epu16(lo, m257);
    hi = _mm256_mulhi_epu16(hi, m257);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

}  // namespace orvella::key_scale
