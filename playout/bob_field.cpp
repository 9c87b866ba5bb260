/*
 * Builds a full-height picture from one field, choosing for each row between a plain copy and a
 * mean of its neighbours.
 */
#include "playout/bob_field.h"

#include <algorithm>
#include <cstddef>

namespace orvella {

namespace {

// The mean of each of the four channels, rounded down, without unpacking them.
inline uint32_t mean(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }

}  // namespace

void bobField(const uint32_t* frame, int width, int height, int parity, uint32_t* out) {
  if (!frame || !out || width <= 0 || height <= 0) return;
  const auto row = [width](auto* base, int y) { return base + static_cast<ptrdiff_t>(y) * width; };
  for (int y = 0; y < height; ++y) {
    uint32_t* to = row(out, y);
    const bool own = (y & 1) == (parity & 1);
    const int above = y - 1, below = y + 1;
    // A frame of one row has no neighbour, so that row is copied whichever field it belongs to.
    if (own || (above < 0 && below >= height)) {
      std::copy_n(row(frame, y), width, to);
    } else if (above < 0 || below >= height) {
      std::copy_n(row(frame, above < 0 ? below : above), width, to);
    } else {
      // With parity 0, row 3 is the mean of rows 2 and 4: channel values 10 and 13 give 11.
      const uint32_t* a = row(frame, above);
      const uint32_t* b = row(frame, below);
      for (int x = 0; x < width; ++x) to[x] = mean(a[x], b[x]);
    }
  }
}

}  // namespace orvella
