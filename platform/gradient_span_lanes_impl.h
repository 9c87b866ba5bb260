// The lanes of the gradient rows' vector body for the instruction set the including file is
// compiled for: four 32-bit lanes and two doubles with SSE2, eight and four with AVX2, sixteen
// and eight with AVX-512. Part of gradient_span_impl.h, in its KERNEL_NS.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/gradient_span.h"

namespace orvella {
namespace KERNEL_NS {

// Pixels as vectors of 32-bit lanes, and of the 16-bit halves the painter's products work in.
#if defined(__AVX512F__) && defined(__AVX512BW__)
constexpr int kLanes = 16;
#elif defined(__AVX2__)
constexpr int kLanes = 8;
#else
constexpr int kLanes = 4;
#endif
typedef float Floats __attribute__((vector_size(4 * kLanes)));
typedef int32_t Ints __attribute__((vector_size(4 * kLanes)));
typedef uint32_t Pixels __attribute__((vector_size(4 * kLanes)));
typedef uint16_t Words __attribute__((vector_size(4 * kLanes)));
typedef uint8_t Bytes __attribute__((vector_size(4 * kLanes)));

// What the vector operators cannot say: clamps, lane masks, the 16-bit index groups, the table
// lookup.
#if defined(__AVX512F__) && defined(__AVX512BW__)
using Indexes = __m256i;  // kLanes indexes

static inline Floats clampF(Floats v, Floats lo, Floats hi) { return _mm512_min_ps(_mm512_max_ps(v, lo), hi); }
static inline int laneBits(Ints m) { return _mm512_cmplt_epi32_mask(__m512i(m), _mm512_setzero_si512()); }
static inline Indexes loadIndexes(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
static inline void storeIndexes(int16_t* p, Indexes v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
static inline Indexes narrow(Ints v) { return _mm512_cvtsepi32_epi16(__m512i(v)); }
static inline Indexes higher(Indexes a, Indexes b) { return _mm256_max_epi16(a, b); }
static inline Indexes lower(Indexes a, Indexes b) { return _mm256_min_epi16(a, b); }
static inline Pixels lookUp(const uint32_t* table, Indexes v) {
  const __m256i at = _mm256_and_si256(v, _mm256_set1_epi16(kGradientTableSize - 1));
  const __m512i wide = _mm512_cvtepu16_epi32(at);
  // Indexes within 32 entries (the gradient changes slowly along a row) take their colours from
  // two rows of the table in registers, faster than a gather. The rows are centred between the
  // first and the last pixel's entries, and every lane is checked to fall in them.
  const int ends = _mm_extract_epi16(_mm256_castsi256_si128(at), 0) + _mm_extract_epi16(_mm256_extracti128_si256(at, 1), 7);
  const int centred = (ends >> 1) - 15;
  const int base = centred < 0 ? 0 : centred > kGradientTableSize - 32 ? kGradientTableSize - 32 : centred;
  const __m512i offset = _mm512_sub_epi32(wide, _mm512_set1_epi32(base));
  if (_mm512_test_epi32_mask(offset, _mm512_set1_epi32(~31)) == 0) {
    return Pixels(_mm512_permutex2var_epi32(_mm512_loadu_si512(table + base), offset, _mm512_loadu_si512(table + base + 16)));
  }
  return Pixels(_mm512_i32gather_epi32(wide, table, 4));
}
using CoverageBits = unsigned __int128;  // kLanes coverages
static inline CoverageBits coverageBits(const uint8_t* c) {
  CoverageBits bits;
  std::memcpy(&bits, c, sizeof bits);
  return bits;
}
static inline Words coverageFactors(const uint8_t* c) {
  const __m512i w = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)));
  return Words(_mm512_or_si512(w, _mm512_slli_epi32(w, 16)));
}
static inline bool allSet(Ints m) { return _mm512_cmpneq_epi32_mask(__m512i(m), _mm512_set1_epi32(-1)) == 0; }

// The spokes of a row, kDoubleLanes at a time; their spans' ends and sizes in 32-bit lanes.
constexpr int kDoubleLanes = 8;
typedef double Doubles __attribute__((vector_size(8 * kDoubleLanes)));
using SpanInts = __m256i;

static inline Doubles minD(Doubles a, Doubles b) { return _mm512_min_pd(a, b); }
static inline Doubles maxD(Doubles a, Doubles b) { return _mm512_max_pd(a, b); }
static inline int doubleBits(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
static inline SpanInts ceilToInts(Doubles v) { return _mm512_cvttpd_epi32(_mm512_ceil_pd(v)); }
static inline SpanInts floorToInts(Doubles v) { return _mm512_cvttpd_epi32(_mm512_floor_pd(v)); }
static inline Doubles toDoubles(SpanInts v) { return _mm512_cvtepi32_pd(v); }
static inline SpanInts atLeast(SpanInts v, int lo) { return _mm256_max_epi32(v, _mm256_set1_epi32(lo)); }
static inline SpanInts atMost(SpanInts v, int hi) { return _mm256_min_epi32(v, _mm256_set1_epi32(hi)); }
static inline SpanInts plus(SpanInts v, int k) { return _mm256_add_epi32(v, _mm256_set1_epi32(k)); }
static inline void storeSpanInts(int32_t* p, SpanInts v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
#elif defined(__AVX2__)
using Indexes = __m128i;  // kLanes indexes

static inline Floats clampF(Floats v, Floats lo, Floats hi) {
  return _mm256_min_ps(_mm256_max_ps(v, lo), hi);
}
static inline int laneBits(Ints m) { return _mm256_movemask_ps(_mm256_castsi256_ps(__m256i(m))); }
static inline Indexes loadIndexes(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
static inline void storeIndexes(int16_t* p, Indexes v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
static inline Indexes narrow(Ints v) {
  const __m256i w = __m256i(v);
  return _mm_packs_epi32(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
}
static inline Indexes higher(Indexes a, Indexes b) { return _mm_max_epi16(a, b); }
static inline Indexes lower(Indexes a, Indexes b) { return _mm_min_epi16(a, b); }
static inline Pixels lookUp(const uint32_t* table, Indexes v) {
  const __m128i at = _mm_and_si128(v, _mm_set1_epi16(kGradientTableSize - 1));
  const __m256i wide = _mm256_cvtepu16_epi32(at);
  const int lowest = _mm_cvtsi128_si32(_mm_minpos_epu16(at)) & 0xffff;
  const int highest = kGradientTableSize - 1 -
                      (_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(at, _mm_set1_epi16(kGradientTableSize - 1)))) & 0xffff);
  // Indexes within sixteen entries (the gradient changes slowly along a row) take their colours
  // from two rows of the table in registers, faster than a gather.
  if (highest - lowest < 16) {
    const int base = lowest < kGradientTableSize - 16 ? lowest : kGradientTableSize - 16;
    const __m256i offset = _mm256_sub_epi32(wide, _mm256_set1_epi32(base));
    const __m256i* row = reinterpret_cast<const __m256i*>(table + base);
    const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(row), offset);
    const __m256i high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(row + 1), offset);
    return Pixels(_mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7))));
  }
  return Pixels(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), wide, 4));
}
using CoverageBits = uint64_t;  // kLanes coverages
static inline CoverageBits coverageBits(const uint8_t* c) {
  CoverageBits bits;
  std::memcpy(&bits, c, sizeof bits);
  return bits;
}
static inline Words coverageFactors(const uint8_t* c) {
  const __m256i w = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
  return Words(_mm256_or_si256(w, _mm256_slli_epi32(w, 16)));
}
static inline bool allSet(Ints m) { return _mm256_movemask_epi8(__m256i(m)) == -1; }

// The spokes of a row, kDoubleLanes at a time; their spans' ends and sizes in 32-bit lanes.
constexpr int kDoubleLanes = 4;
typedef double Doubles __attribute__((vector_size(8 * kDoubleLanes)));
using SpanInts = __m128i;

static inline Doubles minD(Doubles a, Doubles b) { return _mm256_min_pd(a, b); }
static inline Doubles maxD(Doubles a, Doubles b) { return _mm256_max_pd(a, b); }
static inline int doubleBits(Doubles a, Doubles b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ)); }
static inline SpanInts ceilToInts(Doubles v) { return _mm256_cvttpd_epi32(_mm256_ceil_pd(v)); }
static inline SpanInts floorToInts(Doubles v) { return _mm256_cvttpd_epi32(_mm256_floor_pd(v)); }
static inline Doubles toDoubles(SpanInts v) { return _mm256_cvtepi32_pd(v); }
static inline SpanInts atLeast(SpanInts v, int lo) { return _mm_max_epi32(v, _mm_set1_epi32(lo)); }
static inline SpanInts atMost(SpanInts v, int hi) { return _mm_min_epi32(v, _mm_set1_epi32(hi)); }
static inline SpanInts plus(SpanInts v, int k) { return _mm_add_epi32(v, _mm_set1_epi32(k)); }
static inline void storeSpanInts(int32_t* p, SpanInts v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#else
using Indexes = __m128i;  // kLanes indexes in the low half

static inline Floats clampF(Floats v, Floats lo, Floats hi) { return _mm_min_ps(_mm_max_ps(v, lo), hi); }
static inline int laneBits(Ints m) { return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m))); }
static inline Indexes loadIndexes(const int16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
static inline void storeIndexes(int16_t* p, Indexes v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
static inline Indexes narrow(Ints v) { return _mm_packs_epi32(__m128i(v), __m128i(v)); }
static inline Indexes higher(Indexes a, Indexes b) { return _mm_max_epi16(a, b); }
static inline Indexes lower(Indexes a, Indexes b) { return _mm_min_epi16(a, b); }
static inline Pixels lookUp(const uint32_t* table, Indexes v) {
  const int mask = kGradientTableSize - 1;
  // Pixels of one index (rows along an edge, the middle of a slow gradient) look up once.
  if ((_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_shufflelo_epi16(v, 0))) & 0xff) == 0xff) {
    return Pixels{} + table[_mm_extract_epi16(v, 0) & mask];
  }
  const int a = _mm_extract_epi16(v, 0), b = _mm_extract_epi16(v, 1);
  const int c = _mm_extract_epi16(v, 2), d = _mm_extract_epi16(v, 3);
  return Pixels{table[a & mask], table[b & mask], table[c & mask], table[d & mask]};
}
using CoverageBits = uint32_t;  // kLanes coverages
static inline CoverageBits coverageBits(const uint8_t* c) {
  CoverageBits bits;
  std::memcpy(&bits, c, sizeof bits);
  return bits;
}
static inline Words coverageFactors(const uint8_t* c) {
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(coverageBits(c)));
  const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
  return Words(_mm_unpacklo_epi16(words, words));
}
static inline bool allSet(Ints m) { return _mm_movemask_epi8(__m128i(m)) == 0xffff; }

// The spokes of a row, kDoubleLanes at a time; their spans' ends and sizes in 32-bit lanes.
constexpr int kDoubleLanes = 2;
typedef double Doubles __attribute__((vector_size(8 * kDoubleLanes)));
using SpanInts = __m128i;  // kDoubleLanes in the low half

static inline Doubles minD(Doubles a, Doubles b) { return _mm_min_pd(a, b); }
static inline Doubles maxD(Doubles a, Doubles b) { return _mm_max_pd(a, b); }
static inline int doubleBits(Doubles a, Doubles b) { return _mm_movemask_pd(_mm_cmple_pd(a, b)); }
// The nearest whole number, exact below 2^52 in size, where every double is whole.
static inline Doubles nearestD(Doubles v) {
  const __m128d sign = _mm_and_pd(v, _mm_set1_pd(-0.0));
  const __m128d big = _mm_or_pd(sign, _mm_set1_pd(4503599627370496.0));
  const __m128d rounded = _mm_sub_pd(_mm_add_pd(v, big), big);
  const __m128d small = _mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), v), _mm_set1_pd(4503599627370496.0));
  return _mm_or_pd(_mm_and_pd(small, rounded), _mm_andnot_pd(small, v));
}
static inline SpanInts ceilToInts(Doubles v) {
  const Doubles r = nearestD(v);
  return _mm_cvttpd_epi32(r + Doubles(_mm_and_pd(_mm_cmplt_pd(r, v), _mm_set1_pd(1.0))));
}
static inline SpanInts floorToInts(Doubles v) {
  const Doubles r = nearestD(v);
  return _mm_cvttpd_epi32(r - Doubles(_mm_and_pd(_mm_cmpgt_pd(r, v), _mm_set1_pd(1.0))));
}
static inline Doubles toDoubles(SpanInts v) { return _mm_cvtepi32_pd(v); }
static inline SpanInts atLeast(SpanInts v, int lo) {
  const __m128i bound = _mm_set1_epi32(lo);
  const __m128i below = _mm_cmplt_epi32(v, bound);
  return _mm_or_si128(_mm_and_si128(below, bound), _mm_andnot_si128(below, v));
}
static inline SpanInts atMost(SpanInts v, int hi) {
  const __m128i bound = _mm_set1_epi32(hi);
  const __m128i above = _mm_cmpgt_epi32(v, bound);
  return _mm_or_si128(_mm_and_si128(above, bound), _mm_andnot_si128(above, v));
}
static inline SpanInts plus(SpanInts v, int k) { return _mm_add_epi32(v, _mm_set1_epi32(k)); }
static inline void storeSpanInts(int32_t* p, SpanInts v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
#endif

}  // namespace KERNEL_NS
}  // namespace orvella
