// Builds the fill, copy and mirror kernels in namespace plain and exposes them through
// plain_column, each wrapper being a direct call that passes its arguments in order and returns
// the kernel's status untouched.
#define KERNEL_NS plain
#define KERNEL_PLAIN
#include "pixel/kernels/fill_copy_mirror_impl.h"

#include "pixel/dispatch.h"

PixelStatus plain_column::fillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep,
                                       int width, int height) {
  return plain::fillPixels32(value, dst, dstStep, width, height);
}

PixelStatus plain_column::copyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep,
                                       int width, int height) {
  return plain::copyPixels32(src, srcStep, dst, dstStep, width, height);
}

PixelStatus plain_column::mirrorPixels32(uint8_t* data, int step, int width, int height,
                                         MirrorAxis axis) {
  return plain::mirrorPixels32(data, step, width, height, axis);
}
