#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <QByteArray>
#include <QByteArrayView>

// Windows bitmap files: a BITMAPFILEHEADER, a BITMAPINFOHEADER and the pixel rows. Qt's own BMP
// writer stores 32-bit images as 24-bit ones, so 32-bit files are written here.
namespace orvella {

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr uint32_t kBmpRgb = 0;  // BI_RGB: no compression
// Larger images are refused by the reader and the writer.
inline constexpr int32_t kBmpMaxSide = 32768;

// The fields of both headers, as stored (little-endian).
struct BmpHeader {
  uint32_t fileSize = 0;
  uint32_t pixelOffset = 0;  // bfOffBits
  uint32_t infoSize = 0;     // biSize: 40, or more for the later header versions
  int32_t width = 0;
  int32_t height = 0;        // positive: rows bottom-up; negative: top-down
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t imageSize = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t colorsUsed = 0;
  uint32_t colorsImportant = 0;
};

// A 32-bit BI_RGB file of `width` x `height` pixels (B, G, R, A bytes). `topDownPixels` holds the
// image's top row first; the file stores the bottom row first, as Windows' encoder does. Empty
// when the size is not positive or above kBmpMaxSide, or the pixels are too few.
QByteArray encodeBmp32(std::span<const uint8_t> topDownPixels, int width, int height);

// Reads both headers of `file`. False when it does not begin with "BM", is shorter than its
// headers, or its info header is shorter than 40 bytes or runs past the end.
bool readBmpHeader(QByteArrayView file, BmpHeader* out);

// The pixel rows of a 32-bit BI_RGB file as stored, bottom row first: width x height x 4 bytes at
// the pixel offset. Empty for any other format, a top-down file, a size of 0 or above
// kBmpMaxSide, pixels that overlap the headers or a file too short to hold them.
std::span<const uint8_t> bmp32Rows(QByteArrayView file, const BmpHeader& header);

}  // namespace orvella
