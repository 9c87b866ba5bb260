// Picture files in the forms other programs write (tests/fixtures/pictures, made by
// tools/make_picture_fixtures.py; its README says how): each gives the pixels of its row, within
// the row's tolerance, on every load path, or is refused on every path. Where Qt's own reader gets
// a form right, ours gives exactly its pixels, turned as the file's EXIF orientation says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include "render/image_file.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using Pixels = std::vector<uint32_t>;

struct Expected {
  QSize size;
  Pixels pixels;  // 0xAARRGGBB
};

QString fixture(const QString& name) { return qEnvironmentVariable("ORVELLA_FIXTURES") + "/pictures/" + name; }

// A PAM file of straight RGBA bytes, as the script writes them.
Expected readPam(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const qsizetype end = bytes.indexOf("ENDHDR\n");
  if (end < 0) return {};
  int width = 0, height = 0;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    if (line.startsWith("WIDTH ")) width = line.mid(6).toInt();
    if (line.startsWith("HEIGHT ")) height = line.mid(7).toInt();
  }
  const QByteArray data = bytes.mid(end + 7);
  if (width < 1 || height < 1 || data.size() != qsizetype(width) * height * 4) return {};
  Expected out{{width, height}, {}};
  for (qsizetype i = 0; i < data.size(); i += 4) {
    const auto c = [&](qsizetype k) { return uint32_t(uint8_t(data[i + k])); };
    out.pixels.push_back(c(3) << 24 | c(0) << 16 | c(1) << 8 | c(2));
  }
  return out;
}

Pixels corpusPixels(const DecodedImage& image) {
  if (image.isNull()) return {};
  return Pixels(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

// The largest difference of one channel, and where the first such one lies.
struct Difference {
  int worst = 0;
  size_t at = 0;
};

// With `premultiplied`, the colours as they look: each channel times alpha.
Difference compare(const Pixels& got, const Pixels& want, bool premultiplied = false) {
  const auto channel = [premultiplied](uint32_t p, int shift) {
    const int c = int((p >> shift) & 0xff);
    return premultiplied && shift < 24 ? (c * int(p >> 24) + 127) / 255 : c;
  };
  Difference d;
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int diff = std::abs(channel(got[i], shift) - channel(want[i], shift));
      if (diff > d.worst) d = {diff, i};
    }
  }
  return d;
}

struct Row {
  QString file, expect, qt, what;
  int tolerance = 0;
  bool premultiplied = false;
};

std::vector<Row> corpus() {
  QFile file(fixture("corpus.tsv"));
  std::vector<Row> rows;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
  file.readLine();  // the column names
  while (!file.atEnd()) {
    const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split('\t');
    if (f.size() == 5) rows.push_back({f[0], f[1], f[3], f[4], QString(f[2]).remove('p').toInt(), f[2].endsWith('p')});
  }
  return rows;
}

TEST(PictureCorpus, EveryFormGivesItsPixelsOrIsRefused) {
  const std::vector<Row> rows = corpus();
  ASSERT_GE(rows.size(), 60u) << "corpus.tsv missing or short";
  for (const Row& row : rows) {
    SCOPED_TRACE((row.file + ": " + row.what).toStdString());
    const QString path = fixture(row.file);
    ASSERT_TRUE(QFile::exists(path));
    const DecodedImage decoded = LoadImageFile(path);
    const QSize size = GetImageFileSize(path);
    if (row.expect == "refused") {
      EXPECT_TRUE(decoded.isNull());
      EXPECT_TRUE(LoadImageFileScaled(path, QSize(3, 2)).isNull());
      if (!size.isEmpty()) {
        Pixels into(size_t(size.width()) * size.height(), 0xdeadbeef);
        EXPECT_FALSE(LoadImageFileInto(path, into.data(), size));
        EXPECT_EQ(into, Pixels(into.size(), 0xdeadbeef));
      }
      continue;
    }
    const Expected want = readPam(fixture(row.expect));
    ASSERT_FALSE(want.pixels.empty()) << row.expect.toStdString();
    ASSERT_EQ(decoded.size(), want.size);
    EXPECT_EQ(size, want.size);
    const Pixels got = corpusPixels(decoded);
    const Difference d = compare(got, want.pixels, row.premultiplied);
    EXPECT_LE(d.worst, row.tolerance) << "pixel " << d.at % want.size.width() << ", " << d.at / want.size.width()
                                      << ": 0x" << std::hex << got[d.at] << " for 0x" << want.pixels[d.at];
    Pixels into(got.size());
    ASSERT_TRUE(LoadImageFileInto(path, into.data(), size));
    EXPECT_EQ(into, got);
    EXPECT_EQ(LoadImageFileScaled(path, QSize(2, 2)).size(), QSize(2, 2));
    if (row.qt == "same") {
      QImageReader qt(path);
      qt.setAutoTransform(true);
      const QImage image = qt.read().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(image.size(), want.size) << "Qt's reader";
      Pixels theirs;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) theirs.push_back(image.pixel(x, y));
      EXPECT_EQ(compare(got, theirs).worst, 0) << "Qt's reader differs";
    }
  }
}

// The forms our own decoders read, or Qt's with our checks, cut at every length: each cut gives
// nothing or, when what is cut off is no part of the picture, the whole picture.
TEST(PictureCorpus, CutShortFormsGiveTheWholePictureOrNothing) {
  test::TempHome home;
  for (const char* name : {"im-png-rgb16-trns.png", "im-tiff-rgb16-planes.tif", "im-tiff-rgba16-planes.tif",
                           "im-tiff-grey8-premultiplied.tif", "im-tiff-grey16-premultiplied.tif",
                           "im-gif-partial-frame.gif", "gif-transparent.gif"}) {
    const QString source = fixture(name);
    const QByteArray bytes = test::readFile(source);
    const Pixels whole = corpusPixels(LoadImageFile(source));
    ASSERT_FALSE(whole.empty()) << name;
    const QString cut = home.path(QString::fromLatin1(name));
    for (qsizetype n = 0; n < bytes.size(); ++n) {
      ASSERT_TRUE(test::writeFile(cut, bytes.left(n)));
      const Pixels got = corpusPixels(LoadImageFile(cut));
      EXPECT_TRUE(got.empty() || got == whole) << name << " cut to " << n << " bytes";
    }
  }
}

}  // namespace
}  // namespace orvella
