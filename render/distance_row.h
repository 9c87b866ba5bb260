#pragma once

// One row of a distance measure: for the pixel centres of columns x to last, the squared
// distance to one segment, kept with the vector from the segment where it is nearer than what
// the row holds. Each form writes up to three columns past last, and every form gives the bits
// of the four-pixel form.

namespace orvella::distance_row {

struct Segment {
  float ax;       // the start's column
  float fx, fy;   // the start to the end
  float inverse;  // 1 / its squared length
};

// py is the row's centre less the start's row.
void nearerFour(float* d2, float* vx, float* vy, int x, int last, float py, const Segment& s);
// Eight columns a step with AVX2; only where wideRows() says so.
void nearerEight(float* d2, float* vx, float* vy, int x, int last, float py, const Segment& s);
bool wideRows();

}  // namespace orvella::distance_row
