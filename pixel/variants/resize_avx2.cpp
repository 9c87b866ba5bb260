// Builds the resize kernel in namespace avx2 and points the table's entry at it.
#define KERNEL_NS avx2
#include "pixel/kernels/resize_impl.h"

#include "pixel/dispatch.h"

void install_resize_avx2(PixelTable& t) { t.resizePixels32 = avx2::resizePixels32; }
