// ORVELLA_CPU_MAX caps every kernel family at once: the pixel table, the blend rows, the eight-pixel
// source-over, the distance rows and the gradient rows each pick the bodies of the capped level.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "platform/cpu_features.h"
#include "platform/gradient_span.h"
#include "render/blend_over.h"
#include "render/blend_pixel.h"
#include "render/distance_row.h"

namespace orvella {
namespace {

// What each family should pick at a level this processor has.
struct Picks {
  int pixelVariant;
  bool pixelWide;
  int blendForm;
  bool wideRuns;  // the eight-pixel source-over and the distance rows
  const GradientRows* gradient;
};

Picks picksAt(CpuLevel level) {
  const int detected = DetectCpuVariant();
  switch (level) {
    case CpuLevel::Plain: return {0, false, blend::kRowPlain, false, &kGradientRowsPlain};
    case CpuLevel::Sse2: return {std::min(detected, 2), false, blend::kRowSse2, false, &kGradientRowsSse2};
    case CpuLevel::Sse41: return {detected, false, blend::kRowSse2, false, &kGradientRowsSse2};
    case CpuLevel::Avx2: return {detected, true, blend::kRowAvx2, true, &kGradientRowsAvx2};
    case CpuLevel::Avx512: break;
  }
  return {detected, true, blend::kRowAvx512, true, &kGradientRowsAvx512};
}

TEST(CpuCap, EveryFamilyTakesTheNamedLevelAtMost) {
  const CpuLevel detected = detectCpuLevel();
  struct Case {
    const char* value;
    CpuLevel named;  // the level the value names; above the processor's, the processor's holds
  };
  const Case cases[] = {
      {"plain", CpuLevel::Plain},
      {"sse2", CpuLevel::Sse2},
      {"sse4.1", CpuLevel::Sse41},
      {"avx2", CpuLevel::Avx2},
      // Values it does not know leave the processor's level.
      {"avx512", CpuLevel::Avx512},
      {"AVX2 ", CpuLevel::Avx512},
      {"", CpuLevel::Avx512},
      {"5", CpuLevel::Avx512},
  };
  for (const Case& c : cases) {
    setenv("ORVELLA_CPU_MAX", c.value, 1);
    const CpuLevel level = c.named < detected ? c.named : detected;
    const Picks want = picksAt(level);
    SCOPED_TRACE(std::string("ORVELLA_CPU_MAX=\"") + c.value + '"');
    EXPECT_EQ(cpuLevel(), level);
    SelectCpuVariant();
    EXPECT_EQ(CpuVariantIndex(), want.pixelVariant);
    EXPECT_EQ(CpuVariantWide(), want.pixelWide);
    EXPECT_EQ(blend::bestRowForm(), want.blendForm);
    EXPECT_EQ(blendOverEightRuns(), want.wideRuns);
    EXPECT_EQ(distance_row::wideRows(), want.wideRuns);
    EXPECT_EQ(&bestGradientRows(), want.gradient);
  }
  unsetenv("ORVELLA_CPU_MAX");
  EXPECT_EQ(cpuLevel(), detected);
  SelectCpuVariant();
  EXPECT_EQ(CpuVariantIndex(), picksAt(detected).pixelVariant);
  EXPECT_EQ(blend::bestRowForm(), picksAt(detected).blendForm);
  ForceCpuVariant(0);
}

}  // namespace
}  // namespace orvella
