#include "playout/key_scale.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cpu_features.h"
#include "playout/canvas.h"

namespace orvella {
namespace {

using Form = size_t (*)(const uint8_t*, uint8_t*, size_t, uint16_t);

struct Named {
  const char* name;
  Form form;
  size_t step;
};

// The forms this processor runs.
std::vector<Named> forms() {
  std::vector<Named> out = {{"SSE2", key_scale::scaleSse2, 16}};
  if (detectCpuLevel() >= CpuLevel::Avx2) out.push_back({"AVX2", key_scale::scaleAvx2, 32});
  return out;
}

// Every form against the byte rule of applyKeyLevel: lengths around the vector widths, the
// destination on each 16-byte place of a 32-byte block, the source at any byte, and a guard past
// what a form says it did, which it must not touch.
TEST(KeyScale, EveryFormGivesThePlainBytesAndSaysHowManyItDid) {
  constexpr uint8_t kGuard = 0xa5;
  alignas(32) uint8_t src[160 + 3];
  alignas(32) uint8_t dst[160 + 16];
  for (size_t i = 0; i < sizeof src; ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const Named& f : forms()) {
    for (const unsigned level : {0u, 1u, 77u, 128u, 254u}) {
      for (size_t bytes = 0; bytes <= 144; ++bytes) {
        for (const size_t dstAt : {size_t{0}, size_t{16}}) {
          for (size_t srcAt = 0; srcAt < 4; ++srcAt) {
            std::memset(dst, kGuard, sizeof dst);
            const size_t done = f.form(src + srcAt, dst + dstAt, bytes, static_cast<uint16_t>(level));
            SCOPED_TRACE(std::string(f.name) + " level " + std::to_string(level) + " bytes " +
                         std::to_string(bytes) + " at " + std::to_string(dstAt) + "/" + std::to_string(srcAt));
            ASSERT_EQ(done % 16, 0u);
            ASSERT_LE(done, bytes);
            ASSERT_LT(bytes - done, f.step);  // only a tail too short for a step is left
            std::vector<uint32_t> want(done / 4 + 1);
            std::memcpy(want.data(), src + srcAt, done);
            applyKeyLevel(want.data(), done / 4, level);
            ASSERT_EQ(std::memcmp(dst + dstAt, want.data(), done), 0);
            for (size_t i = dstAt + done; i < sizeof dst; ++i) ASSERT_EQ(dst[i], kGuard) << "byte " << i;
          }
        }
      }
    }
  }
}

TEST(KeyScale, TheWideFormFollowsTheInstructionSetCap) {
  const bool avx2 = detectCpuLevel() >= CpuLevel::Avx2;
  struct Case {
    const char* value;
    bool wide;
  };
  const Case cases[] = {{"plain", false}, {"sse2", false}, {"sse4.1", false}, {"avx2", avx2}, {"other", avx2}};
  for (const Case& c : cases) {
    setenv("ORVELLA_CPU_MAX", c.value, 1);
    EXPECT_EQ(key_scale::keyScaleWide(), c.wide) << c.value;
  }
  unsetenv("ORVELLA_CPU_MAX");
  EXPECT_EQ(key_scale::keyScaleWide(), avx2);
}

}  // namespace
}  // namespace orvella
