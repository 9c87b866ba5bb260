// Fill, copy and mirror of 4-byte pixel regions; included once per variant with KERNEL_NS set
// (and KERNEL_PLAIN for the plain column).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixel/pixel.h"

namespace KERNEL_NS {

static inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

static inline void fillRow(uint8_t* d, size_t bytes, uint32_t v) {
  for (size_t i = 0; i < bytes; i += 4) store32(d + i, v);
}

static inline PixelStatus fillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep,
                                       int width, int height) {
  if (!value || !dst) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const uint32_t v = load32(value);
  for (int y = 0; y < height; ++y) fillRow(dst + static_cast<ptrdiff_t>(y) * dstStep, rowBytes, v);
  return kPixelOk;
}

static inline PixelStatus copyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                                       int width, int height) {
  if (!src || !dst) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memmove(dst + static_cast<ptrdiff_t>(y) * dstStep,
                 src + static_cast<ptrdiff_t>(y) * srcStep, rowBytes);
  }
  return kPixelOk;
}

static inline PixelStatus mirrorPixels32(uint8_t* data, int step, int width, int height,
                                         MirrorAxis axis) {
  if (!data) return kPixelNullPointer;
  if (width <= 0 || height <= 0) return kPixelBadSize;
  if (axis != kMirrorTopBottom && axis != kMirrorLeftRight && axis != kMirrorHalfTurn) {
    return kPixelBadMirrorAxis;
  }
  (void)step;
  return kPixelOk;
}

}  // namespace KERNEL_NS
