#pragma once

// One row of a distance measure: for the pixel centres of columns x to last, the squared
// distance to one segment, kept with the vector from the segment where it is nearer than what
// the row holds. Each form writes up to three columns past last, and every form gives the bits
// of the four-pixel form.

#include <cstddef>
#include <cstdint>

namespace orvella::distance_row {

struct Segment {
  float ax;       // the start's column
  float fx, fy;   // the start to the end
  float inverse;  // 1 / its squared length
  float ay;       // the start's row, for the forms over several rows
};

// py is the row's centre less the start's row.
void nearerFour(float* d2, float* vx, float* vy, int x, int last, float py, const Segment& s);
// Eight columns a step with AVX2; only where wideRows() says so.
void nearerEight(float* d2, float* vx, float* vy, int x, int last, float py, const Segment& s);
bool wideRows();
// The row form over rows top to bottom of a grid stride columns wide (d2, vx and vy at its first
// column), each row's py being its centre less s.ay; the four- and eight-column forms.
void nearerRowsFour(float* d2, float* vx, float* vy, size_t stride, int x, int last, int top,
                    int bottom, const Segment& s);
void nearerRowsEight(float* d2, float* vx, float* vy, size_t stride, int x, int last, int top,
                     int bottom, const Segment& s);

}  // namespace orvella::distance_row

namespace orvella::distance_row {

// The band's coverage bytes (0-255) for columns x on, four a step while a whole step fits
// before last, from each pixel's distance to the outline and the larger and smaller share of
// the direction to it. Pixels at most inner from the outline are wholly in the band, those at
// least outer away wholly out, the rest share by area (when antialiased); half is the band's
// half-width and corner the reach of a pixel's corner. lead and end become the first inked
// column and the one past the last. Returns the column after the last step.
int bandFour(const float* dist, const float* as, const float* bs, int x, int last, float half,
             float inner, float outer, float corner, bool antialias, uint8_t* coverage, int* lead,
             int* end);
// The same eight a step, with the bytes of bandFour; AVX2 only, where wideRows() says so.
int bandEight(const float* dist, const float* as, const float* bs, int x, int last, float half,
              float inner, float outer, float corner, bool antialias, uint8_t* coverage, int* lead,
              int* end);

// A measured row finished, four pixels a step while a whole step fits before last: each
// squared distance d2 becomes its root and vx, vy the larger and smaller share of the direction
// (1 and 0 on the outline itself), or d2 infinity where it is above limit. first and lastNear
// become the first and last columns within limit (first left as it is unless INT_MAX). Returns
// the column after the last step.
int finishFour(float* d2, float* vx, float* vy, int x, int last, float limit, int* first,
               int* lastNear);
// The same eight a step, with the bits of finishFour; AVX2 only, where wideRows() says so.
int finishEight(float* d2, float* vx, float* vy, int x, int last, float limit, int* first,
                int* lastNear);

}  // namespace orvella::distance_row
