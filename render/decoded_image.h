// The pixels an image reader hands back, and the limits every reader checks.
#pragma once

#include <cstdint>
#include <memory>

#include <QSize>

namespace orvella {

// A decoded image: width x height 0xAARRGGBB pixels (bytes B, G, R, A), rows top to bottom,
// straight alpha. Null (no pixels, size 0 x 0) when decoding failed.
struct DecodedImage {
  std::unique_ptr<uint32_t[]> pixels;
  int width = 0;
  int height = 0;

  bool isNull() const { return !pixels; }
  QSize size() const { return {width, height}; }
};

// Decoded images are refused above this many bytes of pixels, and sides above kMaxImageFileSide.
constexpr int64_t kMaxImageBytes = int64_t{256} << 20;
constexpr int kMaxImageFileSide = 32767;

// Whether a width x height image is within the limits above.
inline bool imageSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageFileSide && height <= kMaxImageFileSide &&
         width * height * 4 <= kMaxImageBytes;
}

}  // namespace orvella
