// Builds the box filter in namespace sse41 and points the table's entry at it.
#define KERNEL_NS sse41
#include "pixel/kernels/box_filter_impl.h"

#include "pixel/dispatch.h"

void install_box_filter_sse41(PixelTable& t) { t.boxFilterPixels32 = sse41::boxFilterPixels32; }
