// TGA files through both readers: over the bytes, and from a file (which reads raw 32-bit pixels
// its own way). Both must agree, whole and sampled down for a preview.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "render/tga_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const std::span<const uint8_t> bytes(data, size);
  const orvella::DecodedImage image = orvella::decodeTga(bytes);
  const QSize size2 = orvella::tgaSize(bytes);
  if (!image.isNull() && image.size() != size2) std::abort();

  orvella::fuzz::MemoryFile file(data, size);
  const orvella::DecodedImage loaded = LoadTgaFile(file.path());
  if (loaded.isNull() != image.isNull()) std::abort();
  if (image.isNull()) {
    // Whatever the whole decode refuses, a preview of it refuses too.
    if (!orvella::decodeTgaSampled(bytes, QSize(1, 1)).isNull()) std::abort();
    return 0;
  }
  const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (loaded.size() != image.size() ||
      std::memcmp(loaded.pixels.get(), image.pixels.get(), n * 4) != 0)
    std::abort();
  // A preview sampled down takes the pixel at the centre of each cell of the whole decode.
  const QSize most(std::max(image.width / 3, 1), std::max(image.height / 2, 1));
  const orvella::DecodedImage sampled = orvella::decodeTgaSampled(bytes, most);
  const orvella::DecodedImage sampledFile = LoadTgaFileSampled(file.path(), most);
  if (sampled.size() != most || sampledFile.size() != most) std::abort();
  for (int y = 0; y < most.height(); ++y) {
    for (int x = 0; x < most.width(); ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(most.width()) + static_cast<size_t>(x);
      const int64_t sy = (2 * int64_t{y} + 1) * image.height / (2 * int64_t{most.height()});
      const int64_t sx = (2 * int64_t{x} + 1) * image.width / (2 * int64_t{most.width()});
      const uint32_t centre = image.pixels[static_cast<size_t>(sy * image.width + sx)];
      if (sampled.pixels[i] != centre || sampledFile.pixels[i] != centre) std::abort();
    }
  }
  std::vector<uint32_t> into(n);
  if (!LoadTgaFileInto(file.path(), into.data(), image.size()) ||
      std::memcmp(into.data(), image.pixels.get(), n * 4) != 0)
    std::abort();
  return 0;
}
