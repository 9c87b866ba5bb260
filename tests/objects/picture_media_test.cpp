// The shared media pieces of picture and animation objects: stored names resolved in the Object
// folder, sources checked before import, the fixed path field and the decoded-image cache.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "objects/media_file.h"
#include "objects/media_image_cache.h"
#include "objects/media_record.h"
#include "platform/archive.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::TempHome;
using test::writeFile;

QString savePng(const QString& path, int width, int height, uint32_t colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
  return path;
}

TEST(MediaFile, StoredNamesResolveOnlyInsideTheObjectFolder) {
  TempHome home;
  const QString folder = home.path("Object");
  ASSERT_TRUE(QDir().mkpath(folder));
  savePng(folder + "/a.png", 2, 2, 0xFFFF0000);
  savePng(folder + "/logo.png", 2, 2, 0xFF00FF00);
  ASSERT_TRUE(QDir().mkpath(folder + "/dir.png"));
  savePng(home.path("x.png"), 2, 2, 0xFF0000FF);

  struct Case {
    QString name;
    QString expected;  // relative to the folder; empty: not found
  };
  const Case cases[] = {
      {"a.png", "a.png"},
      {"Logo.PNG", "logo.png"},  // a Windows project's name in another case
      {"A.PNG", "a.png"},
      {"../x.png", ""},
      {"..", ""},
      {"sub/a.png", ""},
      {"C:\\x.png", ""},
      {"\\a.png", ""},
      {"", ""},
      {"dir.png", ""},  // a folder is no media file
      {"b.png", ""},
  };
  for (const Case& c : cases) {
    const QString got = resolveMediaFile(folder, c.name);
    const QString want = c.expected.isEmpty() ? QString() : folder + "/" + c.expected;
    EXPECT_EQ(got, want) << c.name.toStdString();
  }
  EXPECT_TRUE(resolveMediaFile(QString(), "a.png").isEmpty()) << "no project";
  EXPECT_EQ(mediaFullPath(folder + "/", "missing.png"), folder + "/missing.png");
  EXPECT_TRUE(mediaFullPath(folder, "../missing.png").isEmpty());
}

TEST(MediaFile, SourcesMustBeRegularFilesWithinTheCap) {
  TempHome home;
  const QString file = home.path("f.bin");
  ASSERT_TRUE(writeFile(file, QByteArray(100, 'x')));
  const QString fifo = home.path("pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = home.path("zero.png");
  ASSERT_TRUE(QFile::link("/dev/zero", link));

  EXPECT_TRUE(isAcceptableMediaSource(file, 100));
  EXPECT_FALSE(isAcceptableMediaSource(file, 99)) << "over the cap";
  EXPECT_FALSE(isAcceptableMediaSource(fifo, 1 << 20)) << "a FIFO would block the copy";
  EXPECT_FALSE(isAcceptableMediaSource("/dev/zero", 1 << 20)) << "a device never ends";
  EXPECT_FALSE(isAcceptableMediaSource(link, 1 << 20)) << "nor through a link";
  EXPECT_FALSE(isAcceptableMediaSource(home.root(), 1 << 20));
  EXPECT_FALSE(isAcceptableMediaSource(home.path("none.png"), 1 << 20));
}

TEST(MediaFile, ImageSizesAreCheckedFromTheHeaderByContent) {
  TempHome home;
  EXPECT_EQ(checkedImageSize(savePng(home.path("a.png"), 3, 2, 0xFF000000)), QSize(3, 2));
  // The content decides, not the name.
  ASSERT_TRUE(writeFile(home.path("text.png"), "not an image at all"));
  EXPECT_EQ(checkedImageSize(home.path("text.png")), QSize(0, 0));
  // Wider than any picture the objects take: refused before decoding.
  EXPECT_EQ(checkedImageSize(savePng(home.path("wide.png"), kMaxMediaSide + 1, 1, 0xFF000000)),
            QSize(0, 0));
}

TEST(MediaRecord, PathFieldHoldsAtMost259UnitsAndNeedsItsTerminator) {
  struct Case {
    QString path;
    QString readBack;
  };
  const QString longest(259, u'p');
  const Case cases[] = {
      {"/p/Object/a.png", "/p/Object/a.png"},
      {"", ""},
      {QString::fromUtf16(u"/프로젝트/Object/그림.png"), QString::fromUtf16(u"/프로젝트/Object/그림.png")},
      {longest, longest},
      {QString(260, u'p'), ""},  // does not fit with its terminator: written empty, never cut
  };
  for (const Case& c : cases) {
    ByteWriter out;
    writePathField(out, c.path);
    ASSERT_EQ(out.data().size(), 520);
    ByteReader in(out.data());
    const std::optional<QString> read = readPathField(in);
    ASSERT_TRUE(read.has_value()) << c.path.size();
    EXPECT_EQ(*read, c.readBack) << c.path.size();
    EXPECT_EQ(in.remaining(), 0u);
  }

  // A field without a terminator is no path; a short field neither.
  QByteArray unterminated;
  for (int i = 0; i < 260; ++i) unterminated.append("a\0", 2);
  ByteReader noNul(unterminated);
  EXPECT_FALSE(readPathField(noNul).has_value());
  const QByteArray shortField = QByteArray("a\0\0\0", 4);
  ByteReader truncated(shortField);
  EXPECT_FALSE(readPathField(truncated).has_value());
}

TEST(DecodedImageCache, DecodesAFileOnceUntilItChanges) {
  TempHome home;
  DecodedImageCache cache;
  const QString path = savePng(home.path("a.png"), 4, 3, 0xFF112233);

  const SharedImage first = cache.load(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), QSize(4, 3));
  EXPECT_EQ(first->pixels[0], 0xFF112233u);
  EXPECT_EQ(cache.load(path), first) << "the same decoded pixels";
  EXPECT_EQ(cache.decodeCount(), 1);

  // Replaced on disk by an image of another size: decoded again.
  ASSERT_TRUE(QFile::remove(path));
  savePng(path, 5, 5, 0xFF445566);
  const SharedImage second = cache.load(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->size(), QSize(5, 5));
  EXPECT_EQ(cache.decodeCount(), 2);
  EXPECT_EQ(first->size(), QSize(4, 3)) << "a holder keeps its image";
  EXPECT_EQ(cache.bytesHeld(), 5 * 5 * 4);

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_FALSE(cache.load(path));
  EXPECT_FALSE(cache.load(home.path("none.png")));
}

TEST(DecodedImageCache, DropsTheLeastRecentlyUsedOverItsBudget) {
  TempHome home;
  DecodedImageCache cache(2 * 10 * 10 * 4);
  const QString a = savePng(home.path("a.png"), 10, 10, 0xFF000001);
  const QString b = savePng(home.path("b.png"), 10, 10, 0xFF000002);
  const QString c = savePng(home.path("c.png"), 10, 10, 0xFF000003);
  const QString big = savePng(home.path("big.png"), 20, 20, 0xFF000004);
  ASSERT_TRUE(cache.load(a));
  ASSERT_TRUE(cache.load(b));
  ASSERT_TRUE(cache.load(a));  // a is now the most recent
  ASSERT_TRUE(cache.load(c));  // b goes
  EXPECT_EQ(cache.decodeCount(), 3);
  EXPECT_EQ(cache.bytesHeld(), 2 * 10 * 10 * 4);
  ASSERT_TRUE(cache.load(a));
  EXPECT_EQ(cache.decodeCount(), 3);
  ASSERT_TRUE(cache.load(b));
  EXPECT_EQ(cache.decodeCount(), 4);

  // An image larger than the whole budget is handed out but not kept.
  ASSERT_TRUE(cache.load(big));
  EXPECT_EQ(cache.bytesHeld(), 2 * 10 * 10 * 4);
  ASSERT_TRUE(cache.load(big));
  EXPECT_EQ(cache.decodeCount(), 6);
}

}  // namespace
}  // namespace orvella
