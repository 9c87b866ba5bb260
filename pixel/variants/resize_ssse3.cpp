// Builds the resize kernel in namespace ssse3 and points the table's entry at it.
#define KERNEL_NS ssse3
#include "pixel/kernels/resize_impl.h"

#include "pixel/dispatch.h"

void install_resize_ssse3(PixelTable& t) { t.resizePixels32 = ssse3::resizePixels32; }
