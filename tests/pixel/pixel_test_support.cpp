/*
 * Implements the guarded images and variant switching of the pixel tests. An image is one buffer
 * of guard bytes with random pixels written over the rows, and the checks walk or compare it from
 * its 64-byte aligned base.
 */
#include "tests/pixel/pixel_test_support.h"

#include <cstring>
#include <random>

namespace orvella::test {

std::vector<int> supportedVariants() {
  std::vector<int> variants;
  for (int v = 0; v <= DetectCpuVariant(); ++v) variants.push_back(v);
  return variants;
}

VariantScope::VariantScope(int variant) { ForceCpuVariant(variant); }
// Restores variant 0, not the previous one, so an inner scope would end the outer one's choice
// too.
VariantScope::~VariantScope() { ForceCpuVariant(0); }

namespace {

size_t alignmentPad(const uint8_t* p) { return (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64; }

}  // namespace

GuardedImage::GuardedImage(int width, int height, int step, int offset, uint32_t seed)
    : width_(width), height_(height), step_(step), offset_(offset) {
  // The last row has no gap. Height must be at least 1.
  size_ = 2 * kGuardBytes + offset + static_cast<size_t>(height - 1) * step + 4 * width;
  storage_.assign(size_ + 64, kGuardByte);
  align_ = alignmentPad(storage_.data());
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t v = rng();
      std::memcpy(pixel(x, y), &v, 4);
    }
  }
}

GuardedImage::GuardedImage(const GuardedImage& other)
    : width_(other.width_), height_(other.height_), step_(other.step_), offset_(other.offset_),
      size_(other.size_), storage_(other.storage_.size()) {
  // The new buffer may be aligned differently, so the pad is recomputed to keep the pixels'
  // offset.
  align_ = alignmentPad(storage_.data());
  std::memcpy(base(), other.base(), size_);
}

uint32_t GuardedImage::pixelValue(int x, int y) const {
  uint32_t v;
  std::memcpy(&v, data() + static_cast<ptrdiff_t>(y) * step_ + 4 * x, 4);
  return v;
}

bool GuardedImage::guardsIntact() const {
  const auto allGuard = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (base()[i] != kGuardByte) return false;
    }
    return true;
  };
  size_t at = 0;  // the end of the previous row
  for (int y = 0; y < height_; ++y) {
    // With width 5, step 32 and offset 3, rows start at 67 and 99, so bytes 87 to 98 are checked
    // between them.
    const size_t row = data() - base() + static_cast<size_t>(y) * step_;
    if (!allGuard(at, row)) return false;
    at = row + 4 * width_;
  }
  return allGuard(at, size_);
}

ptrdiff_t GuardedImage::firstDifference(const GuardedImage& other) const {
  if (size_ != other.size_) return 0;
  if (std::memcmp(base(), other.base(), size_) == 0) return -1;
  for (size_t i = 0; i < size_; ++i) {
    if (base()[i] != other.base()[i]) return static_cast<ptrdiff_t>(i);
  }
  return -1;
}

}  // namespace orvella::test
