// Builds the shared row kernels as avx512; sixteen lanes need AVX-512F and AVX-512BW enabled.
#define KERNEL_NS avx512
#include "platform/gradient_span_impl.h"

namespace orvella {

constinit const GradientRows kGradientRowsAvx512 = {avx512::raiseSpanIndexes, avx512::indexRow,
                                                     avx512::composeSourceOver};

}  // namespace orvella
