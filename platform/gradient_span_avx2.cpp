// Builds the shared gradient row kernels as avx2 and tabulates them.
#define KERNEL_NS avx2
#include "platform/gradient_span_impl.h"

namespace orvella {

constinit const GradientRows kGradientRowsAvx2 = {avx2::raiseSpanIndexes, avx2::indexRow, avx2::composeSourceOver};

}  // namespace orvella
