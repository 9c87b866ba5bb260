/*
 * Writes 32-bit uncompressed BMP files from top-down pixels and reads such files back in two
 * steps. readBmpHeader checks only the magic and the header's size, and bmp32Rows then decides
 * whether that header describes pixels it can hand out as a view of the file, in stored order.
 */
#include "platform/bmp_file.h"

#include "platform/byte_reader.h"

namespace orvella {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr int32_t kPelsPerMeter96Dpi = 3780;

bool sideOk(int64_t side) { return side > 0 && side <= kBmpMaxSide; }

}  // namespace

QByteArray encodeBmp32(std::span<const uint8_t> topDownPixels, int width, int height) {
  if (!sideOk(width) || !sideOk(height)) return {};
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const size_t imageBytes = rowBytes * static_cast<size_t>(height);
  if (topDownPixels.size() < imageBytes) return {};

  ByteWriter w;
  w.u16(kBmpMagic);
  w.u32(static_cast<uint32_t>(kBmpPixelOffset + imageBytes));
  w.u32(0);  // two reserved words
  w.u32(kBmpPixelOffset);
  w.u32(kBmpInfoHeaderSize);
  w.i32(width);
  w.i32(height);
  w.u16(1);
  w.u16(32);
  w.u32(kBmpRgb);
  w.u32(static_cast<uint32_t>(imageBytes));
  w.i32(kPelsPerMeter96Dpi);
  w.i32(kPelsPerMeter96Dpi);
  w.u32(0);
  w.u32(0);
  // A positive height means the rows are stored bottom up, so the last one goes first. Rows of
  // four-byte pixels need no padding.
  for (int y = height - 1; y >= 0; --y)
    w.bytes(topDownPixels.subspan(static_cast<size_t>(y) * rowBytes, rowBytes));
  return w.take();
}

bool readBmpHeader(QByteArrayView file, BmpHeader* out) {
  ByteReader r(file);
  if (r.u16() != kBmpMagic) return false;
  BmpHeader h;
  h.fileSize = r.u32();
  r.skip(4);
  h.pixelOffset = r.u32();
  h.infoSize = r.u32();
  h.width = r.i32();
  h.height = r.i32();
  h.planes = r.u16();
  h.bitCount = r.u16();
  h.compression = r.u32();
  h.imageSize = r.u32();
  h.xPelsPerMeter = r.i32();
  h.yPelsPerMeter = r.i32();
  h.colorsUsed = r.u32();
  h.colorsImportant = r.u32();
  // One check after all the reads covers a file cut short anywhere in the header; out is left
  // alone on failure.
  if (!r.ok() || h.infoSize < kBmpInfoHeaderSize ||
      kBmpFileHeaderSize + static_cast<uint64_t>(h.infoSize) > r.size())
    return false;
  *out = h;
  return true;
}

std::span<const uint8_t> bmp32Rows(QByteArrayView file, const BmpHeader& h) {
  // Negative heights, which mark top-down files, are refused by sideOk.
  if (h.bitCount != 32 || h.compression != kBmpRgb || !sideOk(h.width) || !sideOk(h.height))
    return {};
  if (h.pixelOffset < kBmpFileHeaderSize + static_cast<uint64_t>(h.infoSize)) return {};
  // Computed in 64 bits; 3 by 2 pixels need 24 bytes.
  const uint64_t imageBytes = static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height) * 4;
  ByteReader r(file);
  r.seek(h.pixelOffset);
  if (!r.ok() || imageBytes > r.remaining()) return {};
  return r.bytes(static_cast<size_t>(imageBytes));
}

}  // namespace orvella
