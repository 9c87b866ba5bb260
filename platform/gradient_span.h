#pragma once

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
int gradientTableIndex(double t);

// Raises index[x] (x < count) to the table index of the position at pixel x, summed one step at a
// time from t: the sum the shading has always used, and so the reference.
void raiseSpanIndexesBySteps(float* index, int count, double t, double step);

// The same result, computing each position as t + x step in vectors. Where that could round to
// another index than the stepped sum, the pixel is checked against the sum's error bound, and a
// span the bound cannot settle is summed step by step. index must have kSpanSlack floats of room
// past count.
void raiseSpanIndexes(float* index, int count, double t, double step);

}  // namespace orvella
