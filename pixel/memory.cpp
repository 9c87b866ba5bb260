// The aligned allocators and the two byte-run helpers.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pixel/pixel.h"

namespace {

constexpr size_t kAlignment = 32;

// One block never exceeds what an int byte count can address, as every size here is an int.
void* alignedBlock(int n, size_t itemSize) {
  if (n <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(n) * itemSize;
  if (bytes > static_cast<size_t>(INT_MAX) - kAlignment) return nullptr;
  const size_t rounded = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  return std::aligned_alloc(kAlignment, rounded);
}

}  // namespace

uint8_t* AlignedAlloc(int n) { return static_cast<uint8_t*>(alignedBlock(n, 1)); }
uint16_t* AlignedAlloc16(int n) { return static_cast<uint16_t*>(alignedBlock(n, 2)); }
uint32_t* AlignedAlloc32(int n) { return static_cast<uint32_t*>(alignedBlock(n, 4)); }
void AlignedFree(void* p) { std::free(p); }

PixelStatus ZeroBytes(uint8_t* dst, int length) {
  if (!dst) return kPixelNullPointer;
  if (length <= 0) return kPixelBadSize;
  std::memset(dst, 0, static_cast<size_t>(length));
  return kPixelOk;
}

PixelStatus CopyBytes(const uint8_t* src, uint8_t* dst, int length) {
  if (!src || !dst) return kPixelNullPointer;
  if (length <= 0) return kPixelBadSize;
  std::memmove(dst, src, static_cast<size_t>(length));
  return kPixelOk;
}
