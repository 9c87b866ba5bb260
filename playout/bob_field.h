#pragma once

// One field of an interlaced frame spread over every row, as a progressive screen shows it (a
// "bob" view): the field's own rows as they are, each row between two of them the mean of the
// two, an edge row its one neighbour. Shown field after field at field rate, motion is never
// combed and the picture does not bounce by a line between fields. Top-down rows; plain C++.

#include <cstdint>

namespace orvella {

// `parity`: the frame rows (0 the even ones, 1 the odd ones) that make the field. Both buffers
// hold width * height pixels; 8-bit channels are averaged each on its own.
void bobField(const uint32_t* frame, int width, int height, int parity, uint32_t* out);

}  // namespace orvella
