// Small helpers on 4-byte pixel regions shared by the kernel families; included inside each
// family's impl header, so KERNEL_NS is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KERNEL_NS {

static inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

static inline uint8_t* rowAt(uint8_t* p, int step, int y) {
  return p + static_cast<ptrdiff_t>(y) * step;
}

static inline const uint8_t* rowAt(const uint8_t* p, int step, int y) {
  return p + static_cast<ptrdiff_t>(y) * step;
}

static inline size_t stepBytes(int step) {
  return step < 0 ? 0 - static_cast<size_t>(step) : static_cast<size_t>(step);
}

// True when two regions of rows may share bytes: their spans [first row, last row's end) meet.
static inline bool regionsMeet(const uint8_t* a, int aStep, size_t aRowBytes, int aRows,
                               const uint8_t* b, int bStep, size_t bRowBytes, int bRows) {
  const auto span = [](const uint8_t* p, int step, size_t rowBytes, int rows, uintptr_t* lo,
                       uintptr_t* hi) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(p);
    const uintptr_t last = reinterpret_cast<uintptr_t>(rowAt(p, step, rows - 1));
    *lo = first < last ? first : last;
    *hi = (first < last ? last : first) + rowBytes;
  };
  uintptr_t aLo, aHi, bLo, bHi;
  span(a, aStep, aRowBytes, aRows, &aLo, &aHi);
  span(b, bStep, bRowBytes, bRows, &bLo, &bHi);
  return aLo < bHi && bLo < aHi;
}

}  // namespace KERNEL_NS
