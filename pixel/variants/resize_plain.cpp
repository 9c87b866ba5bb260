// Builds the resize kernel in namespace plain and forwards the plain_column entry point to it,
// with the source rectangle, both scale factors and the interpolation mode passed on as given.
#define KERNEL_NS plain
#define KERNEL_PLAIN
#include "pixel/kernels/resize_impl.h"

#include "pixel/dispatch.h"

PixelStatus plain_column::resizePixels32(const uint8_t* src, int srcWidth, int srcHeight,
                                         int srcStep, PixelRect srcRect, uint8_t* dst,
                                         int dstStep, int dstWidth, int dstHeight, double xFactor,
                                         double yFactor, ResizeInterpolation mode) {
  return plain::resizePixels32(src, srcWidth, srcHeight, srcStep, srcRect, dst, dstStep, dstWidth,
                               dstHeight, xFactor, yFactor, mode);
}
