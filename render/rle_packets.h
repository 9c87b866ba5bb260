// The run-length packets of TGA and ANI32 files: a control byte c, then with bit 7 set one pixel
// that repeats (c & 0x7f) + 1 times, otherwise (c & 0x7f) + 1 pixels one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvella {

// Fills n pixels from packets of kBytes-byte stored pixels, which `pixel` reads; pixels of a
// packet past the n-th are dropped, and bytes after the packets that fill the n are ignored. False
// when the packets end first.
template <size_t kBytes, class ReadPixel>
bool decodeRlePackets(std::span<const uint8_t> in, uint32_t* out, size_t n, ReadPixel pixel) {
  const uint8_t* p = in.data();
  const uint8_t* const end = p + in.size();
  size_t filled = 0;
  while (filled < n) {
    if (p == end) return false;
    const uint8_t control = *p++;
    const size_t count = (control & 0x7fu) + 1;
    const size_t used = std::min(count, n - filled);
    if (control & 0x80) {
      if (static_cast<size_t>(end - p) < kBytes) return false;
      std::fill_n(out + filled, used, pixel(p));
      p += kBytes;
    } else {
      if (static_cast<size_t>(end - p) / kBytes < count) return false;
      for (size_t i = 0; i < used; ++i) out[filled + i] = pixel(p + i * kBytes);
      p += count * kBytes;
    }
    filled += used;
  }
  return true;
}

}  // namespace orvella
