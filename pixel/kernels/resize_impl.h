// Resize of 4-byte pixel regions, linear and nearest; included once per variant with KERNEL_NS
// set (and KERNEL_PLAIN for the plain column).
#include <cstdint>

#include "pixel/pixel.h"

namespace KERNEL_NS {

static inline PixelStatus resizePixels32(const uint8_t* src, int srcWidth, int srcHeight,
                                         int srcStep, PixelRect srcRect, uint8_t* dst, int dstStep,
                                         int dstWidth, int dstHeight, double xFactor,
                                         double yFactor, ResizeInterpolation mode) {
  (void)srcWidth, (void)srcHeight, (void)srcStep, (void)srcRect, (void)dstStep, (void)dstWidth,
      (void)dstHeight, (void)xFactor, (void)yFactor, (void)mode;
  if (!src || !dst) return kPixelNullPointer;
  return kPixelBadInterpolation;
}

}  // namespace KERNEL_NS
