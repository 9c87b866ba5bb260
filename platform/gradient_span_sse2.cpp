// Builds the shared row kernels as sse2 and tabulates them.
#define KERNEL_NS sse2
#include "platform/gradient_span_impl.h"

namespace orvella {

constinit const GradientRows kGradientRowsSse2 = {sse2::raiseSpanIndexes, sse2::indexRow, sse2::composeSourceOver};

}  // namespace orvella
