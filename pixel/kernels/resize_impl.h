// Resize of 4-byte pixel regions, linear and nearest; included once per variant with KERNEL_NS
// set (and KERNEL_PLAIN for the plain column). The tables are computed the same way in every
// variant; the two linear passes and the nearest gather have vector forms.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/kernels/region_impl.h"
#include "pixel/pixel.h"

#ifndef KERNEL_PLAIN
#include <emmintrin.h>
#endif
#ifdef __SSSE3__
#include <tmmintrin.h>
#endif
#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace KERNEL_NS {

// Linear weights are 14-bit fractions; the horizontal pass keeps 6 fractional bits.
constexpr int kWeightOne = 16384;

// The source columns (or rows) of a linear axis: the first of the two samples, and the weights
// w0 | w1 << 16.
struct LinearAxis {
  int32_t* first;
  uint32_t* weights;
};

// Destination pixels along one axis for w source pixels; false when the result would be
// smaller than one pixel.
static inline bool destinationCount(int w, double factor, int dstMax, int* count) {
  const double scaled = w * factor;
  const double t = scaled + 0.0000001;
  int n = t >= dstMax ? dstMax : static_cast<int>(t);
  if (n == 0) {
    if (scaled < 0.5) return false;
    n = 1;
  }
  *count = n;
  return true;
}

// Corners aligned: the first and last destination pixels sample the first and last source ones.
static inline void linearTable(int w, double factor, int n, LinearAxis axis) {
  const double scaled = w * factor;
  const double step = scaled > 1 ? (w - 1) / (scaled - 1) : 1 / factor;
  for (int i = 0; i < n; ++i) {
    const double p = i * step;
    // Rounding can carry the last position a hair past the last pixel; it samples that pixel.
    int s = p >= w - 1 ? w - 1 : static_cast<int>(p);
    int w1;
    if (s == w - 1) {
      s = w - 2;
      w1 = kWeightOne;
    } else {
      w1 = static_cast<int>((p - s) * kWeightOne + 0.5);
    }
    axis.first[i] = s;
    axis.weights[i] = static_cast<uint32_t>(kWeightOne - w1) | static_cast<uint32_t>(w1) << 16;
  }
}

static inline void nearestTable(int w, double factor, int n, int32_t* index) {
  for (int i = 0; i < n; ++i) {
    const double q = i / factor;
    index[i] = q >= w - 1 ? w - 1 : static_cast<int>(q);
  }
}

static inline int16_t horizontalSample(const uint8_t* a, uint32_t weights, int c) {
  const int w0 = static_cast<int>(weights & 0xffff), w1 = static_cast<int>(weights >> 16);
  return static_cast<int16_t>((w0 * a[c] + w1 * a[4 + c] + 128) >> 8);
}

static inline uint8_t verticalSample(int top, int bottom, uint32_t weights) {
  const int r0 = static_cast<int>(weights & 0xffff), r1 = static_cast<int>(weights >> 16);
  return static_cast<uint8_t>((top * r0 + bottom * r1 + 524288) >> 20);
}

// ---- the two linear passes ---------------------------------------------------------------------

#ifdef KERNEL_PLAIN

static inline void horizontalPass(const uint8_t* row, const uint8_t* /*next*/,
                                  const int32_t* first, const uint32_t* weights, int n,
                                  int16_t* out) {
  for (int i = 0; i < n; ++i) {
    const uint8_t* a = row + 4 * static_cast<ptrdiff_t>(first[i]);
    for (int c = 0; c < 4; ++c) out[4 * i + c] = horizontalSample(a, weights[i], c);
  }
}

// Destination rows that share their two source rows, each with its own weights.
static inline void verticalPass(const int16_t* top, const int16_t* bottom, const uint32_t* weights,
                                int rows, int count, uint8_t* out, int outStep) {
  for (int r = 0; r < rows; ++r, out += outStep) {
    for (int k = 0; k < count; ++k) out[k] = verticalSample(top[k], bottom[k], weights[r]);
  }
}

#else

#ifdef __SSSE3__

// h = 64a + ((w1 (b - a) + 128) >> 8), which is the horizontal formula exactly; pmulhrsw's
// rounding supplies the + 128 when (b - a) is scaled by 128.
static inline __m128i horizontalPair(const uint8_t* row, const int32_t* first,
                                     const uint32_t* weights) {
  const __m128i q = _mm_unpacklo_epi64(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * static_cast<ptrdiff_t>(first[0]))),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * static_cast<ptrdiff_t>(first[1]))));
  const __m128i a = _mm_shuffle_epi8(q, _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10,
                                                      -1, 11, -1));
  const __m128i b = _mm_shuffle_epi8(q, _mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1,
                                                      14, -1, 15, -1));
  const __m128i w1 = _mm_shuffle_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights)),
      _mm_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7));
  const __m128i d = _mm_slli_epi16(_mm_sub_epi16(b, a), 7);
  return _mm_add_epi16(_mm_slli_epi16(a, 6), _mm_mulhrs_epi16(d, w1));
}

#else

// The two neighbours of one destination pixel as (a0, b0, a1, b1, ...) words times (w0, w1).
static inline __m128i horizontalPixel(const uint8_t* row, int32_t first, uint32_t weights) {
  const __m128i q =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * static_cast<ptrdiff_t>(first)));
  const __m128i words = _mm_unpacklo_epi8(q, _mm_setzero_si128());
  const __m128i pairs = _mm_unpacklo_epi16(words, _mm_srli_si128(words, 8));
  const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(weights)));
  return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(128)), 8);
}

static inline __m128i horizontalPair(const uint8_t* row, const int32_t* first,
                                     const uint32_t* weights) {
  return _mm_packs_epi32(horizontalPixel(row, first[0], weights[0]),
                         horizontalPixel(row, first[1], weights[1]));
}

#endif

#ifdef __AVX2__

// Four destination pixels, horizontalPair's arithmetic on both halves.
static inline __m256i horizontalQuad(const uint8_t* row, const int32_t* first,
                                     const uint32_t* weights) {
  const auto pair = [&](int i) {
    return _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * static_cast<ptrdiff_t>(first[i]))),
        _mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(row + 4 * static_cast<ptrdiff_t>(first[i + 1]))));
  };
  const __m256i q = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(0)), pair(2), 1);
  const __m256i a = _mm256_shuffle_epi8(
      q, _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1, -1,
                          2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
  const __m256i b = _mm256_shuffle_epi8(
      q, _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1, 5,
                          -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
  const __m256i w = _mm256_permute4x64_epi64(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))), 0x50);
  const __m256i w1 = _mm256_shuffle_epi8(
      w, _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 2, 3, 2, 3, 2, 3, 2, 3,
                          6, 7, 6, 7, 6, 7, 6, 7));
  const __m256i d = _mm256_slli_epi16(_mm256_sub_epi16(b, a), 7);
  return _mm256_add_epi16(_mm256_slli_epi16(a, 6), _mm256_mulhrs_epi16(d, w1));
}

#endif

// Fetches the columns of the next source row meanwhile (see nearestRow).
static inline void horizontalPass(const uint8_t* row, const uint8_t* next, const int32_t* first,
                                  const uint32_t* weights, int n, int16_t* out) {
  int i = 0;
#ifdef __AVX2__
  for (; i + 8 <= n; i += 8) {
    if (next) {
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(first[i]));
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(first[i + 4]));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                        horizontalQuad(row, first + i, weights + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 16),
                        horizontalQuad(row, first + i + 4, weights + i + 4));
  }
#endif
  for (; i + 4 <= n; i += 4) {
    if (next) {
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(first[i]));
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(first[i + 2]));
    }
    const __m128i a = horizontalPair(row, first + i, weights + i);
    const __m128i b = horizontalPair(row, first + i + 2, weights + i + 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 8), b);
  }
  for (; i + 2 <= n; i += 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                     horizontalPair(row, first + i, weights + i));
  }
  for (; i < n; ++i) {
    const uint8_t* a = row + 4 * static_cast<ptrdiff_t>(first[i]);
    for (int c = 0; c < 4; ++c) out[4 * i + c] = horizontalSample(a, weights[i], c);
  }
}

// out = (top + ((bottom - top) r1 >> 14) + 32) >> 6, which equals the vertical formula exactly
// (the bits the inner shift drops cannot carry past the outer one). pmulhw takes 2(bottom - top)
// and 2 r1, which fit 16 bits for r1 < 16384; a row of r1 = 16384 comes with top = bottom.
// The differences are formed once and shared by the R rows.
template <int R>
static inline int verticalRows(const int16_t* top, const int16_t* bottom, const uint32_t* weights,
                               int count, uint8_t* out, int outStep) {
  const auto load = [](const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i round = _mm_set1_epi16(32);
  __m128i factor[R];
  for (int r = 0; r < R; ++r) {
    factor[r] = _mm_set1_epi16(static_cast<int16_t>(2 * (weights[r] >> 16)));
  }
  int k = 0;
#ifdef __AVX2__
  {
    const auto load256 = [](const int16_t* p) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    const __m256i round256 = _mm256_set1_epi16(32);
    __m256i factor256[R];
    for (int r = 0; r < R; ++r) factor256[r] = _mm256_broadcastsi128_si256(factor[r]);
    for (; k + 32 <= count; k += 32) {
      const __m256i t0 = load256(top + k), t1 = load256(top + k + 16);
      const __m256i d0 = _mm256_slli_epi16(_mm256_sub_epi16(load256(bottom + k), t0), 1);
      const __m256i d1 = _mm256_slli_epi16(_mm256_sub_epi16(load256(bottom + k + 16), t1), 1);
      for (int r = 0; r < R; ++r) {
        const __m256i v0 =
            _mm256_add_epi16(_mm256_add_epi16(t0, _mm256_mulhi_epi16(d0, factor256[r])), round256);
        const __m256i v1 =
            _mm256_add_epi16(_mm256_add_epi16(t1, _mm256_mulhi_epi16(d1, factor256[r])), round256);
        // The pack works within each half; the permute puts the four quarters in order.
        const __m256i packed =
            _mm256_packus_epi16(_mm256_srai_epi16(v0, 6), _mm256_srai_epi16(v1, 6));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + static_cast<ptrdiff_t>(r) * outStep + k),
            _mm256_permute4x64_epi64(packed, 0xd8));
      }
    }
  }
#endif
  for (; k + 16 <= count; k += 16) {
    const __m128i t0 = load(top + k), t1 = load(top + k + 8);
    const __m128i d0 = _mm_slli_epi16(_mm_sub_epi16(load(bottom + k), t0), 1);
    const __m128i d1 = _mm_slli_epi16(_mm_sub_epi16(load(bottom + k + 8), t1), 1);
    for (int r = 0; r < R; ++r) {
      const __m128i v0 = _mm_add_epi16(_mm_add_epi16(t0, _mm_mulhi_epi16(d0, factor[r])), round);
      const __m128i v1 = _mm_add_epi16(_mm_add_epi16(t1, _mm_mulhi_epi16(d1, factor[r])), round);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<ptrdiff_t>(r) * outStep + k),
                       _mm_packus_epi16(_mm_srai_epi16(v0, 6), _mm_srai_epi16(v1, 6)));
    }
  }
  return k;
}

static inline void verticalPass(const int16_t* top, const int16_t* bottom, const uint32_t* weights,
                                int rows, int count, uint8_t* out, int outStep) {
  for (int r0 = 0; r0 < rows;) {
    const int chunk = rows - r0 < 3 ? rows - r0 : 3;
    uint8_t* const first = out + static_cast<ptrdiff_t>(r0) * outStep;
    const uint32_t* const w = weights + r0;
    const int k = chunk == 3   ? verticalRows<3>(top, bottom, w, count, first, outStep)
                  : chunk == 2 ? verticalRows<2>(top, bottom, w, count, first, outStep)
                               : verticalRows<1>(top, bottom, w, count, first, outStep);
    for (int r = 0; r < chunk; ++r) {
      uint8_t* const o = first + static_cast<ptrdiff_t>(r) * outStep;
      for (int j = k; j < count; ++j) o[j] = verticalSample(top[j], bottom[j], w[r]);
    }
    r0 += chunk;
  }
}

#endif

// ---- entry point -------------------------------------------------------------------------------

// Carves the call's tables from one aligned block.
class TableBlock {
 public:
  explicit TableBlock(size_t bytes)
      : block_(bytes <= static_cast<size_t>(INT_MAX) ? AlignedAlloc(static_cast<int>(bytes))
                                                     : nullptr) {}
  ~TableBlock() { AlignedFree(block_); }
  TableBlock(const TableBlock&) = delete;
  TableBlock& operator=(const TableBlock&) = delete;

  bool ok() const { return block_ != nullptr; }
  template <class T>
  T* take(size_t count) {
    T* p = reinterpret_cast<T*>(block_ + used_);
    used_ += roundUp(count * sizeof(T));
    return p;
  }
  static size_t roundUp(size_t bytes) { return (bytes + 31) & ~size_t{31}; }

 private:
  uint8_t* block_;
  size_t used_ = 0;
};

static inline void nearestRowInOrder(const uint8_t* s, const int32_t* column, int n, uint8_t* d) {
  for (int i = 0; i < n; ++i) store32(d + 4 * i, load32(s + 4 * static_cast<ptrdiff_t>(column[i])));
}

#ifdef KERNEL_PLAIN

static inline void nearestRow(const uint8_t* s, const uint8_t* /*next*/, const int32_t* column,
                              int n, uint8_t* d) {
  nearestRowInOrder(s, column, n, d);
}

#else

// Four pixels a store; the columns of the next source row are fetched meanwhile, as a reducing
// resize jumps to a row the hardware prefetcher has not seen.
static inline void nearestRow(const uint8_t* s, const uint8_t* next, const int32_t* column, int n,
                              uint8_t* d) {
  const auto px = [&](int i) {
    return _mm_cvtsi32_si128(static_cast<int>(load32(s + 4 * static_cast<ptrdiff_t>(column[i]))));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    if (next) {
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(column[i]));
      __builtin_prefetch(next + 4 * static_cast<ptrdiff_t>(column[i + 2]));
    }
    const __m128i lo = _mm_unpacklo_epi32(px(i), px(i + 1));
    const __m128i hi = _mm_unpacklo_epi32(px(i + 2), px(i + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_unpacklo_epi64(lo, hi));
  }
  nearestRowInOrder(s, column + i, n - i, d + 4 * i);
}

#endif

// w x h source pixels at src.
static inline void resizeNearest(const uint8_t* src, int srcStep, int w, int h,
                                 const int32_t* column, const int32_t* row, int n, int m,
                                 uint8_t* dst, int dstStep) {
  const size_t rowBytes = static_cast<size_t>(n) * 4;
  // A destination that overlaps the source is gathered one pixel at a time, in the plain order.
  const bool inOrder =
      regionsMeet(src, srcStep, static_cast<size_t>(w) * 4, h, dst, dstStep, rowBytes, m);
  for (int j = 0; j < m; ++j) {
    uint8_t* d = dst + static_cast<ptrdiff_t>(j) * dstStep;
    // A source row repeated (enlarging) is copied from the row above when the rows are apart.
    if (j > 0 && row[j] == row[j - 1] && stepBytes(dstStep) >= rowBytes) {
      std::memcpy(d, d - dstStep, rowBytes);
      continue;
    }
    const uint8_t* s = src + static_cast<ptrdiff_t>(row[j]) * srcStep;
    const uint8_t* next = j + 1 < m && row[j + 1] != row[j]
                              ? src + static_cast<ptrdiff_t>(row[j + 1]) * srcStep
                              : nullptr;
    if (inOrder) {
      nearestRowInOrder(s, column, n, d);
    } else {
      nearestRow(s, next, column, n, d);
    }
  }
}

static inline void resizeLinear(const uint8_t* src, int srcStep, LinearAxis x, LinearAxis y,
                                int16_t* lines[2], int n, int m, uint8_t* dst, int dstStep) {
  int held[2] = {-1, -1};  // the source row each line holds, filtered horizontally
  const auto find = [&](int sourceRow) {
    return held[0] == sourceRow ? 0 : held[1] == sourceRow ? 1 : -1;
  };
  const auto fill = [&](int b, int sourceRow, int nextRow) {
    const uint8_t* next =
        nextRow > sourceRow ? src + static_cast<ptrdiff_t>(nextRow) * srcStep : nullptr;
    horizontalPass(src + static_cast<ptrdiff_t>(sourceRow) * srcStep, next, x.first, x.weights, n,
                   lines[b]);
    held[b] = sourceRow;
  };
  // Rows that overlap in memory are written one whole row at a time, as the plain order does.
  const bool rowsApart = stepBytes(dstStep) >= static_cast<size_t>(n) * 4;
  const auto bottomOnly = [&](int j) { return (y.weights[j] >> 16) == kWeightOne; };
  for (int j = 0, rows; j < m; j += rows) {
    const int first = y.first[j];
    rows = 1;
    while (rowsApart && j + rows < m && y.first[j + rows] == first &&
           bottomOnly(j + rows) == bottomOnly(j)) {
      ++rows;
    }
    // The rows the next group reads, when it jumps past these (reducing).
    const int next = j + rows < m && y.first[j + rows] > first + 1 ? y.first[j + rows] : -1;
    int top = find(first), bottom = find(first + 1);
    if (top < 0) fill(top = bottom == 0 ? 1 : 0, first, next);
    if (bottom < 0) fill(bottom = 1 - top, first + 1, next < 0 ? -1 : next + 1);
    verticalPass(lines[bottomOnly(j) ? bottom : top], lines[bottom], y.weights + j, rows, 4 * n,
                 dst + static_cast<ptrdiff_t>(j) * dstStep, dstStep);
  }
}

static inline PixelStatus resizePixels32(const uint8_t* src, int srcWidth, int srcHeight,
                                         int srcStep, PixelRect srcRect, uint8_t* dst, int dstStep,
                                         int dstWidth, int dstHeight, double xFactor,
                                         double yFactor, ResizeInterpolation mode) {
  if (!src || !dst) return kPixelNullPointer;
  if (srcWidth < 1 || srcHeight < 1 || srcRect.x < 0 || srcRect.y < 0 || srcRect.width < 1 ||
      srcRect.height < 1) {
    return kPixelBadSize;
  }
  if (srcRect.x >= srcWidth || srcRect.y >= srcHeight) return kPixelNoIntersection;
  if (dstWidth < 1 || dstHeight < 1) return kPixelBadSize;
  // A factor that is not a finite positive number (NaN passes a plain "<= 0" test).
  if (!(xFactor > 0) || !(yFactor > 0) || !std::isfinite(xFactor) || !std::isfinite(yFactor)) {
    return kPixelBadFactor;
  }
  const bool superSampling = mode == kResizeSuperSampling && xFactor <= 1 && yFactor <= 1;
  if (!superSampling && mode != kResizeNearest && mode != kResizeLinear && mode != kResizeCubic &&
      mode != kResizeLanczos) {
    return kPixelBadInterpolation;
  }
  // The rectangle's own size decides, so a one-pixel rectangle never samples a neighbour
  // outside it.
  const int w = srcRect.width < srcWidth - srcRect.x ? srcRect.width : srcWidth - srcRect.x;
  const int h = srcRect.height < srcHeight - srcRect.y ? srcRect.height : srcHeight - srcRect.y;
  int effective = mode;
  if ((w < 8 || h < 8) && effective == kResizeLanczos) effective = kResizeCubic;
  if ((w < 4 || h < 4) && effective == kResizeCubic) effective = kResizeLinear;
  if (w < 2 || h < 2) effective = kResizeNearest;
  if (effective != kResizeNearest && effective != kResizeLinear) return kPixelBadInterpolation;

  int n, m;
  if (!destinationCount(w, xFactor, dstWidth, &n) || !destinationCount(h, yFactor, dstHeight, &m)) {
    return kPixelResultTooSmall;
  }
  const uint8_t* origin = src + static_cast<ptrdiff_t>(srcRect.y) * srcStep + 4 * srcRect.x;
  const size_t rowWords = static_cast<size_t>(n) * 4;
  const size_t columnBytes = TableBlock::roundUp(4 * static_cast<size_t>(n));
  const size_t rowBytes = TableBlock::roundUp(4 * static_cast<size_t>(m));
  if (effective == kResizeNearest) {
    TableBlock block(columnBytes + rowBytes);
    if (!block.ok()) return kPixelNoMemory;
    int32_t* column = block.take<int32_t>(n);
    int32_t* row = block.take<int32_t>(m);
    nearestTable(w, xFactor, n, column);
    nearestTable(h, yFactor, m, row);
    resizeNearest(origin, srcStep, w, h, column, row, n, m, dst, dstStep);
    return kPixelOk;
  }
  TableBlock block(2 * columnBytes + 2 * rowBytes +
                   2 * TableBlock::roundUp(sizeof(int16_t) * rowWords));
  if (!block.ok()) return kPixelNoMemory;
  const LinearAxis x{block.take<int32_t>(n), block.take<uint32_t>(n)};
  const LinearAxis y{block.take<int32_t>(m), block.take<uint32_t>(m)};
  int16_t* lines[2] = {block.take<int16_t>(rowWords), block.take<int16_t>(rowWords)};
  linearTable(w, xFactor, n, x);
  linearTable(h, yFactor, m, y);
  resizeLinear(origin, srcStep, x, y, lines, n, m, dst, dstStep);
  return kPixelOk;
}

}  // namespace KERNEL_NS
