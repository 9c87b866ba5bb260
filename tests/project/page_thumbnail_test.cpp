/*
 * Tests creating, loading, reading and rewriting a page's thumbnail, a 32-bit BMP in a project's
 * Data folder. The fixture gives each test a temporary folder; small helpers build valid or
 * deliberately altered BMP bytes, and the tests compare files and buffers before and after each
 * call. One test takes a thumbnail through its whole life, from creation to reload. The others
 * check that a refused call reports failure and leaves the file, the caller's buffer and the name
 * untouched.
 */
#include "project/page_thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "platform/bmp_file.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::readFile;
using test::writeFile;

constexpr int kHeight = 170;  // HD projects
constexpr size_t kBytes = size_t{kThumbnailWidth} * kHeight * 4;

// Byte i is i * 7 + seed modulo 256, so seed 3 gives 3, 10, 17 and index 37 wraps to 6. As 7 is
// odd, values repeat only after 256 bytes, which exposes shifted data, and two different seeds
// differ at every index.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

QByteArray bmpFile(int width, int height, uint8_t seed = 1) {
  const size_t size = static_cast<size_t>(width) * height * 4;
  return encodeBmp32(pattern(size, seed), width, height);
}

// Stores the value low byte first, as BMP headers do: 10000 becomes 10 27 00 00 in hex. The array
// is taken by value, so the caller's valid file stays usable for the next case.
QByteArray withU32(QByteArray bytes, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

QByteArray qtWritten(int width, int height) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(0xFF336699);
  image.save(&buffer, "BMP");
  return bytes;
}

// Hidden and system entries are listed too, so a leftover temporary file shows up even under a dot
// name.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// Whether every byte from `from` on still holds the fill 0xAB.
bool untouched(const std::vector<uint8_t>& buffer, size_t from = 0) {
  return std::all_of(buffer.begin() + from, buffer.end(), [](uint8_t b) { return b == 0xAB; });
}

class PageThumbnail : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its folder.
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(data_)); }

  // Load, Read and Rewrite all refuse `name`, and Rewrite leaves `file` as it was.
  void expectRefused(const QString& name, const QString& file, const std::string& why) {
    const QByteArray before = readFile(file);
    EXPECT_EQ(LoadPageThumbnail(data_, name, kHeight), nullptr) << why;
    // Larger than the kBytes a picture of kHeight rows needs, so the buffer's size cannot be the
    // reason for the refusal. The fill shows whether a refused read wrote even part of a picture.
    std::vector<uint8_t> buffer(270000, 0xAB);
    EXPECT_FALSE(ReadPageThumbnail(data_, name, buffer, kHeight)) << why;
    EXPECT_TRUE(untouched(buffer)) << why;
    // The pixels are full length and the dimensions valid, and seed 9 differs from the files' seed
    // 1, so a write that wrongly went through would change the contents.
    EXPECT_FALSE(RewritePageThumbnail(data_, name, pattern(kBytes, 9), kThumbnailWidth, kHeight))
        << why;
    EXPECT_EQ(readFile(file), before) << why;
  }

  test::TempHome home_;
  // Must stay below home_: members are initialised in declaration order, and this path is built
  // from it.
  const QString data_ = home_.path("Proj/Data");
};

TEST_F(PageThumbnail, NewLoadRewriteRoundTripKeepsRowsBottomUp) {
  QString name;
  const std::unique_ptr<uint8_t[]> fresh =
      NewPageThumbnail(data_, &name, kThumbnailWidth, kHeight);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(QRegularExpression("^\\d{17}\\.page$").match(name).hasMatch()) << name.toStdString();
  EXPECT_TRUE(std::all_of(fresh.get(), fresh.get() + kBytes, [](uint8_t b) { return b == 0; }));

  const QString path = data_ + "/" + name;
  const QByteArray created = readFile(path);
  // Rows of 4-byte pixels need no padding, so the file is exactly the header plus the pixels.
  ASSERT_EQ(created.size(), static_cast<qsizetype>(kBmpPixelOffset + kBytes));
  BmpHeader header;
  ASSERT_TRUE(readBmpHeader(created, &header));
  EXPECT_EQ(header.bitCount, 32);
  EXPECT_EQ(header.compression, kBmpRgb);
  EXPECT_EQ(header.width, kThumbnailWidth);
  EXPECT_EQ(header.height, kHeight);
  const std::unique_ptr<uint8_t[]> loaded = LoadPageThumbnail(data_, name, kHeight);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(std::equal(loaded.get(), loaded.get() + kBytes, fresh.get()));

  // The page keeps its rows bottom-up: buffer row 0 is the picture's bottom row.
  std::vector<uint8_t> pixels = pattern(kBytes, 3);
  for (int x = 0; x < kThumbnailWidth; ++x) {
    // Blue, green, red, alpha: the byte order of a 32-bit BMP pixel, here opaque red.
    const uint8_t red[4] = {0, 0, 255, 255};
    std::copy(red, red + 4, pixels.begin() + x * 4);
  }
  ASSERT_TRUE(RewritePageThumbnail(data_, name, pixels, kThumbnailWidth, kHeight));
  const QByteArray rewritten = readFile(path);
  EXPECT_EQ(rewritten.left(kBmpPixelOffset), created.left(kBmpPixelOffset));
  EXPECT_EQ(entries(data_), QStringList{name});  // no temporary file left behind
  const QImage shown = QImage::fromData(rewritten, "BMP");
  ASSERT_EQ(shown.size(), QSize(kThumbnailWidth, kHeight));
  // QImage counts rows from the top, so buffer row 0 appears at y = 169. The mask drops the alpha,
  // which is not under test here.
  EXPECT_EQ(shown.pixel(0, kHeight - 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.pixel(kThumbnailWidth - 1, kHeight - 1) & 0xFFFFFF, 0xFF0000u);

  const std::unique_ptr<uint8_t[]> reloaded = LoadPageThumbnail(data_, name, kHeight);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), reloaded.get()));
  std::vector<uint8_t> scratch(270000, 0xAB);  // the open-project dialog's buffer
  ASSERT_TRUE(ReadPageThumbnail(data_, name, scratch, kHeight));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), scratch.begin()));
  EXPECT_TRUE(untouched(scratch, kBytes));
}

TEST_F(PageThumbnail, NewRefusesOtherSizesAndAMissingFolder) {
  struct Case { const char* name; QString folder; int width, height; };
  const Case cases[] = {
      {"width 299", data_, 299, kHeight},
      {"height 0", data_, kThumbnailWidth, 0},
      {"negative height", data_, kThumbnailWidth, -kHeight},
      {"height 226", data_, kThumbnailWidth, 226},
      {"Data folder missing", home_.path("none/Data"), kThumbnailWidth, kHeight},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, so a refused call that assigns a name is caught.
    QString name = "unchanged";
    EXPECT_EQ(NewPageThumbnail(c.folder, &name, c.width, c.height), nullptr) << c.name;
    EXPECT_EQ(name, "unchanged") << c.name;
  }
  EXPECT_TRUE(entries(data_).isEmpty());
  QString name;
  EXPECT_NE(NewPageThumbnail(data_, &name, kThumbnailWidth, 225), nullptr);  // SD projects
}

TEST_F(PageThumbnail, FilesOfAnotherFormatOrSizeAreTreatedAsMissing) {
  const QByteArray valid = bmpFile(kThumbnailWidth, kHeight);
  struct Case { const char* name; QByteArray file; };
  // Most cases alter one thing in a valid file. Offsets 10, 22 and 30 are the BMP fields for pixel
  // start, height and compression. A height of -170 is stored as 0xFFFFFF56, and a pixel start
  // moved by 4 makes the picture end 4 bytes beyond the file.
  const Case cases[] = {
      {"24-bit, as Qt writes it", qtWritten(kThumbnailWidth, kHeight)},
      {"299 wide", bmpFile(299, kHeight)},
      {"another height (SD file in an HD project)", bmpFile(kThumbnailWidth, 225)},
      {"negative height", withU32(valid, 22, static_cast<uint32_t>(-kHeight))},
      {"height 10,000", withU32(valid, 22, 10000)},
      {"no BM", QByteArray("XX") + valid.mid(2)},
      {"bit fields", withU32(valid, 30, 3)},
      {"pixels past the end", withU32(valid, 10, kBmpPixelOffset + 4)},
      {"a text file", "project notes\n"},
  };
  for (const Case& c : cases) {
    const QString path = data_ + "/bad.page";
    ASSERT_TRUE(writeFile(path, c.file));
    expectRefused("bad.page", path, c.name);
  }
  expectRefused("missing.page", data_ + "/missing.page", "missing");
  // Rewriting replaces an existing thumbnail only; it must not create one.
  EXPECT_FALSE(QFile::exists(data_ + "/missing.page"));
}

TEST_F(PageThumbnail, TruncatedFilesFailCleanly) {
  const QByteArray valid = bmpFile(kThumbnailWidth, kHeight);
  std::vector<qsizetype> lengths;
  for (qsizetype n = 0; n <= qsizetype{kBmpPixelOffset}; ++n) lengths.push_back(n);
  // All header lengths are tried above, the pixels only in samples. 4801 is 4 * 1200 + 1, so
  // successive cuts fall at different bytes within a pixel. The length one byte short is added
  // separately, since the stride may miss it.
  for (qsizetype n = kBmpPixelOffset + 1; n < valid.size(); n += 4801) lengths.push_back(n);
  lengths.push_back(valid.size() - 1);
  const QString path = data_ + "/short.page";
  for (qsizetype n : lengths) {
    ASSERT_TRUE(writeFile(path, valid.left(n)));
    expectRefused("short.page", path, std::to_string(n) + " bytes");
  }
}

TEST_F(PageThumbnail, NamesThatAreNotBareNamesAreRefused) {
  // Real thumbnails sit where each name would lead, so only the name can be the reason.
  const QByteArray valid = bmpFile(kThumbnailWidth, kHeight);
  ASSERT_TRUE(writeFile(home_.path("Proj/outside.page"), valid));
  ASSERT_TRUE(writeFile(data_ + "/sub/inner.page", valid));
  struct Case { QString name; QString target; };
  const Case cases[] = {
      {"../outside.page", home_.path("Proj/outside.page")},
      {"sub/inner.page", data_ + "/sub/inner.page"},
      {"sub\\inner.page", data_ + "/sub/inner.page"},
      {home_.path("Proj/outside.page"), home_.path("Proj/outside.page")},
      {"..", home_.path("Proj/outside.page")},
      {"", home_.path("Proj/outside.page")},
      {QString("inner.page") + QChar(0) + "x", data_ + "/sub/inner.page"},
  };
  // The target is the file compared before and after, so a rewrite that escaped through the name
  // would be noticed.
  for (const Case& c : cases) expectRefused(c.name, c.target, c.name.toStdString());
}

TEST_F(PageThumbnail, RewriteAndReadNeedEnoughBytes) {
  QString name;
  ASSERT_NE(NewPageThumbnail(data_, &name, kThumbnailWidth, kHeight), nullptr);
  const QByteArray before = readFile(data_ + "/" + name);
  const std::vector<uint8_t> pixels = pattern(kBytes, 5);
  EXPECT_FALSE(RewritePageThumbnail(data_, name, std::span(pixels).first(kBytes - 1),
                                    kThumbnailWidth, kHeight));
  // Both calls pass more bytes than their dimensions need, so the refusal comes from the size: a
  // width of 299, then 169 rows against the 170 stored.
  EXPECT_FALSE(RewritePageThumbnail(data_, name, pixels, 299, kHeight));
  EXPECT_FALSE(RewritePageThumbnail(data_, name, pixels, kThumbnailWidth, kHeight - 1));
  EXPECT_EQ(readFile(data_ + "/" + name), before);

  // One byte too few must be refused before any copying, not answered with a partial picture.
  std::vector<uint8_t> small(kBytes - 1, 0xAB);
  EXPECT_FALSE(ReadPageThumbnail(data_, name, small, kHeight));
  EXPECT_TRUE(untouched(small));
}

}  // namespace
}  // namespace orvella
