#include "platform/cpu_features.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(CpuFeatures, Avx2NeedsTheProcessorAndTheSystem) {
  constexpr uint32_t kOsxsave = 1u << 27, kAvx = 1u << 28;  // leaf 1 ECX
  constexpr uint32_t kAvx2 = 1u << 5;                        // leaf 7 EBX
  constexpr uint64_t kXmmYmm = 6;                            // XCR0
  struct Case {
    const char* name;
    uint32_t ecx, ebx7;
    uint64_t xcr0;
    bool wide;
  };
  const Case cases[] = {
      {"everything", kOsxsave | kAvx, kAvx2, kXmmYmm | 0xe0, true},
      {"no AVX2", kOsxsave | kAvx, 0, kXmmYmm, false},
      {"AVX2 but the system saves no YMM state", kOsxsave | kAvx, kAvx2, 2, false},
      {"AVX2 without XSAVE enabled", kAvx, kAvx2, kXmmYmm, false},
      {"AVX2 flag with AVX masked", kOsxsave, kAvx2, kXmmYmm, false},
  };
  for (const Case& c : cases) EXPECT_EQ(avx2FromFeatures(c.ecx, c.ebx7, c.xcr0), c.wide) << c.name;
}

}  // namespace
}  // namespace orvella
