// Builds the box filter kernel in namespace plain and forwards the plain_column entry point to it,
// passing arguments and returned status through unchanged.
#define KERNEL_NS plain
#define KERNEL_PLAIN
#include "pixel/kernels/box_filter_impl.h"

#include "pixel/dispatch.h"

PixelStatus plain_column::boxFilterPixels32(uint8_t* data, int step, int width, int height,
                                            int maskWidth, int maskHeight, int anchorX,
                                            int anchorY) {
  return plain::boxFilterPixels32(data, step, width, height, maskWidth, maskHeight, anchorX,
                                  anchorY);
}
