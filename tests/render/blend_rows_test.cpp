#include "render/blend_pixel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orvella::blend {
namespace {

// Title-like pixels: runs of clear, opaque and soft pixels, so that every form meets whole clear
// and opaque steps, mixed steps and the tail.
std::vector<uint32_t> runs(std::mt19937& rng, size_t n) {
  std::vector<uint32_t> p(n);
  for (size_t i = 0; i < n;) {
    const uint32_t kind = rng() % 3;
    for (size_t run = 1 + rng() % 24; run > 0 && i < n; --run, ++i) {
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xff;
      p[i] = alpha << 24 | (rng() & 0x00ffffff);
    }
  }
  return p;
}

// Every form the processor runs against the plain one: widths 1-67, start offsets 0-7 (every place
// in a 32-byte block), opacities from none to full, and a guard past each row's end that no form
// may touch.
TEST(BlendRows, EveryFormGivesThePlainBytes) {
  constexpr uint32_t kGuard = 0x5a5a5a5a;
  std::mt19937 rng(7);
  for (int form = kRowSse2; form <= kRowAvx512; ++form) {
    if (!rowFormSupported(form)) continue;
    for (const uint32_t opacity : {255u, 254u, 120u, 1u, 0u}) {
      for (int width = 1; width <= 67; ++width) {
        for (int offset = 0; offset < 8; ++offset) {
          const size_t size = static_cast<size_t>(offset + width + 4);
          const std::vector<uint32_t> src = runs(rng, size);
          std::vector<uint32_t> want = runs(rng, size);
          for (size_t i = static_cast<size_t>(offset + width); i < size; ++i) want[i] = kGuard;
          std::vector<uint32_t> got = want;
          blendRowAs(kRowPlain, want.data() + offset, src.data() + offset, width, opacity);
          blendRowAs(form, got.data() + offset, src.data() + offset, width, opacity);
          ASSERT_EQ(got, want) << "form " << form << " opacity " << opacity << " width " << width
                               << " offset " << offset;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvella::blend
