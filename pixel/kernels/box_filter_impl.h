// Box filter of 4-byte pixel regions, in place; included once per variant with KERNEL_NS set (and
// KERNEL_PLAIN for the plain column). The sums are exact integers in every variant and the final
// scaling is integer arithmetic, so every variant gives the plain bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/pixel.h"

#ifndef KERNEL_PLAIN
#include <emmintrin.h>
#endif
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace KERNEL_NS {
namespace box {

// Masks up to this area use the fixed-point multiplier; larger ones an exact division.
static constexpr int64_t kSmallArea = 8100;
// Window sums (at most 255 x area) must fit int32, so larger masks are refused.
static constexpr int64_t kMaxArea = int64_t{1} << 23;
// Working memory a call may take; above it the call fails as if the allocation had failed.
static constexpr size_t kMaxScratchBytes = size_t{1} << 30;

// The output byte is (S * mult) >> shift, computed in 64 bits; mult < 2^32 and the result never
// exceeds 255 for a window sum S of the mask.
struct Scale {
  uint32_t mult;
  uint32_t shift;
};

static inline Scale smallScale(int64_t area) {
  const float s = 1.0f / static_cast<float>(area);
  if (s == 1.0f) return {256, 8};
  uint32_t v = static_cast<uint32_t>(static_cast<double>(s) * 4294967295.0);
  uint32_t n = 0;
  while (!(v & 0x80000000u) && n < 24) {
    v <<= 1;
    ++n;
  }
  return {(v >> 20) + 1, n + 12};
}

// floor(S / area), exact for every S < 2^31: with l = ceil(log2 area), the multiplier
// floor(2^(31+l) / area) + 1 overestimates 1/area by less than 1/(area * 2^31).
static inline Scale largeScale(int64_t area) {
  uint32_t l = 0;
  while ((int64_t{1} << l) < area) ++l;
  const uint64_t mult = (uint64_t{1} << (31 + l)) / static_cast<uint64_t>(area) + 1;
  return {static_cast<uint32_t>(mult), 31 + l};
}

static inline size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// ---- column sums -------------------------------------------------------------------------------
// sums[i] += add[i] (- sub[i]) for the n bytes of a row of the source with its border.

#ifdef KERNEL_PLAIN

template <bool kSubtract>
static inline void slideSums(uint32_t* sums, const uint8_t* add, const uint8_t* sub, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    sums[i] += add[i];
    if constexpr (kSubtract) sums[i] -= sub[i];
  }
}

#else

// Four channel differences (int16) widened to int32.
static inline __m128i widenLow16(__m128i d) {
#ifdef __SSE4_1__
  return _mm_cvtepi16_epi32(d);
#else
  return _mm_srai_epi32(_mm_unpacklo_epi16(d, d), 16);
#endif
}

static inline __m128i widenHigh16(__m128i d) {
#ifdef __SSE4_1__
  return _mm_cvtepi16_epi32(_mm_srli_si128(d, 8));
#else
  return _mm_srai_epi32(_mm_unpackhi_epi16(d, d), 16);
#endif
}

static inline void addTo(uint32_t* p, __m128i d) {
  __m128i* q = reinterpret_cast<__m128i*>(p);
  _mm_store_si128(q, _mm_add_epi32(_mm_load_si128(q), d));
}

template <bool kSubtract>
static inline void slideSums(uint32_t* sums, const uint8_t* add, const uint8_t* sub, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
    __m128i lo = _mm_unpacklo_epi8(a, zero);
    __m128i hi = _mm_unpackhi_epi8(a, zero);
    if constexpr (kSubtract) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i));
      lo = _mm_sub_epi16(lo, _mm_unpacklo_epi8(b, zero));
      hi = _mm_sub_epi16(hi, _mm_unpackhi_epi8(b, zero));
    }
    addTo(sums + i, widenLow16(lo));
    addTo(sums + i + 4, widenHigh16(lo));
    addTo(sums + i + 8, widenLow16(hi));
    addTo(sums + i + 12, widenHigh16(hi));
  }
  for (; i < n; ++i) {
    sums[i] += add[i];
    if constexpr (kSubtract) sums[i] -= sub[i];
  }
}

#endif

// ---- one output row ----------------------------------------------------------------------------
// Pixel x of out is the scaled sum of columns x .. x+mw-1 of sums (4 channels a column). sums
// holds one spare zero column at the end, read after the last pixel and never used.

#ifdef KERNEL_PLAIN

template <bool kSmall>
static inline void filterRow(const uint32_t* sums, uint8_t* out, int width, int mw, Scale sc) {
  uint32_t s[4] = {0, 0, 0, 0};
  for (int j = 0; j < mw; ++j)
    for (int c = 0; c < 4; ++c) s[c] += sums[4 * j + c];
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < 4; ++c) {
      out[4 * x + c] = static_cast<uint8_t>((uint64_t{s[c]} * sc.mult) >> sc.shift);
      s[c] += sums[4 * (x + mw) + c] - sums[4 * x + c];
    }
  }
}

#else

static inline __m128i loadColumn(const uint32_t* sums, int j) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(sums + 4 * static_cast<ptrdiff_t>(j)));
}

// Four window sums to four results of at most 255, one a 32-bit lane.
template <bool kSmall>
static inline __m128i scale(__m128i s, __m128i mult, __m128i shift) {
#ifdef __SSE4_1__
  // The small kernel's product stays below 2^32, so the low 32 bits are the whole of it.
  if constexpr (kSmall) return _mm_srl_epi32(_mm_mullo_epi32(s, mult), shift);
#endif
  const __m128i even = _mm_srl_epi64(_mm_mul_epu32(s, mult), shift);
  const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(s, 32), mult), shift);
  return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

template <bool kSmall>
static inline void filterRow(const uint32_t* sums, uint8_t* out, int width, int mw, Scale sc) {
  const __m128i mult = _mm_set1_epi32(static_cast<int>(sc.mult));
  const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(sc.shift));
  __m128i s = _mm_setzero_si128();
  for (int j = 0; j < mw; ++j) s = _mm_add_epi32(s, loadColumn(sums, j));
  // The change of the window sum from pixel x to x + 1.
  auto delta = [&](int x) {
    return _mm_sub_epi32(loadColumn(sums, x + mw), loadColumn(sums, x));
  };
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    // The sums of the four pixels from the first one and running totals of the changes, so that
    // only one add a group waits for the group before.
    const __m128i d0 = delta(x);
    const __m128i d01 = _mm_add_epi32(d0, delta(x + 1));
    const __m128i d012 = _mm_add_epi32(d01, delta(x + 2));
    const __m128i d0123 = _mm_add_epi32(d012, delta(x + 3));
    const __m128i r0 = scale<kSmall>(s, mult, shift);
    const __m128i r1 = scale<kSmall>(_mm_add_epi32(s, d0), mult, shift);
    const __m128i r2 = scale<kSmall>(_mm_add_epi32(s, d01), mult, shift);
    const __m128i r3 = scale<kSmall>(_mm_add_epi32(s, d012), mult, shift);
    s = _mm_add_epi32(s, d0123);
    const __m128i packed =
        _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), packed);
  }
  for (; x < width; ++x) {
    const __m128i r = scale<kSmall>(s, mult, shift);
    s = _mm_add_epi32(s, delta(x));
    const __m128i words = _mm_packs_epi32(r, r);
    const __m128i packed = _mm_packus_epi16(words, words);
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    std::memcpy(out + 4 * x, &v, 4);
  }
}

#endif

// ---- the passes --------------------------------------------------------------------------------

// Where the rows go: straight into the region when the source is a copy, otherwise through a ring
// of anchorY + 1 rows, each written back once the column sums no longer need the source row under
// it.
struct Target {
  uint8_t* data;
  ptrdiff_t step;
  uint8_t* ring;  // null: write directly
  size_t ringStep;
  int ringRows;
};

static inline uint8_t* rowAt(uint8_t* p, ptrdiff_t step, ptrdiff_t y) { return p + y * step; }

template <bool kSmall>
static inline void run(const uint8_t* src, ptrdiff_t srcStep, const Target& t, uint32_t* sums,
                       int width, int height, int mw, int mh, int ax, int ay, Scale sc) {
  const uint8_t* base = src - static_cast<ptrdiff_t>(ax) * 4;  // column 0 of the sums
  const size_t n = (static_cast<size_t>(width) + static_cast<size_t>(mw) - 1) * 4;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  auto srcRow = [&](ptrdiff_t y) { return base + y * srcStep; };
  auto ringRow = [&](int y) { return t.ring + static_cast<size_t>(y % t.ringRows) * t.ringStep; };

  std::memset(sums, 0, (n + 4) * sizeof(uint32_t));
  for (int j = 0; j < mh; ++j) slideSums<false>(sums, srcRow(j - ay), nullptr, n);

  for (int y = 0; y < height; ++y) {
    uint8_t* out = t.ring ? ringRow(y) : rowAt(t.data, t.step, y);
    filterRow<kSmall>(sums, out, width, mw, sc);
    // The sums move on (dropping source row y - ay) before that row is overwritten.
    if (y + 1 < height) {
      slideSums<true>(sums, srcRow(static_cast<ptrdiff_t>(y) - ay + mh), srcRow(y - ay), n);
    }
    if (t.ring && y >= ay) std::memcpy(rowAt(t.data, t.step, y - ay), ringRow(y - ay), rowBytes);
  }
  if (t.ring) {
    for (int y = height - ay; y < height; ++y)
      std::memcpy(rowAt(t.data, t.step, y), ringRow(y), rowBytes);
  }
}

}  // namespace box

static inline PixelStatus boxFilterPixels32(uint8_t* data, int step, int width, int height,
                                            int maskWidth, int maskHeight, int anchorX,
                                            int anchorY) {
  if (!data) return kPixelNullPointer;
  if (step <= 0) return kPixelBadStep;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  if (maskWidth <= 0 || maskHeight <= 0) return kPixelBadMaskSize;
  if (anchorX < 0 || anchorY < 0 || anchorX >= maskWidth || anchorY >= maskHeight) {
    return kPixelBadAnchor;
  }
  const int64_t area = int64_t{maskWidth} * maskHeight;
  if (area > box::kMaxArea) return kPixelBadMaskSize;

  // Column sums of the source with its border, plus the spare column; then either the ring of
  // output rows or a copy of the source with its border.
  const size_t cols = static_cast<size_t>(width) + static_cast<size_t>(maskWidth) - 1;
  const size_t sumBytes = (cols + 1) * 4 * sizeof(uint32_t);
  const bool direct = maskHeight < height;
  const size_t workStep =
      direct ? box::roundUp(static_cast<size_t>(width) * 4, 16) : box::roundUp(cols * 4, 32);
  const size_t workRows = direct ? static_cast<size_t>(anchorY) + 1
                                 : static_cast<size_t>(height) + maskHeight - 1;
  if (sumBytes > box::kMaxScratchBytes ||
      workRows > (box::kMaxScratchBytes - sumBytes) / workStep) {
    return kPixelNoMemory;
  }
  uint32_t* sums = AlignedAlloc32(static_cast<int>(sumBytes / sizeof(uint32_t)));
  uint8_t* work = AlignedAlloc(static_cast<int>(workRows * workStep));
  if (!sums || !work) {
    AlignedFree(sums);
    AlignedFree(work);
    return kPixelNoMemory;
  }

  const ptrdiff_t pstep = step;
  box::Target target{data, pstep, nullptr, workStep, static_cast<int>(workRows)};
  const uint8_t* src = data;
  ptrdiff_t srcStep = pstep;
  if (direct) {
    target.ring = work;
  } else {
    const uint8_t* from = data - anchorY * pstep - static_cast<ptrdiff_t>(anchorX) * 4;
    for (size_t r = 0; r < workRows; ++r)
      std::memcpy(work + r * workStep, from + static_cast<ptrdiff_t>(r) * pstep, cols * 4);
    src = work + static_cast<size_t>(anchorY) * workStep + static_cast<size_t>(anchorX) * 4;
    srcStep = static_cast<ptrdiff_t>(workStep);
  }

  if (area <= box::kSmallArea) {
    box::run<true>(src, srcStep, target, sums, width, height, maskWidth, maskHeight, anchorX,
                   anchorY, box::smallScale(area));
  } else {
    box::run<false>(src, srcStep, target, sums, width, height, maskWidth, maskHeight, anchorX,
                    anchorY, box::largeScale(area));
  }
  AlignedFree(sums);
  AlignedFree(work);
  return kPixelOk;
}

}  // namespace KERNEL_NS
