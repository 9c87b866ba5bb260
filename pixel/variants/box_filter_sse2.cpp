// Builds the box filter in namespace sse2 and points the table's entry at it.
#define KERNEL_NS sse2
#include "pixel/kernels/box_filter_impl.h"

#include "pixel/dispatch.h"

void install_box_filter_sse2(PixelTable& t) { t.boxFilterPixels32 = sse2::boxFilterPixels32; }
