// Fill, copy and mirror of 4-byte pixel regions; included once per variant with KERNEL_NS set
// (and KERNEL_PLAIN for the plain column). The plain code is the reference; the vector code
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/kernels/region_impl.h"
#include "pixel/pixel.h"

#ifndef KERNEL_PLAIN
#include <emmintrin.h>
#endif

namespace KERNEL_NS {

// Regions larger than this are filled (and, in the vector variants, copied) with streaming
// stores, so that a frame-sized clear does not evict the caches.
static constexpr size_t kStreamingBytes = size_t{4} << 20;

static inline void swap32(uint8_t* a, uint8_t* b) {
  const uint32_t t = load32(a);
  store32(a, load32(b));
  store32(b, t);
}

// The exchanges of a mirror in the order that defines its result; also the fallback of the vector
// variants for rows that overlap each other, where another order would give other bytes.
struct ScalarRows {
  static void swapRows(uint8_t* a, uint8_t* b, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) swap32(a + i, b + i);
  }
  static void reverseRow(uint8_t* p, int w) {
    for (int l = 0, r = w - 1; l < r; ++l, --r) swap32(p + 4 * l, p + 4 * r);
  }
  // Pixel j of a exchanges with pixel w-1-j of b.
  static void swapReversed(uint8_t* a, uint8_t* b, int w) {
    for (int j = 0; j < w; ++j) swap32(a + 4 * j, b + 4 * (w - 1 - j));
  }
};

// ---- rows --------------------------------------------------------------------------------------

#ifdef KERNEL_PLAIN

static inline void fillRow(uint8_t* d, size_t bytes, uint32_t v, bool /*streaming*/) {
  for (size_t i = 0; i < bytes; i += 4) store32(d + i, v);
}

static inline void copyRow(uint8_t* d, const uint8_t* s, size_t bytes, bool /*streaming*/) {
  std::memcpy(d, s, bytes);
}

using Rows = ScalarRows;

static inline void endStreaming() {}

#else

static inline __m128i loadu(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

static inline void storeu(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

static inline uint8_t* alignUp16(uint8_t* p) {
  return p + ((16 - (reinterpret_cast<uintptr_t>(p) & 15)) & 15);
}

static inline __m128i reversePixels(__m128i v) {
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
}

// The unaligned head and tail are single overlapping stores; the body is aligned.
static inline void fillRow(uint8_t* d, size_t bytes, uint32_t v, bool streaming) {
  if (bytes < 16) {
    for (size_t i = 0; i < bytes; i += 4) store32(d + i, v);
    return;
  }
  uint8_t* const end = d + bytes;
  storeu(d, _mm_set1_epi32(static_cast<int>(v)));
  storeu(end - 16, _mm_set1_epi32(static_cast<int>(v)));
  uint8_t* p = alignUp16(d);
  // The value seen from an aligned address that may fall inside a pixel.
  const unsigned phase = static_cast<unsigned>(p - d) & 3;
  const uint32_t rotated = phase ? (v >> (8 * phase)) | (v << (32 - 8 * phase)) : v;
  const __m128i x = _mm_set1_epi32(static_cast<int>(rotated));
  __m128i* q = reinterpret_cast<__m128i*>(p);
  __m128i* const qEnd = reinterpret_cast<__m128i*>(reinterpret_cast<uintptr_t>(end) & ~uintptr_t{15});
  const auto body = [&](auto store) {
    for (; q + 4 <= qEnd; q += 4) {
      store(q, x);
      store(q + 1, x);
      store(q + 2, x);
      store(q + 3, x);
    }
    for (; q < qEnd; ++q) store(q, x);
  };
  if (streaming) {
    body([](__m128i* a, __m128i v) { _mm_stream_si128(a, v); });
  } else {
    body([](__m128i* a, __m128i v) { _mm_store_si128(a, v); });
  }
}

static inline void copyRow(uint8_t* d, const uint8_t* s, size_t bytes, bool streaming) {
  if (!streaming || bytes < 64) {
    std::memcpy(d, s, bytes);
    return;
  }
  uint8_t* const end = d + bytes;
  const __m128i head = loadu(s);
  const __m128i tail = loadu(s + bytes - 16);
  uint8_t* p = alignUp16(d);
  const uint8_t* r = s + (p - d);
  for (; p + 64 <= end; p += 64, r += 64) {
    const __m128i a = loadu(r), b = loadu(r + 16), c = loadu(r + 32), e = loadu(r + 48);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 48), e);
  }
  for (; p + 16 <= end; p += 16, r += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(p), loadu(r));
  storeu(d, head);
  storeu(end - 16, tail);
}

// Disjoint rows: every exchange is of a disjoint pair, so any order gives the same bytes.
struct VectorRows {
  static void swapRows(uint8_t* a, uint8_t* b, size_t bytes) {
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
      const __m128i a0 = loadu(a + i), a1 = loadu(a + i + 16);
      const __m128i b0 = loadu(b + i), b1 = loadu(b + i + 16);
      storeu(a + i, b0);
      storeu(a + i + 16, b1);
      storeu(b + i, a0);
      storeu(b + i + 16, a1);
    }
    for (; i + 16 <= bytes; i += 16) {
      const __m128i a0 = loadu(a + i), b0 = loadu(b + i);
      storeu(a + i, b0);
      storeu(b + i, a0);
    }
    for (; i < bytes; i += 4) swap32(a + i, b + i);
  }

  static void reverseRow(uint8_t* p, int w) {
    int l = 0, r = w;  // pixels [l, r) are still to reverse
    for (; r - l >= 8; l += 4, r -= 4) {
      const __m128i a = loadu(p + 4 * l), b = loadu(p + 4 * (r - 4));
      storeu(p + 4 * l, reversePixels(b));
      storeu(p + 4 * (r - 4), reversePixels(a));
    }
    for (--r; l < r; ++l, --r) swap32(p + 4 * l, p + 4 * r);
  }

  static void swapReversed(uint8_t* a, uint8_t* b, int w) {
    int j = 0;
    for (; j + 4 <= w; j += 4) {
      uint8_t* const pa = a + 4 * j;
      uint8_t* const pb = b + 4 * (w - 4 - j);
      const __m128i x = loadu(pa), y = loadu(pb);
      storeu(pa, reversePixels(y));
      storeu(pb, reversePixels(x));
    }
    for (; j < w; ++j) swap32(a + 4 * j, b + 4 * (w - 1 - j));
  }
};

using Rows = VectorRows;

// Streaming stores are weakly ordered: fence them before a later release store can publish the
// pixels to another thread.
static inline void endStreaming() { _mm_sfence(); }

#endif

// ---- entry points ------------------------------------------------------------------------------

static inline PixelStatus fillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep,
                                       int width, int height) {
  if (!value || !dst) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  size_t rowBytes = static_cast<size_t>(width) * 4;
  const bool streaming = rowBytes * static_cast<size_t>(height) > kStreamingBytes;
  const uint32_t v = load32(value);
  if (static_cast<ptrdiff_t>(rowBytes) == dstStep) {  // one run of contiguous rows
    rowBytes *= static_cast<size_t>(height);
    height = 1;
  }
  for (int y = 0; y < height; ++y) fillRow(rowAt(dst, dstStep, y), rowBytes, v, streaming);
  if (streaming) endStreaming();
  return kPixelOk;
}

static inline PixelStatus copyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                                       int width, int height) {
  if (!src || !dst) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  size_t rowBytes = static_cast<size_t>(width) * 4;
  if (regionsMeet(src, srcStep, rowBytes, height, dst, dstStep, rowBytes, height)) {
    // Overlapping regions are the caller's mistake; give them one defined result in every
    // variant: rows moved one at a time from the top.
    for (int y = 0; y < height; ++y) {
      std::memmove(rowAt(dst, dstStep, y), rowAt(src, srcStep, y), rowBytes);
    }
    return kPixelOk;
  }
  const bool streaming = rowBytes * static_cast<size_t>(height) > kStreamingBytes;
  if (static_cast<ptrdiff_t>(rowBytes) == srcStep && srcStep == dstStep) {
    rowBytes *= static_cast<size_t>(height);
    height = 1;
  }
  for (int y = 0; y < height; ++y) {
    copyRow(rowAt(dst, dstStep, y), rowAt(src, srcStep, y), rowBytes, streaming);
  }
  if (streaming) endStreaming();
  return kPixelOk;
}

template <class R>
static inline void mirrorRegion(uint8_t* data, int step, int width, int height, MirrorAxis axis) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  switch (axis) {
    case kMirrorTopBottom:
      for (int i = 0; i < height / 2; ++i) {
        R::swapRows(rowAt(data, step, i), rowAt(data, step, height - 1 - i), rowBytes);
      }
      break;
    case kMirrorLeftRight:
      for (int i = 0; i < height; ++i) R::reverseRow(rowAt(data, step, i), width);
      break;
    case kMirrorHalfTurn:
      for (int i = 0; i < height / 2; ++i) {
        R::swapReversed(rowAt(data, step, i), rowAt(data, step, height - 1 - i), width);
      }
      if (height % 2) R::reverseRow(rowAt(data, step, height / 2), width);
      break;
  }
}

static inline PixelStatus mirrorPixels32(uint8_t* data, int step, int width, int height,
                                         MirrorAxis axis) {
  if (!data) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  if (axis != kMirrorTopBottom && axis != kMirrorLeftRight && axis != kMirrorHalfTurn) {
    return kPixelBadMirrorAxis;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (height > 1 && stepBytes(step) < rowBytes) {
    mirrorRegion<ScalarRows>(data, step, width, height, axis);
  } else {
    mirrorRegion<Rows>(data, step, width, height, axis);
  }
  return kPixelOk;
}

}  // namespace KERNEL_NS
