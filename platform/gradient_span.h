#pragma once

#include <cstdint>

// One span of the path gradient's shading: the pixels of a row that one spoke (the triangle from
// the centre to an outline edge) covers, where the ray position runs t, t + step, t + 2 step, ...
// Each pixel gets the index of its position in the gradient's colour table, held in a float so
// that spokes meeting at a pixel keep the largest with one vector max.

namespace orvella {

constexpr int kGradientTableSize = 1024;

// The floats past a span's last pixel that raiseSpanIndexes may read and write back unchanged.
constexpr int kSpanSlack = 3;

// The table index of ray position t: clamped to [0, 1], rounded to float, then to the nearest
// entry in float arithmetic.
inline int gradientTableIndex(double t) {
  const float f = static_cast<float>(t < 0 ? 0.0 : t > 1 ? 1.0 : t);
  return static_cast<int>(f * (kGradientTableSize - 1) + 0.5f);
}

// The colour of a table index; -1, where no spoke reached, takes the last entry (the table's size
// is a power of two).
static_assert((kGradientTableSize & (kGradientTableSize - 1)) == 0);
inline uint32_t gradientColor(const uint32_t* table, float index) {
  return table[static_cast<int>(index) & (kGradientTableSize - 1)];
}

// Raises index[x] (x < count) to the table index of the position at pixel x, summed one step at a
// time from t: the sum the shading has always used, and so the reference.
void raiseSpanIndexesBySteps(float* index, int count, double t, double step);

// The same result, computing each position as t + x step in vectors. Where that could round to
// another index than the stepped sum, the pixel is checked against the sum's error bound, and a
// span the bound cannot settle is summed step by step. index must have kSpanSlack floats of room
// past count.
void raiseSpanIndexes(float* index, int count, double t, double step);

// Composes the colours table[index[x]] (the last entry for -1) of count pixels over dest with the
// coverages, as the painter's source-over does for a premultiplied texture: s = colour x coverage,
// then dest = s + dest x (255 - alpha of s), each product rounded as (p + (p >> 8) + 128) >> 8
// and the sum taken byte by byte.
void composeSourceOver(const float* index, const uint32_t* table, const uint8_t* coverage,
                       uint32_t* dest, int count);

}  // namespace orvella
