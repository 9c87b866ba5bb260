// The bitmap reader on bytes built here: what a hostile header or run-length stream may cost it,
// and that every damaged form is refused without reading past the bytes it was given.
#include "render/bmp_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The sanitizers' runtimes call hooks on every allocation; g++ ships no header declaring them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#define ORVELLA_WATCH_ALLOCATIONS 1
#endif

namespace orvella::bmp_image_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

void u16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void u32(Bytes& b, uint32_t v) {
  u16(b, v & 0xffff);
  u16(b, v >> 16);
}

// A bitmap with a 40-byte info header, a palette of `colours` entries (index i is 0xFF0000i0 + i,
// so every index has its own colour) and the pixel data as given.
Bytes bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours, const Bytes& data) {
  Bytes b{'B', 'M'};
  const uint32_t offset = 14 + 40 + 4 * colours;
  u32(b, offset + uint32_t(data.size()));
  u32(b, 0);
  u32(b, offset);
  u32(b, 40);
  u32(b, uint32_t(w));
  u32(b, uint32_t(h));
  u16(b, 1);
  u16(b, bits);
  u32(b, compression);
  u32(b, 0);
  u32(b, 2835), u32(b, 2835);
  u32(b, colours), u32(b, 0);
  for (uint32_t i = 0; i < colours; ++i) u32(b, 0x10 * i + i);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

uint32_t colour(uint32_t index) { return 0xff000000u | (0x10 * index + index); }

Pixels pixelsOf(const DecodedImage& image) {
  if (image.isNull()) return {};
  return Pixels(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

constexpr uint32_t kRle8 = 1, kRle4 = 2;

// Runs that overflow their row lose the pixels past its end and nothing else, in one step.
TEST(BmpImage, RunsPastTheRowLoseOnlyWhatIsPastIt) {
  const struct {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    Bytes data;  // of a 3 x 2 picture, bottom row first
    Pixels want;
  } cases[] = {
      {"RLE8 run of 200 then a row end", 8, kRle8, {200, 1, 0, 0, 3, 2, 0, 1}, {2, 2, 2, 1, 1, 1}},
      {"RLE8 run from x 2 past the end", 8, kRle8, {2, 3, 255, 1, 0, 0, 1, 2, 0, 2, 0, 1}, {2, 0, 0, 3, 3, 1}},
      {"RLE4 alternates its indices past the end", 4, kRle4, {255, 0x12, 0, 0, 5, 0x34, 0, 1}, {3, 4, 3, 1, 2, 1}},
      {"literal past the end", 8, kRle8, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 3, 1, 0, 1}, {1, 1, 1, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    BmpDecodeWork work;
    const DecodedImage image = decodeBmpImage(bmp(3, 2, c.bits, c.compression, 6, c.data), &work);
    Pixels want;
    for (uint32_t i : c.want) want.push_back(colour(i));
    EXPECT_EQ(pixelsOf(image), want) << c.name;
  }
}

// Half a megabyte of runs that all lie past the row's end, then no end: refused, having stored or
// skipped no more pixels one by one than the canvas holds.
TEST(BmpImage, RunsPastTheRowCostNoStepsOfTheirOwn) {
  constexpr int kWidth = 16, kHeight = 4;
  for (const uint32_t compression : {kRle8, kRle4}) {
    const uint8_t ones = compression == kRle8 ? 1 : 0x11;
    Bytes data(size_t{2} << 18, ones);
    for (size_t i = 2; i < data.size(); i += 2) data[i] = 255;
    data[0] = kWidth;
    BmpDecodeWork work;
    const Bytes file = bmp(kWidth, kHeight, compression == kRle8 ? 8 : 4, compression, 2, data);
    EXPECT_TRUE(decodeBmpImage(file, &work).isNull()) << compression;
    EXPECT_LE(work.pixelSteps, uint64_t{kWidth} * kHeight) << compression;
  }
}

#ifdef ORVELLA_WATCH_ALLOCATIONS
// The largest single block allocated on any thread while a watch is open.
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void onMalloc(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
void onFree(const volatile void*) {}

template <class F>
size_t largestAllocationDuring(F&& f) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  EXPECT_TRUE(installed);
  largest = 0;
  watching = true;
  f();
  watching = false;
  return largest;
}
#endif

// Headers that claim more than the limits or the file can hold are refused before a canvas of
// that size is made.
TEST(BmpImage, ClaimsPastTheFileOrTheLimitsMakeNoCanvas) {
  const struct {
    const char* name;
    Bytes file;
    bool sizeAllowed;
  } cases[] = {
      {"8192 x 8192 x 24 bits in 118 bytes", bmp(8192, 8192, 24, 0, 0, Bytes(64, 0x7f)), true},
      {"8192 x 8192 x 1 bit, one row of data", bmp(8192, 8192, 1, 0, 2, Bytes(1024, 0)), true},
      {"30000 x 30000 RLE8", bmp(30000, 30000, 8, kRle8, 2, {0, 1}), false},
      {"30000 x 30000 top-down RLE4", bmp(30000, -30000, 4, kRle4, 2, {0, 1}), false},
      {"40000 x 1, sides past the limit", bmp(40000, 1, 8, kRle8, 2, {0, 1}), false},
  };
  for (const auto& c : cases) {
    // Checked first: a canvas past the limits is gigabytes.
    ASSERT_EQ(bmpImageSize(c.file).isValid(), c.sizeAllowed) << c.name;
#ifdef ORVELLA_WATCH_ALLOCATIONS
    DecodedImage image;
    const size_t most = largestAllocationDuring([&] { image = decodeBmpImage(c.file); });
    EXPECT_LT(most, size_t{1} << 20) << c.name;
#else
    const DecodedImage image = decodeBmpImage(c.file);
#endif
    EXPECT_TRUE(image.isNull()) << c.name;
  }
}

// Every prefix of a run-length file is refused, each in a block of exactly its own size, so a
// read past the bytes given (a literal stretch cut short) trips the address sanitizer.
TEST(BmpImage, EveryPrefixOfARunLengthFileIsRefused) {
  const struct {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    Bytes data;  // of a 6 x 3 picture: runs, an odd literal stretch with its padding, a jump, the end
  } cases[] = {
      {"RLE8", 8, kRle8, {2, 1, 0, 3, 2, 3, 4, 0, 1, 5, 0, 0, 6, 2, 0, 0, 0, 2, 2, 0, 2, 4, 0, 1}},
      {"RLE4", 4, kRle4, {1, 0x10, 0, 5, 0x23, 0x45, 0x50, 0, 0, 0, 6, 0x33, 0, 0, 0, 2, 2, 0, 2, 0x44, 0, 1}},
  };
  for (const auto& c : cases) {
    const Bytes file = bmp(6, 3, c.bits, c.compression, 6, c.data);
    ASSERT_FALSE(decodeBmpImage(file).isNull()) << c.name;
    for (size_t n = 0; n < file.size(); ++n) {
      const auto prefix = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(n, 1));
      std::memcpy(prefix.get(), file.data(), n);
      EXPECT_TRUE(decodeBmpImage({prefix.get(), n}).isNull()) << c.name << " cut to " << n << " bytes";
    }
  }
}

}  // namespace
}  // namespace orvella::bmp_image_test
