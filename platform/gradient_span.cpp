#include "platform/gradient_span.h"

#include <algorithm>

#include "platform/cpu_features.h"

namespace orvella {
namespace {

// The painter's rounded product of each byte of x with a (0-255), two channels at a time.
uint32_t byteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

uint32_t addBytes(uint32_t a, uint32_t b) {
  return (((a & 0x00ff00ff) + (b & 0x00ff00ff)) & 0x00ff00ff) |
         (((a & 0xff00ff00) + (b & 0xff00ff00)) & 0xff00ff00);
}

}  // namespace

void raiseSpanIndexesBySteps(int16_t* index, int count, double t, double step) {
  for (int x = 0; x < count; ++x, t += step) {
    index[x] = std::max(index[x], static_cast<int16_t>(gradientTableIndex(t)));
  }
}

void composeSourceOverByPixels(const int16_t* index, const uint32_t* table, const uint8_t* coverage,
                               uint32_t* dest, int count) {
  for (int x = 0; x < count; ++x) {
    if (coverage[x] == 0) continue;
    const uint32_t s = byteMul(gradientColor(table, index[x]), coverage[x]);
    dest[x] = addBytes(s, byteMul(dest[x], 255 - (s >> 24)));
  }
}

const GradientRows& gradientRows() {
  static const GradientRows& best = detectAvx2() ? kGradientRowsAvx2 : kGradientRowsSse2;
  return best;
}

}  // namespace orvella
