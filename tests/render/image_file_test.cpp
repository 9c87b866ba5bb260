#include "render/image_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "render/image_ops.h"
#include "render/rect_i.h"
#include "render/tga_file.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using Pixels = std::vector<uint32_t>;

// A straight-alpha image with distinct pixels, some translucent unless opaque.
QImage sample(int w, int h, bool opaque = false) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba(10 * x, 20 * y, 7 * x + y, x % 2 || opaque ? 255 : 60 + y));
  return image;
}

Pixels pixelsOf(const QImage& image) {
  Pixels out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y));
  return out;
}

Pixels pixelsOf(const DecodedImage& image) {
  if (image.isNull()) return {};
  return Pixels(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes;
}

// A BMP header that declares a size, without the pixels.
QByteArray bmpHeader(int32_t w, int32_t h) {
  QByteArray b;
  auto u16 = [&](uint32_t v) { b.append(char(v)).append(char(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
  b.append("BM");
  u32(54 + 64);
  u32(0);
  u32(54);
  u32(40);
  u32(uint32_t(w));
  u32(uint32_t(h));
  u16(1);
  u16(32);
  for (int i = 0; i < 6; ++i) u32(0);
  b.append(64, '\0');
  return b;
}

// A GIF whose screen and only frame have the given size, with no pixels.
QByteArray gifHeader(uint16_t w, uint16_t h) {
  QByteArray b("GIF89a");
  auto u16 = [&](uint16_t v) { b.append(char(v)).append(char(v >> 8)); };
  u16(w), u16(h);
  b.append(3, '\0');
  b.append('\x2c');
  u16(0), u16(0), u16(w), u16(h);
  b.append('\0').append('\x02').append('\0').append('\x3b');
  return b;
}

// A BMP file: the file header, an information header of headerSize bytes (40, or 108 with the
// bit masks in it), then `extra` (palette) and `pixels`, which may be shorter than the size says.
QByteArray bmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours,
                   const QByteArray& extra, const QByteArray& pixels, uint32_t headerSize = 40) {
  QByteArray b;
  auto u16 = [&](uint32_t v) { b.append(char(v)).append(char(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
  const uint32_t offset = 14 + headerSize + uint32_t(extra.size());
  b.append("BM");
  u32(offset + uint32_t(pixels.size()));
  u32(0);
  u32(offset);
  u32(headerSize);
  u32(uint32_t(w));
  u32(uint32_t(h));
  u16(1);
  u16(bits);
  u32(compression);
  u32(0);
  u32(2835), u32(2835);
  u32(colours), u32(0);
  if (headerSize == 108) {
    u32(0x00ff0000), u32(0x0000ff00), u32(0x000000ff), u32(0xff000000);  // R, G, B, A masks
    u32(0x73524742);  // sRGB
    b.append(48, '\0');
  }
  return b + extra + pixels;
}

// A JPEG with an EXIF segment giving its orientation (1-8) right after its start marker.
QByteArray jpegWithOrientation(const QImage& image, int orientation) {
  const QByteArray jpeg = encoded(image, "JPEG");
  QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  tiff[18] = char(orientation);
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray app1("\xff\xe1", 2);
  const int length = int(payload.size()) + 2;
  app1.append(char(length >> 8)).append(char(length)).append(payload);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

TEST(ImageFile, QtFormatsDecodeToStraightAlpha) {
  test::TempHome home;
  // Qt writes BMP without alpha and TIFF premultiplied: those are tested opaque.
  for (const char* format : {"png", "bmp", "tiff"}) {
    const QImage image = sample(7, 5, format != std::string("png"));
    const QString path = home.path(QStringLiteral("a.%1").arg(format));
    ASSERT_TRUE(test::writeFile(path, encoded(image, format)));
    EXPECT_EQ(GetImageFileSize(path), QSize(7, 5)) << format;
    const DecodedImage decoded = LoadImageFile(path);
    EXPECT_EQ(decoded.size(), QSize(7, 5)) << format;
    EXPECT_EQ(pixelsOf(decoded), pixelsOf(image)) << format;
  }
}

TEST(ImageFile, ExtensionChoosesTheReader) {
  test::TempHome home;
  const QImage image = sample(3, 2);
  const Pixels pixels = pixelsOf(image);
  const QByteArray tga = encodeTga(pixels.data(), 3, 2);
  const QByteArray png = encoded(image, "png");
  ASSERT_TRUE(test::writeFile(home.path("upper.TGA"), tga));
  ASSERT_TRUE(test::writeFile(home.path("tga.png"), tga));   // Qt's TGA reader is never used
  ASSERT_TRUE(test::writeFile(home.path("png.tga"), png));   // our reader does not read PNG
  ASSERT_TRUE(test::writeFile(home.path("png.jpg"), png));   // the content decides among Qt's
  EXPECT_EQ(pixelsOf(LoadImageFile(home.path("upper.TGA"))), pixels);
  EXPECT_EQ(GetImageFileSize(home.path("upper.TGA")), QSize(3, 2));
  EXPECT_TRUE(LoadImageFile(home.path("tga.png")).isNull());
  EXPECT_EQ(GetImageFileSize(home.path("tga.png")), QSize(0, 0));
  EXPECT_TRUE(LoadImageFile(home.path("png.tga")).isNull());
  EXPECT_EQ(pixelsOf(LoadImageFile(home.path("png.jpg"))), pixels);
}

TEST(ImageFile, RefusedFilesGiveNothing) {
  test::TempHome home;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"a format outside the list.ico", encoded(sample(4, 4), "ico")},
      {"sides past 32767.bmp", bmpHeader(40000, 1)},
      {"pixels past the limit.bmp", bmpHeader(30000, 30000)},
      {"sides past 32767.gif", gifHeader(40000, 1)},
      {"pixels past the limit.gif", gifHeader(30000, 30000)},
      {"not an image.png", "not an image"},
      {"empty.png", ""},
  };
  for (const Case& c : cases) {
    const QString path = home.path(c.name);
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    EXPECT_TRUE(LoadImageFile(path).isNull()) << c.name;
    EXPECT_TRUE(LoadImageFileScaled(path, QSize(50, 20)).isNull()) << c.name;
    EXPECT_EQ(GetImageFileSize(path), QSize(0, 0)) << c.name;
  }
  EXPECT_TRUE(LoadImageFile(home.path("missing.png")).isNull());
  EXPECT_EQ(GetImageFileSize(home.path("missing.png")), QSize(0, 0));
  // A FIFO is refused at once instead of waiting for a writer.
  const QString fifo = home.path("fifo.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_TRUE(LoadImageFile(fifo).isNull());
  EXPECT_TRUE(LoadImageFileScaled(fifo, QSize(50, 20)).isNull());
  EXPECT_EQ(GetImageFileSize(fifo), QSize(0, 0));
}

// A preview decoded at a reduced size (JPEG's eighths) must look like the full picture scaled:
// every channel within one level of the full decode resized the same way.
TEST(ImageFile, ScaledDecodeAgreesWithTheFullDecodeScaled) {
  test::TempHome home;
  struct Case {
    const char* name;
    QSize picture;
    QSize shown;
  };
  const Case cases[] = {
      {"a.jpg", {1600, 900}, {50, 20}},   {"odd.jpg", {1203, 677}, {50, 20}},
      {"b.jpg", {1600, 900}, {400, 225}}, {"c.jpg", {64, 36}, {50, 20}},
      {"a.png", {640, 360}, {50, 20}},    {"a.tga", {640, 360}, {50, 20}},
      {"a.bmp", {320, 180}, {7, 3}},
      // TGA sampled down to twice the shown size, at sizes that do and do not divide.
      {"hd.tga", {1920, 1080}, {96, 54}}, {"odd.tga", {1203, 677}, {50, 20}},
      {"up.tga", {64, 36}, {50, 20}},     {"bottom-up-24.tga", {641, 361}, {90, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Soft gradients, as photographs and textures mostly are.
    QImage image(c.picture, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const double u = double(x) / image.width(), v = double(y) / image.height();
        image.setPixel(x, y, qRgb(int(40 + 180 * u), int(200 - 150 * v), int(90 + 60 * std::sin(6 * u + 3 * v))));
      }
    }
    const QString path = home.path(c.name);
    if (QString(c.name).startsWith("bottom-up-24")) {
      // Type 2 at 24 bits, rows bottom first.
      QByteArray tga = encodeTga(reinterpret_cast<const uint32_t*>(image.constBits()), 1, 1).left(18);
      tga[12] = char(image.width() & 0xff);
      tga[13] = char(image.width() >> 8);
      tga[14] = char(image.height() & 0xff);
      tga[15] = char(image.height() >> 8);
      tga[16] = 24;
      tga[17] = 0;
      for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          tga.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
      ASSERT_TRUE(test::writeFile(path, tga));
    } else if (QString(c.name).endsWith(".tga")) {
      ASSERT_TRUE(WriteTgaFile(path, reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height()));
    } else {
      ASSERT_TRUE(image.save(path, nullptr, 95));
    }
    const DecodedImage full = LoadImageFile(path);
    ASSERT_FALSE(full.isNull());
    Pixels expected(size_t(c.shown.width()) * c.shown.height());
    ASSERT_TRUE(ResizeImage(expected.data(), RectI{0, 0, c.shown.width(), c.shown.height()}, full.pixels.get(),
                            RectI{0, 0, full.width, full.height}, kResizeHighQuality));
    const DecodedImage preview = LoadImageFileScaled(path, c.shown);
    ASSERT_EQ(preview.size(), c.shown);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = (expected[i] >> shift) & 0xff, b = (preview.pixels[i] >> shift) & 0xff;
        worst = std::max(worst, std::abs(a - b));
      }
    }
    EXPECT_LE(worst, 1);
  }
  EXPECT_TRUE(LoadImageFileScaled(home.path("a.png"), QSize(0, 20)).isNull());
}

// A phone photo is shown upright: its size, its pixels, the preview and the decode into a buffer
// all follow the EXIF orientation as Qt's reader turns it.
TEST(ImageFile, ExifOrientationIsApplied) {
  test::TempHome home;
  const QImage stored = sample(64, 16, true);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QString path = home.path(QStringLiteral("turned%1.jpg").arg(orientation));
    ASSERT_TRUE(test::writeFile(path, jpegWithOrientation(stored, orientation)));
    QImageReader qt(path);
    qt.setAutoTransform(true);
    const QImage upright = qt.read().convertToFormat(QImage::Format_ARGB32);
    const QSize shown = orientation >= 5 ? QSize(16, 64) : QSize(64, 16);
    ASSERT_EQ(upright.size(), shown);
    EXPECT_EQ(GetImageFileSize(path), shown);
    EXPECT_EQ(pixelsOf(LoadImageFile(path)), pixelsOf(upright));
    Pixels into(64 * 16);
    EXPECT_FALSE(LoadImageFileInto(path, into.data(), shown.transposed()));  // the stored size
    ASSERT_TRUE(LoadImageFileInto(path, into.data(), shown));
    EXPECT_EQ(into, pixelsOf(upright));
    // The preview through the decoder's eighths: within a few levels of the upright picture scaled.
    const QSize small = shown / 4;
    const DecodedImage preview = LoadImageFileScaled(path, small);
    ASSERT_EQ(preview.size(), small);
    Pixels expected(size_t(small.width()) * small.height());
    ASSERT_TRUE(ResizeImage(expected.data(), RectI{0, 0, small.width(), small.height()},
                            reinterpret_cast<const uint32_t*>(upright.constBits()),
                            RectI{0, 0, shown.width(), shown.height()}, kResizeHighQuality));
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((expected[i] >> shift) & 0xff) - int((preview.pixels[i] >> shift) & 0xff)));
    EXPECT_LE(worst, 24);
  }
}

TEST(ImageFile, IntoNeedsTheExactSize) {
  test::TempHome home;
  const QImage image = sample(4, 3);
  const QString png = home.path("a.png");
  ASSERT_TRUE(test::writeFile(png, encoded(image, "png")));
  Pixels buffer(12, 0xdeadbeef);
  EXPECT_FALSE(LoadImageFileInto(png, buffer.data(), QSize(3, 4)));
  EXPECT_FALSE(LoadImageFileInto(home.path("missing.png"), buffer.data(), QSize(4, 3)));
  EXPECT_EQ(buffer, Pixels(12, 0xdeadbeef));
  ASSERT_TRUE(LoadImageFileInto(png, buffer.data(), QSize(4, 3)));
  EXPECT_EQ(buffer, pixelsOf(image));

  const QString tga = home.path("a.tga");
  const Pixels other(12, 0x80402010);
  ASSERT_TRUE(WriteTgaFile(tga, other.data(), 4, 3));
  EXPECT_FALSE(LoadImageFileInto(tga, buffer.data(), QSize(6, 2)));
  EXPECT_EQ(buffer, pixelsOf(image));
  ASSERT_TRUE(LoadImageFileInto(tga, buffer.data(), QSize(4, 3)));
  EXPECT_EQ(buffer, other);
}

// Readers may leave the pixels a file never reaches (a short file, runs that jump over pixels) as
// the allocator gave them. A bitmap cut short is refused; pixels a run-length file jumps over take
// one defined value on both load paths.
TEST(ImageFile, PixelsAFileNeverReachesAreDefined) {
  const QByteArray palette("\x00\x00\xff\x00\xff\x00\x00\x00", 8);  // red, blue
  const uint32_t red = 0xffff0000, blue = 0xff0000ff;
  QByteArray bottomRow;  // of a 4 x 2 image with alpha whose top row is missing
  for (int x = 0; x < 4; ++x) bottomRow.append(char(0x30 + x)).append('\x20').append('\x10').append('\x80');
  const struct {
    const char* name;
    QByteArray bytes;
    Pixels want;
  } cases[] = {
      // 60 bytes whose header claims 1792 x 5 pixels at 24 bits.
      {"short24", bmpFile(1792, 5, 24, 0, 0, {}, QByteArray(6, '\x7f')), {}},
      // Two blue pixels, a jump of two to the right, then the end of the picture.
      {"rle8jump", bmpFile(6, 1, 8, 1, 2, palette, QByteArray("\x02\x01\x00\x02\x02\x00\x00\x01", 8)),
       Pixels{blue, blue, red, red, red, red}},
      {"short32alpha", bmpFile(4, 2, 32, 3, 0, {}, bottomRow, 108), {}},
      // Runs that stop before the last row, without the end of the picture.
      {"rle8short", bmpFile(6, 2, 8, 1, 2, palette, QByteArray("\x06\x01\x00\x00", 4)), {}},
  };
  test::TempHome home;
  for (const auto& c : cases) {
    const QString path = home.path(QString::fromLatin1(c.name) + ".bmp");
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    EXPECT_EQ(pixelsOf(LoadImageFile(path)), c.want) << c.name;
    EXPECT_EQ(LoadImageFileScaled(path, QSize(1, 1)).isNull(), c.want.empty()) << c.name;
    const QSize size = GetImageFileSize(path);
    Pixels into(size_t(size.width()) * size.height(), 0xdeadbeef);
    const Pixels untouched = into;
    EXPECT_EQ(LoadImageFileInto(path, into.data(), size), !c.want.empty()) << c.name;
    EXPECT_EQ(into, c.want.empty() ? untouched : c.want) << c.name;
  }
}

}  // namespace
}  // namespace orvella
