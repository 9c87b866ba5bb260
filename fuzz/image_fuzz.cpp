// Picture files other than TGA: BMP through our own reader, JPEG, PNG, GIF and TIFF through Qt's.
// Both load paths must agree: a decoded image has the size the header reports, and decoding into a
// buffer of that size gives the same pixels, whatever the file leaves out.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QtGlobal>

#include "fuzz/fuzz_file.h"
#include "render/image_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Keeps a run fast; larger images take the same paths.
constexpr int64_t kMaxFuzzPixels = int64_t{1} << 18;

// Qt's readers warn about every damaged file; printing each one slowed the run tenfold.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto previous = qInstallMessageHandler(dropMessages);
  (void)previous;
  if (size > (size_t{1} << 20)) return 0;
  orvella::fuzz::MemoryFile file(data, size);
  const QString path = file.path();
  const QSize header = GetImageFileSize(path);
  if (int64_t{header.width()} * header.height() > kMaxFuzzPixels) return 0;
  const orvella::DecodedImage image = LoadImageFile(path);
  if (image.isNull()) {
    if (!header.isEmpty()) {
      auto buffer = std::make_unique<uint32_t[]>(static_cast<size_t>(header.width()) * header.height());
      check(!LoadImageFileInto(path, buffer.get(), header));
    }
    return 0;
  }
  check(image.size() == header);
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  auto into = std::make_unique<uint32_t[]>(pixels);
  std::memset(into.get(), 0xA5, pixels * 4);  // a pattern no cleared decode leaves
  check(LoadImageFileInto(path, into.get(), header));
  check(std::memcmp(into.get(), image.pixels.get(), pixels * 4) == 0);
  return 0;
}
