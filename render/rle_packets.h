// The run-length packets of TGA and ANI32 files: a control byte c, then with bit 7 set one pixel
// that repeats (c & 0x7f) + 1 times, otherwise (c & 0x7f) + 1 pixels one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvella {

// Packets of kBytes-byte stored pixels read a stretch at a time: a packet may run on from one
// stretch into the next, as a TGA packet may run on into the next row.
template <size_t kBytes>
class RlePacketReader {
 public:
  explicit RlePacketReader(std::span<const uint8_t> in) : p_(in.data()), end_(in.data() + in.size()) {}

  // The next n pixels, read by `pixel` into out, or passed over when out is null. False when the
  // packets end first; a packet's own bytes are checked whole when it begins.
  template <class ReadPixel>
  bool read(uint32_t* out, size_t n, ReadPixel pixel) {
    size_t filled = 0;
    while (filled < n) {
      if (left_ == 0 && !begin()) return false;
      const size_t used = std::min(left_, n - filled);
      if (run_) {
        if (out) std::fill_n(out + filled, used, pixel(run_));
      } else {
        if (out)
          for (size_t i = 0; i < used; ++i) out[filled + i] = pixel(p_ + i * kBytes);
        p_ += used * kBytes;
      }
      left_ -= used;
      filled += used;
    }
    return true;
  }

 private:
  bool begin() {
    if (p_ == end_) return false;
    const uint8_t control = *p_++;
    left_ = (control & 0x7fu) + 1;
    run_ = nullptr;
    if (control & 0x80) {
      if (static_cast<size_t>(end_ - p_) < kBytes) return false;
      run_ = p_;
      p_ += kBytes;
    } else if (static_cast<size_t>(end_ - p_) / kBytes < left_) {
      return false;
    }
    return true;
  }

  const uint8_t* p_;
  const uint8_t* const end_;
  size_t left_ = 0;                 // pixels of the current packet not read yet
  const uint8_t* run_ = nullptr;    // the repeated pixel of a run packet
};

// Fills n pixels from packets of kBytes-byte stored pixels, which `pixel` reads; pixels of a
// packet past the n-th are dropped, and bytes after the packets that fill the n are ignored. False
// when the packets end first.
template <size_t kBytes, class ReadPixel>
bool decodeRlePackets(std::span<const uint8_t> in, uint32_t* out, size_t n, ReadPixel pixel) {
  return RlePacketReader<kBytes>(in).read(out, n, pixel);
}

}  // namespace orvella
