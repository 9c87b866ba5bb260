/*
 * Checks writing and reading of uncompressed 32-bit BMP files. encodeBmp32 takes rows top first
 * and stores them bottom first; reading goes through readBmpHeader and then bmp32Rows, which
 * returns the stored rows as they lie in the file. A hand-written 70-byte file serves as the
 * expected output, as the input for reading, and as the base for damaged copies made by changing
 * one or two fields. Qt acts as an independent reader and writer.
 */
#include "platform/bmp_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace orvella {
namespace {

// Only a view: the byte array must outlive the span and stay unmodified while it is used.
std::span<const uint8_t> asSpan(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

// 2 x 2 pixels, top row first: 01020304 05060708 / 090a0b0c 0d0e0f10.
const QByteArray kTopDown = QByteArray::fromHex("0102030405060708" "090a0b0c0d0e0f10");

// The same image as a file, written down from the header layout.
const QByteArray kGolden = QByteArray::fromHex(
    "424d" "46000000" "00000000" "36000000"                  // "BM", 70 bytes, reserved, offset 54
    "28000000" "02000000" "02000000" "0100" "2000"           // size 40, 2 x 2, 1 plane, 32 bits
    "00000000" "10000000" "c40e0000" "c40e0000"              // BI_RGB, 16 bytes, 96 dpi
    "00000000" "00000000"                                    // no colour table
    "090a0b0c0d0e0f10" "0102030405060708");                  // bottom row first

// Takes the array by value, so the shared golden file stays as it is. The low byte goes first:
// 4000 with size 4 is stored as A0 0F 00 00.
QByteArray withField(QByteArray bytes, int offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}
QByteArray withU16(const QByteArray& bytes, int offset, uint16_t value) {
  return withField(bytes, offset, value, 2);
}
QByteArray withU32(const QByteArray& bytes, int offset, uint32_t value) {
  return withField(bytes, offset, value, 4);
}

// Whether the bytes read as a 32-bit file with pixel rows.
bool readable(const QByteArray& file) {
  BmpHeader header;
  // The rows are asked for only after the header has been read, so header is never used unset. An
  // empty span means refused.
  return readBmpHeader(file, &header) && !bmp32Rows(file, header).empty();
}

TEST(BmpFile, WritesTheHeadersAndTheRowsBottomUp) {
  EXPECT_EQ(encodeBmp32(asSpan(kTopDown), 2, 2).toHex(), kGolden.toHex());
}

TEST(BmpFile, ReadsTheHeadersAndTheStoredRows) {
  BmpHeader h;
  ASSERT_TRUE(readBmpHeader(kGolden, &h));
  // 14 bytes of file header and 40 of info header put the pixels at 54, and 2 * 2 * 4 = 16 pixel
  // bytes bring the file to 70.
  EXPECT_EQ(h.fileSize, 70u);
  EXPECT_EQ(h.pixelOffset, 54u);
  EXPECT_EQ(h.infoSize, 40u);
  EXPECT_EQ(h.width, 2);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bitCount, 32);
  EXPECT_EQ(h.compression, kBmpRgb);
  EXPECT_EQ(h.imageSize, 16u);
  const std::span<const uint8_t> rows = bmp32Rows(kGolden, h);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows.data(), asSpan(kGolden).data() + 54);  // a view, not a copy
}

TEST(BmpFile, QtReadsOurFileTheRightWayUp) {
  // 3 x 2, every pixel different, so a flip or a swap of the colour bytes shows.
  QImage image(3, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgba(10 * x, 100 + 50 * y, 7 * (x + y), 255));
  // Rows of 32-bit pixels are 12 bytes here, already a multiple of four, so the image memory has
  // no padding and can be passed as one block.
  const QByteArray file = encodeBmp32(
      {image.constBits(), static_cast<size_t>(image.sizeInBytes())}, image.width(), image.height());
  const QImage decoded = QImage::fromData(file, "BMP");
  ASSERT_EQ(decoded.size(), image.size());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(decoded.pixel(x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(BmpFile, EveryTruncatedFileFailsCleanly) {
  ASSERT_TRUE(readable(kGolden));
  // From 54 bytes on both headers are complete, and the refusal has to come from the missing pixel
  // bytes.
  for (int n = 0; n < kGolden.size(); ++n) EXPECT_FALSE(readable(kGolden.left(n))) << n << " bytes";
}

TEST(BmpFile, RefusesOtherFormatsAndImpossibleGeometry) {
  // Qt's writer stores a 32-bit image as 24-bit: such a file is not one of ours.
  QByteArray qtFile;
  QBuffer buffer(&qtFile);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  QImage argb(4, 2, QImage::Format_ARGB32);
  argb.fill(0x80FF0000);
  ASSERT_TRUE(argb.save(&buffer, "BMP"));
  BmpHeader qtHeader;
  // The header of a 24-bit file is read without complaint. Refusing the depth is the task of
  // bmp32Rows.
  ASSERT_TRUE(readBmpHeader(qtFile, &qtHeader));
  EXPECT_EQ(qtHeader.bitCount, 24);

  QByteArray notBm = kGolden;
  notBm[0] = 'M';
  notBm[1] = 'B';
  struct Case { const char* name; QByteArray file; };
  // Each entry changes the golden file just enough to break one rule, and either reading step may
  // refuse it. A pixel offset of 60 looks plausible but needs 60 + 16 = 76 bytes of 70. With both
  // sides at the limit the byte count must be worked out in 64 bits, or it could wrap to a small
  // number and pass.
  const Case cases[] = {
      {"written by Qt, 24-bit", qtFile},
      {"no BM", notBm},
      {"24 bits per pixel", withU16(kGolden, 28, 24)},
      {"bit fields", withU32(kGolden, 30, 3)},
      {"top-down (negative height)", withU32(kGolden, 22, static_cast<uint32_t>(-2))},
      {"width 0", withU32(kGolden, 18, 0)},
      {"width above the limit", withU32(kGolden, 18, kBmpMaxSide + 1)},
      {"height larger than the file holds", withU32(kGolden, 22, 10000)},
      {"both sides at the limit (64-bit size)", withU32(withU32(kGolden, 18, kBmpMaxSide), 22,
                                                        kBmpMaxSide)},
      {"core header of 12 bytes", withU32(kGolden, 14, 12)},
      {"info header past the end", withU32(kGolden, 14, 4000)},
      {"pixels inside the headers", withU32(kGolden, 10, 14)},
      {"pixels past the end", withU32(kGolden, 10, 60)},
      {"offset far past the end", withU32(kGolden, 10, 0xFFFFFFF0u)},
  };
  for (const Case& c : cases) EXPECT_FALSE(readable(c.file)) << c.name;
}

TEST(BmpFile, WriterRefusesImpossibleSizes) {
  struct Case { const char* name; int width, height; size_t pixels; };
  // 2 x 2 pixels need 16 bytes, so 15 is one short. A refusal is reported as an empty array.
  const Case cases[] = {
      {"width 0", 0, 2, 16},
      {"negative height", 2, -2, 16},
      {"above the limit", kBmpMaxSide + 1, 1, 0},
      {"too few pixels", 2, 2, 15},
  };
  // The min keeps first() within the 16 bytes of kTopDown, since a longer count would be
  // undefined.
  for (const Case& c : cases)
    EXPECT_TRUE(encodeBmp32(asSpan(kTopDown).first(std::min(c.pixels, size_t{16})), c.width,
                            c.height).isEmpty())
        << c.name;
}

}  // namespace
}  // namespace orvella
