#pragma once

#include <cstdint>

// One row of the path gradient's shading. Each span is the pixels of a row that one spoke (the
// triangle from the centre to an outline edge) covers, where the ray position runs t, t + step,
// t + 2 step, ... Each pixel gets the index of its position in the gradient's colour table, -1
// where no spoke reaches, in 16 bits so that spokes meeting at a pixel keep the largest with one
// vector max.

namespace orvella {

constexpr int kGradientTableSize = 1024;

// The indexes past a span's last pixel that raiseSpanIndexes may read and write back unchanged.
constexpr int kSpanSlack = 15;

// The table index of ray position t: clamped to [0, 1], rounded to float, then to the nearest
// entry in float arithmetic. Static: each file, each instruction-set build among them, keeps its
// own copy.
static inline int gradientTableIndex(double t) {
  const float f = static_cast<float>(t < 0 ? 0.0 : t > 1 ? 1.0 : t);
  return static_cast<int>(f * (kGradientTableSize - 1) + 0.5f);
}

// The colour of a table index; -1, where no spoke reached, takes the last entry (the table's size
// is a power of two).
static_assert((kGradientTableSize & (kGradientTableSize - 1)) == 0);
static inline uint32_t gradientColor(const uint32_t* table, int index) {
  return table[index & (kGradientTableSize - 1)];
}

// Raises index[x] (x < count) to the table index of the position at pixel x, summed one step at a
// time from t: the sum the shading has always used, and so the reference.
void raiseSpanIndexesBySteps(int16_t* index, int count, double t, double step);

// The spokes that reach a row, field by field so that a row takes several at once: field f of
// spoke i is lanes[f * stride + i]. A spoke has three sides, x = x0 + (y - y0) dx / dy wherever
// low <= y <= high (a level side has a low above its high, so no row meets it), and the ray
// position kx x + ky y + k0 inside.
struct SpokeLanes {
  enum Field { kX0, kY0, kDx, kDy, kLow, kHigh, kSideFields, kKx = 3 * kSideFields, kKy, kK0, kFields };
  const double* lanes;
  int stride;  // a multiple of kSpokeGroup, at least count: the lanes past count are read, not used
  int count;
};
constexpr int kSpokeGroup = 8;

// How far past its sides a spoke's triangle reaches along a row, so that a pixel centre on a spoke
// falls in both triangles rather than between them.
constexpr double kSpokeHair = 1e-4;

// Sets index[x] (x < width) to the table index of the pixel centre (left + x + 0.5, y) in the
// spokes of fan, the largest where triangles overlap (the nearest outline beyond the pixel gives
// the largest t), and -1 where none reaches; each spoke's positions are summed step by step along
// the row from its first pixel. index must have kSpanSlack entries of room past width: the
// reference.
void indexRowBySteps(const SpokeLanes& fan, double y, int left, int width, int16_t* index);

// Composes the colours table[index[x]] (the last entry for -1) of count pixels over dest with the
// coverages, as the painter's source-over does for a premultiplied texture: s = colour x coverage,
// then dest = s + dest x (255 - alpha of s), each product rounded as (p + (p >> 8) + 128) >> 8
// and the sum taken byte by byte. One pixel at a time: the reference.
void composeSourceOverByPixels(const int16_t* index, const uint32_t* table, const uint8_t* coverage,
                               uint32_t* dest, int count);

// The rows in vectors, with the references' results.
struct GradientRows {
  // raiseSpanIndexesBySteps computing each position as t + x step. Where that could round to
  // another index than the stepped sum, the pixel is checked against the sum's error bound, and a
  // span the bound cannot settle is summed step by step. index must have kSpanSlack entries of
  // room past count.
  void (*raiseSpanIndexes)(int16_t* index, int count, double t, double step);
  // indexRowBySteps, the spokes of a row taken several at once and their spans raised as above.
  void (*indexRow)(const SpokeLanes& fan, double y, int left, int width, int16_t* index);
  void (*composeSourceOver)(const int16_t* index, const uint32_t* table, const uint8_t* coverage,
                            uint32_t* dest, int count);
};

// The references as rows, and one build of the rows per instruction set; the AVX2 and AVX-512
// ones run only where cpuLevel() allows them.
extern const GradientRows kGradientRowsPlain;
extern const GradientRows kGradientRowsSse2;
extern const GradientRows kGradientRowsAvx2;
extern const GradientRows kGradientRowsAvx512;

// The best rows for this processor within the instruction-set cap (cpuLevel()), asked again at
// each call; gradientRows() keeps the ones chosen at its first call.
const GradientRows& bestGradientRows();
const GradientRows& gradientRows();

}  // namespace orvella
