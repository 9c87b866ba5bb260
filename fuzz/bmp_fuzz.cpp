// Page thumbnails and style pictures are BMP files from disk; the header reader and the row view
// must refuse anything malformed without reading outside the bytes.
#include <cstddef>
#include <cstdint>

#include "platform/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  orvella::BmpHeader header;
  if (!orvella::readBmpHeader(file, &header)) return 0;
  const std::span<const uint8_t> rows = orvella::bmp32Rows(file, header);
  volatile uint32_t sum = 0;
  for (uint8_t b : rows) sum = sum + b;
  return 0;
}
