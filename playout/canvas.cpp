#include "playout/canvas.h"

#include <emmintrin.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/cpu_features.h"
#include "playout/key_scale.h"
#include "playout/line_walk.h"

namespace orvella {

namespace {

int32_t wrap64(int64_t v) { return static_cast<int32_t>(v & kCanvasMask); }

uint32_t* canvasRow(uint32_t* canvas, int64_t y) { return canvas + (static_cast<size_t>(wrap64(y)) << 12); }
const uint32_t* canvasRow(const uint32_t* canvas, int64_t y) {
  return canvas + (static_cast<size_t>(wrap64(y)) << 12);
}

// n <= 4096 pixels into a canvas row from column x0, wrapping at its end. memmove: a caller may
// copy from the canvas itself.
void putRow(uint32_t* row, int32_t x0, const uint32_t* src, int64_t n) {
  const int64_t first = std::min<int64_t>(n, kCanvasSize - x0);
  std::memmove(row + x0, src, static_cast<size_t>(first) * 4);
  if (n > first) std::memmove(row, src + first, static_cast<size_t>(n - first) * 4);
}

void fillRow(uint32_t* row, int32_t x0, int64_t n, uint32_t value) {
  const int64_t first = std::min<int64_t>(n, kCanvasSize - x0);
  std::fill_n(row + x0, first, value);
  if (n > first) std::fill_n(row, n - first, value);
}

// round(c * level / 255) for a byte c and a level below 255: the high half of t * 257 with
// t = c * level + 128 (exact for every such pair). t fits 16 bits, so the loops run in 16-bit
// vector lanes, the high half in one multiply.
uint8_t scaleByte(uint8_t c, uint16_t level) {
  const auto t = static_cast<uint16_t>(c * level + 128);
  return static_cast<uint8_t>((uint32_t{t} * 257u) >> 16);
}

}  // namespace

namespace key_scale {

size_t scaleSse2(const uint8_t* s, uint8_t* d, size_t bytes, uint16_t level) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k = _mm_set1_epi16(static_cast<short>(level));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i m257 = _mm_set1_epi16(257);
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), k), half);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), k), half);
    lo = _mm_mulhi_epu16(lo, m257);
    hi = _mm_mulhi_epu16(hi, m257);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

bool keyScaleWide() { return cpuAllows(CpuLevel::Avx2); }

}  // namespace key_scale

namespace {

// A frame row is written once and read next by the sink, not by us: on an aligned row the
// stores bypass the cache, so the copy does not first read the frame's old bytes in.
void scaleCopy(const uint32_t* __restrict src, uint32_t* __restrict dst, size_t count, unsigned level) {
  const auto* s = reinterpret_cast<const uint8_t*>(src);
  auto* d = reinterpret_cast<uint8_t*>(dst);
  const auto k = static_cast<uint16_t>(level);
  const size_t bytes = count * 4;
  size_t i = 0;
  // A row may start inside a frame row (the columns around a saved span): up to three pixels
  // one by one, then the aligned stores.
  if ((reinterpret_cast<uintptr_t>(d) & 3) == 0) {
    for (; i < bytes && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0; ++i) d[i] = scaleByte(s[i], k);
  }
  if ((reinterpret_cast<uintptr_t>(d + i) & 15) == 0) {
    static const bool wide = key_scale::keyScaleWide();
    i += wide ? key_scale::scaleAvx2(s + i, d + i, bytes - i, k) : 0;
    i += key_scale::scaleSse2(s + i, d + i, bytes - i, k);
  }
  for (; i < bytes; ++i) d[i] = scaleByte(s[i], k);
}

// The plain copy of a frame row, its stores bypassing the cache as scaleCopy's do. A short
// piece (a saved span, the tail of a wrapped row) goes through memcpy.
void streamCopy(const uint32_t* __restrict src, uint32_t* __restrict dst, size_t count) {
  constexpr size_t kStreamedPixels = 256;
  size_t i = 0;
  if (count >= kStreamedPixels && (reinterpret_cast<uintptr_t>(dst) & 3) == 0) {
    for (; (reinterpret_cast<uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i];
    for (; i + 4 <= count; i += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
  }
  std::memcpy(dst + i, src + i, (count - i) * 4);
}

void copyPixels(const uint32_t* src, uint32_t* dst, size_t count, unsigned level) {
  if (level >= 255) {
    streamCopy(src, dst, count);
  } else {
    scaleCopy(src, dst, count, level);
  }
}

void getRow(const uint32_t* row, int32_t x0, int64_t n, uint32_t* dst, unsigned level) {
  const int64_t first = std::min<int64_t>(n, kCanvasSize - x0);
  copyPixels(row + x0, dst, static_cast<size_t>(first), level);
  if (n > first) copyPixels(row, dst + first, static_cast<size_t>(n - first), level);
}

// Canvas rows lie 16 KiB apart, so every row starts a new stream the hardware prefetcher has to
// find again; asking for the head of the next row while copying this one hides that.
void fetchAhead(const uint32_t* row, int32_t x0, int64_t n) {
  constexpr int64_t kHeadPixels = 256;  // 1 KiB, 16 cache lines
  const int64_t head = std::min({n, kHeadPixels, int64_t{kCanvasSize} - x0});
  for (int64_t i = 0; i < head; i += 16) __builtin_prefetch(row + x0 + i);
}

// A row that changes while it is copied is copied again, this often at most: the board widens a
// row's saved span only a few times a frame.
constexpr int kRowAttempts = 4;

// Row i of `s` into dst.
void copySourceRow(const RowSource& s, int i, int width, uint32_t* dst, unsigned level) {
  if (!s.canvas) {
    copyPixels(s.frame + static_cast<size_t>(i) * width, dst, static_cast<size_t>(width), level);
    return;
  }
  const uint32_t* row = canvasRow(s.canvas, int64_t{s.y} + i);
  const int32_t x0 = wrapCanvas(s.x);
  if (!s.saved) {
    getRow(row, x0, width, dst, level);
    return;
  }
  for (int attempt = 1;; ++attempt) {
    const uint32_t packed = s.saved->packed(i);
    const ColumnSpan c = SavedColumns::unpack(packed);
    if (c.empty()) {
      getRow(row, x0, width, dst, level);
    } else {
      getRow(row, x0, c.first, dst, level);
      copyPixels(s.frame + static_cast<size_t>(i) * width + c.first, dst + c.first,
                 static_cast<size_t>(c.last - c.first), level);
      getRow(row, wrapCanvas(x0 + c.last), width - c.last, dst + c.last, level);
    }
    // The board widens the span before it writes: an unchanged span means no pixel read from the
    // canvas was written meanwhile.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (attempt == kRowAttempts || s.saved->packed(i) == packed) return;
  }
}

// Of a run longer than the canvas only the last 4096 pixels stay: the earlier ones are written
// over. Returns how many to skip at the start.
int64_t overwrittenLead(int64_t count) { return std::max<int64_t>(0, count - kCanvasSize); }

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

void CanvasFree::operator()(uint32_t* words) const { std::free(words); }

CanvasMemory allocateCanvas() {
  constexpr size_t bytes = kCanvasWords * sizeof(uint32_t);
  auto* words = static_cast<uint32_t*>(std::aligned_alloc(kHugePage, bytes));
  if (!words) return nullptr;
  // Only advice: where huge pages are off the canvas stays on small ones.
  madvise(words, bytes, MADV_HUGEPAGE);
  std::memset(words, 0, bytes);
  return CanvasMemory(words);
}

void canvasCopyRect(uint32_t* canvas, int dstX, int dstY, const uint32_t* src, int srcStride,
                    int srcX, int srcY, int width, int height) {
  if (!canvas || !src || width <= 0 || height <= 0) return;
  const int64_t skipColumns = overwrittenLead(width);
  const int64_t skipRows = overwrittenLead(height);
  const int64_t n = width - skipColumns;
  const int32_t x0 = wrap64(int64_t{dstX} + skipColumns);
  for (int64_t r = skipRows; r < height; ++r) {
    const uint32_t* s = src + (srcY + r) * srcStride + srcX + skipColumns;
    putRow(canvasRow(canvas, dstY + r), x0, s, n);
  }
}

void canvasFillRect(uint32_t* canvas, int x, int y, int width, int height, uint32_t value) {
  if (!canvas || width <= 0 || height <= 0) return;
  const int64_t n = std::min<int64_t>(width, kCanvasSize);
  const int64_t rows = std::min<int64_t>(height, kCanvasSize);
  for (int64_t r = 0; r < rows; ++r) fillRow(canvasRow(canvas, int64_t{y} + r), wrapCanvas(x), n, value);
}

void canvasCopyLine(uint32_t* canvas, int x1, int y1, int x2, int y2, const uint32_t* src,
                    int srcStride, int srcX, int srcY) {
  if (!canvas || !src) return;
  const uint32_t* s = src + int64_t{srcY} * srcStride + srcX;
  if (x1 == x2) {
    if (y1 > y2) return;
    const int64_t skip = overwrittenLead(int64_t{y2} - y1 + 1);
    s += skip * srcStride;
    for (int64_t y = y1 + skip; y <= y2; ++y, s += srcStride) canvas[canvasIndex(x1, wrap64(y))] = *s;
  } else if (y1 == y2) {
    if (x1 > x2) return;
    const int64_t count = int64_t{x2} - x1 + 1;
    const int64_t skip = overwrittenLead(count);
    putRow(canvasRow(canvas, y1), wrap64(x1 + skip), s + skip, count - skip);
  }
}

void canvasFillLine(uint32_t* canvas, int x1, int y1, int x2, int y2, uint32_t value) {
  if (!canvas) return;
  if (x1 == x2) {
    if (y1 > y2) return;
    const int64_t count = std::min<int64_t>(int64_t{y2} - y1 + 1, kCanvasSize);
    for (int64_t r = 0; r < count; ++r) canvas[canvasIndex(x1, wrap64(int64_t{y1} + r))] = value;
  } else if (y1 == y2) {
    if (x1 > x2) return;
    fillRow(canvasRow(canvas, y1), wrapCanvas(x1), std::min<int64_t>(int64_t{x2} - x1 + 1, kCanvasSize), value);
  }
}

void canvasCopyLineOffset(uint32_t* canvas, int x1, int y1, int x2, int y2, int dx, int dy,
                          const uint32_t* src, int srcStride) {
  if (!canvas || !src) return;
  walkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
    canvas[canvasIndex(wrap64(x + dx), wrap64(y + dy))] = src[y * srcStride + x];
  });
}

void canvasFillLineOffset(uint32_t* canvas, int x1, int y1, int x2, int y2, int dx, int dy,
                          uint32_t value) {
  if (!canvas) return;
  walkLine(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
    canvas[canvasIndex(wrap64(x + dx), wrap64(y + dy))] = value;
  });
}

void copySourceRows(const RowSource& source, int width, int height, int firstRow, int rowStep,
                    uint32_t* frame, unsigned keyLevel) {
  for (int i = firstRow; i < height; i += rowStep) {
    if (source.canvas && i + rowStep < height) {
      fetchAhead(canvasRow(source.canvas, int64_t{source.y} + i + rowStep), wrapCanvas(source.x), width);
    }
    copySourceRow(source, i, width, frame + static_cast<size_t>(i) * width, keyLevel);
  }
  _mm_sfence();  // the streamed rows are whole before the frame is handed on
}

void copyWindowRows(const uint32_t* canvas, int originX, int originY, int width, int height,
                    int firstRow, int rowStep, uint32_t* frame, unsigned keyLevel) {
  copySourceRows({canvas, originX, originY, nullptr, nullptr}, width, height, firstRow, rowStep, frame, keyLevel);
}

void copyFrameRows(const uint32_t* from, int width, int height, int firstRow, int rowStep,
                   uint32_t* frame, unsigned keyLevel) {
  copySourceRows({nullptr, 0, 0, from, nullptr}, width, height, firstRow, rowStep, frame, keyLevel);
}

void copyInterlacedRows(const RowSource& field, const RowSource& other, int parity, int width,
                        int height, uint32_t* frame, unsigned keyLevel) {
  for (int i = 0; i < height; ++i) {
    if (i + 1 < height) {
      const RowSource& next = ((i + 1) & 1) == parity ? field : other;
      if (next.canvas) fetchAhead(canvasRow(next.canvas, int64_t{next.y} + i + 1), wrapCanvas(next.x), width);
    }
    copySourceRow((i & 1) == parity ? field : other, i, width, frame + static_cast<size_t>(i) * width, keyLevel);
  }
  _mm_sfence();
}

void copyWindowColumns(const uint32_t* canvas, int originX, int originY, int width, int row,
                       ColumnSpan columns, uint32_t* frame) {
  if (columns.empty()) return;
  getRow(canvasRow(canvas, int64_t{originY} + row), wrapCanvas(originX + columns.first),
         columns.last - columns.first, frame + static_cast<size_t>(row) * width + columns.first, 255);
  _mm_sfence();  // a saved span is published right after: its pixels land first
}

void fillWindow(uint32_t* canvas, int originX, int originY, int width, int height, uint32_t value) {
  for (int i = 0; i < height; ++i) fillRow(canvasRow(canvas, int64_t{originY} + i), wrapCanvas(originX), width, value);
}

void applyKeyLevel(uint32_t* pixels, size_t count, unsigned level) {
  if (level >= 255) return;
  auto* d = reinterpret_cast<uint8_t*>(pixels);
  const auto k = static_cast<uint16_t>(level);
  for (size_t i = 0; i < count * 4; ++i) d[i] = scaleByte(d[i], k);
}

}  // namespace orvella
