// TGA files through both readers: over the bytes, and from a file (which reads raw 32-bit pixels
// its own way). Both must agree.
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
  if (image.isNull()) return 0;
  const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (loaded.size() != image.size() ||
      std::memcmp(loaded.pixels.get(), image.pixels.get(), n * 4) != 0)
    std::abort();
  std::vector<uint32_t> into(n);
  if (!LoadTgaFileInto(file.path(), into.data(), image.size()) ||
      std::memcmp(into.data(), image.pixels.get(), n * 4) != 0)
    std::abort();
  return 0;
}
