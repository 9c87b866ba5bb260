// Builds the resize kernel in namespace sse2 and points the table's entry at it.
#define KERNEL_NS sse2
#include "pixel/kernels/resize_impl.h"

#include "pixel/dispatch.h"

void install_resize_sse2(PixelTable& t) { t.resizePixels32 = sse2::resizePixels32; }
