/*
 * Checks how raw CPUID words and the XCR0 register are turned into a yes or no for AVX2 and
 * AVX-512, into one overall CPU level, and how a typed level name is parsed. The functions under
 * test take the register values as arguments, so the rows can describe processors and systems
 * other than the one running the tests. Each test walks a table that holds a complete combination
 * and variants with something taken away. The level test combines the same bits and adds the rule
 * that levels build on each other.
 */
#include "platform/cpu_features.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(CpuFeatures, Avx2NeedsTheProcessorAndTheSystem) {
  constexpr uint32_t kOsxsave = 1u << 27, kAvx = 1u << 28;  // leaf 1 ECX
  constexpr uint32_t kAvx2 = 1u << 5;                        // leaf 7 EBX
  // XCR0 bit 1 stands for XMM state and bit 2 for YMM state, so 2 + 4 = 6; the row passing 2 has
  // XMM only and must be refused.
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
  // 0xe6 is 0x06 for XMM and YMM plus 0xe0 for the three AVX-512 states. The row with 0x66 lacks
  // only 0x80, the upper sixteen ZMM registers, and that alone must give false.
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

TEST(CpuFeatures, TheLevelStopsBelowTheFirstMissingPart) {
  constexpr uint32_t kSse2 = 1u << 26;                                       // leaf 1 EDX
  constexpr uint32_t kSse41 = 1u | (1u << 9) | (1u << 19);                   // with SSE3, SSSE3
  constexpr uint32_t kAvx = (1u << 27) | (1u << 28);                         // OSXSAVE, AVX
  // The AVX-512 mask includes the AVX2 bit, so when XCR0 drops to 0x06 the expected level falls
  // one step to Avx2 and no further.
  constexpr uint32_t kAvx2 = 1u << 5, kAvx512 = kAvx2 | (1u << 16) | (1u << 30);  // leaf 7 EBX
  struct Case {
    const char* name;
    uint32_t ecx, edx, ebx7;
    uint64_t xcr0;
    CpuLevel level;
  };
  const Case cases[] = {
      {"nothing", 0, 0, 0, 0, CpuLevel::Plain},
      {"SSE2", 0, kSse2, 0, 0, CpuLevel::Sse2},
      {"SSE4.1 without SSSE3", kSse41 & ~(1u << 9), kSse2, 0, 0, CpuLevel::Sse2},
      {"SSE4.1", kSse41, kSse2, 0, 0, CpuLevel::Sse41},
      {"AVX2", kSse41 | kAvx, kSse2, kAvx2, 0x06, CpuLevel::Avx2},
      {"AVX2 the system does not save", kSse41 | kAvx, kSse2, kAvx2, 0x02, CpuLevel::Sse41},
      {"AVX-512", kSse41 | kAvx, kSse2, kAvx512, 0xe6, CpuLevel::Avx512},
      {"AVX-512 without its registers saved", kSse41 | kAvx, kSse2, kAvx512, 0x06, CpuLevel::Avx2},
      // A hypervisor that masks SSE4.1 under AVX2: nothing above the gap.
      {"AVX2 without SSE4.1", (kSse41 & ~(1u << 19)) | kAvx, kSse2, kAvx2, 0x06, CpuLevel::Sse2},
      {"AVX2 without SSE2", kSse41 | kAvx, 0, kAvx2, 0x06, CpuLevel::Plain},
  };
  // Levels are cumulative: a missing lower part hides everything above it. Clearing bit 9 (SSSE3)
  // from the SSE4.1 mask gives Sse2, and a missing SSE2 bit gives Plain even with the AVX2 bits
  // complete.
  for (const Case& c : cases)
    EXPECT_EQ(cpuLevelFromFeatures(c.ecx, c.edx, c.ebx7, c.xcr0), c.level) << c.name;
}

TEST(CpuFeatures, TheCapNamesFourLevelsExactly) {
  struct Case {
    const char* name;
    bool known;
    CpuLevel level;
  };
  const Case cases[] = {
      {"avx2", true, CpuLevel::Avx2},   {"sse4.1", true, CpuLevel::Sse41}, {"sse2", true, CpuLevel::Sse2},
      {"plain", true, CpuLevel::Plain}, {"AVX2", false, {}},               {"sse4", false, {}},
      {"avx512", false, {}},            {"avx2x", false, {}},              {"", false, {}},
      {nullptr, false, {}},
  };
  for (const Case& c : cases) {
    // Starts at a level that no accepted name yields, so the second check shows that a refused
    // name, null and empty included, leaves the caller's value untouched.
    CpuLevel level = CpuLevel::Avx512;
    EXPECT_EQ(cpuLevelFromName(c.name, &level), c.known) << (c.name ? c.name : "(unset)");
    EXPECT_EQ(level, c.known ? c.level : CpuLevel::Avx512) << (c.name ? c.name : "(unset)");
  }
}

}  // namespace
}  // namespace orvella
