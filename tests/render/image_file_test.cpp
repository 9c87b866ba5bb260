#include "render/image_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include <QBuffer>
#include <QImage>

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

// A JPEG with an EXIF segment saying "rotate by 90 degrees" right after its start marker.
QByteArray jpegWithOrientation6(const QImage& image) {
  const QByteArray jpeg = encoded(image, "JPEG");
  const QByteArray tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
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
      {"not an image.png", "not an image"},
      {"empty.png", ""},
  };
  for (const Case& c : cases) {
    const QString path = home.path(c.name);
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    EXPECT_TRUE(LoadImageFile(path).isNull()) << c.name;
    EXPECT_EQ(GetImageFileSize(path), QSize(0, 0)) << c.name;
  }
  EXPECT_TRUE(LoadImageFile(home.path("missing.png")).isNull());
  EXPECT_EQ(GetImageFileSize(home.path("missing.png")), QSize(0, 0));
  // A FIFO is refused at once instead of waiting for a writer.
  const QString fifo = home.path("fifo.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_TRUE(LoadImageFile(fifo).isNull());
  EXPECT_EQ(GetImageFileSize(fifo), QSize(0, 0));
}

TEST(ImageFile, ExifOrientationIsNotApplied) {
  test::TempHome home;
  const QString path = home.path("turned.jpg");
  ASSERT_TRUE(test::writeFile(path, jpegWithOrientation6(sample(8, 2))));
  EXPECT_EQ(GetImageFileSize(path), QSize(8, 2));
  EXPECT_EQ(LoadImageFile(path).size(), QSize(8, 2));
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

}  // namespace
}  // namespace orvella
