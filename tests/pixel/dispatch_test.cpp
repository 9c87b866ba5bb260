/*
 * Tests how the CPU variant is derived from feature bits, forced by a call and capped through an
 * environment variable, then the aligned allocators and the byte-run helpers. The selected variant
 * outlives a single call, so the two tests that change it finish by forcing variant 0. The
 * allocator and byte-run tests do not select a variant.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "tests/pixel/pixel_test_support.h"

namespace orvella::test {
namespace {

constexpr uint32_t kSse2 = 1u << 26;  // EDX
constexpr uint32_t kSse3 = 1u << 0;   // ECX from here on
constexpr uint32_t kSsse3 = 1u << 9;
constexpr uint32_t kSse41 = 1u << 19;

// The feature words are passed in as arguments, so the table can describe processors other than
// the one running the test.
TEST(CpuVariant, ComesFromFeatureBitsOnly) {
  struct Case {
    const char* name;
    uint32_t ecx, edx;
    int variant;
  };
  const Case cases[] = {
      {"nothing", 0, 0, 0},
      {"SSE only", 0, 1u << 25, 0},
      {"SSE2 only", 0, kSse2, 2},
      {"SSE3", kSse3, kSse2, 3},
      // A family 6 model 23 part without SSE4.1 (the model alone once chose variant 5).
      {"SSSE3 without SSE4.1", kSse3 | kSsse3, kSse2, 4},
      {"SSE4.1", kSse3 | kSsse3 | kSse41, kSse2, 5},
      {"SSE4.2 and above", kSse3 | kSsse3 | kSse41 | (1u << 20), kSse2, 5},
      // A hypervisor that masks a level: nothing above the gap.
      {"SSE4.1 without SSSE3", kSse3 | kSse41, kSse2, 3},
      {"SSE4.1 without SSE2", kSse3 | kSsse3 | kSse41, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CpuVariantFromFeatures(c.ecx, c.edx), c.variant) << c.name;
}

TEST(CpuVariant, ForcingIsCappedAtTheDetectedVariant) {
  const int detected = DetectCpuVariant();
  EXPECT_GE(detected, 2);  // SSE2 is part of x86-64
  for (int v = 0; v <= detected; ++v) {
    EXPECT_TRUE(ForceCpuVariant(v));
    EXPECT_EQ(CpuVariantIndex(), v);
  }
  // The loop leaves the detected variant in force, and it must still be in force after both
  // refusals.
  EXPECT_FALSE(ForceCpuVariant(detected + 1));
  EXPECT_FALSE(ForceCpuVariant(-1));
  EXPECT_EQ(CpuVariantIndex(), detected);
  ForceCpuVariant(0);
}

TEST(CpuVariant, TheCapLowersButNeverRaisesTheVariant) {
  const int detected = DetectCpuVariant();
  struct Case {
    const char* value;
    int variant;
  };
  const Case cases[] = {{"plain", 0},       {"sse2", 2},      {"sse4.1", detected}, {"avx2", detected},
                        {"9", detected},    {"0", detected},  {"sse", detected},    {"", detected}};
  for (const Case& c : cases) {
    setenv("ORVELLA_CPU_MAX", c.value, 1);
    // The cap is applied on selection, so each case selects again after setting the variable.
    SelectCpuVariant();
    EXPECT_EQ(CpuVariantIndex(), c.variant) << '"' << c.value << '"';
  }
  // The environment belongs to the whole process, so the cap is removed and the variant selected
  // afresh.
  unsetenv("ORVELLA_CPU_MAX");
  SelectCpuVariant();
  EXPECT_EQ(CpuVariantIndex(), detected);
  ForceCpuVariant(0);
}

TEST(AlignedAlloc, RefusesEmptyAndOversizedBlocks) {
  EXPECT_EQ(AlignedAlloc(0), nullptr);
  EXPECT_EQ(AlignedAlloc(-1), nullptr);
  EXPECT_EQ(AlignedAlloc16(0), nullptr);
  EXPECT_EQ(AlignedAlloc32(-7), nullptr);
  // n x 4 bytes once overflowed the int size and gave a small block.
  EXPECT_EQ(AlignedAlloc32(INT_MAX), nullptr);
  // INT_MAX / 2 + 1 items of 2 bytes make 2^31 bytes, one more than an int can hold.
  EXPECT_EQ(AlignedAlloc16(INT_MAX / 2 + 1), nullptr);
  AlignedFree(nullptr);
}

TEST(AlignedAlloc, BlocksAreAlignedAndWholeUnderTheSanitizer) {
  // 31 and 33 lie on either side of the 32-byte alignment.
  for (int n : {1, 31, 33, 1 << 20}) {
    uint8_t* a = AlignedAlloc(n);
    uint16_t* b = AlignedAlloc16(n);
    uint32_t* c = AlignedAlloc32(n);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 32, 0u);
    a[n - 1] = 1;  // the last item is inside the block
    b[n - 1] = 1;
    c[n - 1] = 1;
    AlignedFree(a);
    AlignedFree(b);
    AlignedFree(c);
  }
}

TEST(ByteRuns, ZeroAndCopyCheckPointersThenLengths) {
  uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t b[8] = {};
  EXPECT_EQ(ZeroBytes(nullptr, 0), kPixelNullPointer);
  EXPECT_EQ(ZeroBytes(a, 0), kPixelBadSize);
  // Pointer and length are both bad here, and the pointer is the one reported.
  EXPECT_EQ(CopyBytes(nullptr, b, -1), kPixelNullPointer);
  EXPECT_EQ(CopyBytes(a, nullptr, 4), kPixelNullPointer);
  EXPECT_EQ(CopyBytes(a, b, 0), kPixelBadSize);
  EXPECT_EQ(CopyBytes(a, b, 5), kPixelOk);
  EXPECT_EQ(b[4], 5);
  EXPECT_EQ(b[5], 0);
  // Clears a[1] to a[6], so the neighbours a[0] and a[7] must keep 1 and 8.
  EXPECT_EQ(ZeroBytes(a + 1, 6), kPixelOk);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[6], 0);
  EXPECT_EQ(a[7], 8);
}

}  // namespace
}  // namespace orvella::test
