// Helpers for the pixel tests: images with guard bytes around every row, and the variants this
// processor runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixel/pixel.h"

namespace orvella::test {

constexpr uint8_t kGuardByte = 0xA5;
constexpr int kGuardBytes = 64;

// Every variant from 0 to the detected one.
std::vector<int> supportedVariants();

// Forces a variant for the life of the object and restores the plain one after.
class VariantScope {
 public:
  explicit VariantScope(int variant);
  ~VariantScope();
  VariantScope(const VariantScope&) = delete;
  VariantScope& operator=(const VariantScope&) = delete;
};

// A region of width x height 4-byte pixels whose first pixel lies `offset` bytes past a 64-byte
// boundary, with kGuardBytes guard bytes before and after it and guard bytes in the gap between
// the end of each row and the next row's start. The pixels start out random (from the seed).
class GuardedImage {
 public:
  GuardedImage(int width, int height, int step, int offset, uint32_t seed);
  GuardedImage(const GuardedImage& other);
  GuardedImage& operator=(const GuardedImage&) = delete;

  uint8_t* data() { return base() + kGuardBytes + offset_; }
  const uint8_t* data() const { return base() + kGuardBytes + offset_; }
  uint8_t* pixel(int x, int y) { return data() + static_cast<ptrdiff_t>(y) * step_ + 4 * x; }
  uint32_t pixelValue(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  int step() const { return step_; }

  // True when every byte outside the rows still holds kGuardByte.
  bool guardsIntact() const;
  // The first byte (pixels or guards) that differs, or -1.
  ptrdiff_t firstDifference(const GuardedImage& other) const;

 private:
  uint8_t* base() { return storage_.data() + align_; }
  const uint8_t* base() const { return storage_.data() + align_; }

  int width_, height_, step_, offset_;
  size_t size_;  // guards, offset, rows and guards
  std::vector<uint8_t> storage_;
  size_t align_;
};

}  // namespace orvella::test
