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

TEST(CpuFeatures, Avx512NeedsAvx2ItsTwoPartsAndTheSystem) {
  constexpr uint32_t kAvx = (1u << 27) | (1u << 28);                   // leaf 1 ECX: OSXSAVE, AVX
  constexpr uint32_t kAvx2 = 1u << 5, kF = 1u << 16, kBw = 1u << 30;  // leaf 7 EBX
  constexpr uint64_t kAll = 0xe6;                                      // XCR0: XMM, YMM, masks, ZMM
  struct Case {
    const char* name;
    uint32_t ecx, ebx7;
    uint64_t xcr0;
    bool wide;
  };
  const Case cases[] = {
      {"everything", kAvx, kAvx2 | kF | kBw, kAll, true},
      {"no byte and word instructions", kAvx, kAvx2 | kF, kAll, false},
      {"no foundation", kAvx, kAvx2 | kBw, kAll, false},
      {"the system saves no ZMM state", kAvx, kAvx2 | kF | kBw, 0x06, false},
      {"the system saves no upper ZMM registers", kAvx, kAvx2 | kF | kBw, 0x66, false},
      {"AVX2 masked", kAvx, kF | kBw, kAll, false},
  };
  for (const Case& c : cases) EXPECT_EQ(avx512FromFeatures(c.ecx, c.ebx7, c.xcr0), c.wide) << c.name;
}

}  // namespace
}  // namespace orvella
