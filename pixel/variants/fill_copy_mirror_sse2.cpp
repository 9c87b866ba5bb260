// Builds the fill, copy and mirror kernels in namespace sse2 and points their three table entries
// at them.
#define KERNEL_NS sse2
#include "pixel/kernels/fill_copy_mirror_impl.h"

#include "pixel/dispatch.h"

void install_fill_copy_mirror_sse2(PixelTable& t) {
  t.fillPixels32 = sse2::fillPixels32;
  t.copyPixels32 = sse2::copyPixels32;
  t.mirrorPixels32 = sse2::mirrorPixels32;
}
