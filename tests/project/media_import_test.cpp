/*
 * Checks how media files get a name and are copied into an object folder, how a path is classed by
 * its extension, how numbered frames are gathered, and how project files are listed. The tests
 * work on real files below a temporary home and compare the return value, the output arguments and
 * what is left in the folder. The ImportMedia fixture makes sources outside a project and object
 * folders inside one. Several tests import twice, because the result of a second import depends on
 * the copy made by the first.
 */
#include "project/media_import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;
using test::readFile;
using test::writeFile;

// Year to milliseconds takes 4+2+2+2+2+2+3 = 17 digits. The anchors make the whole name count, so
// extra text before or after the stamp fails.
const QRegularExpression kStampPng("^\\d{17}\\.png$");

// Hidden and System entries are included so that a leftover dot file or a FIFO would show up too.
// Sorting by name lets callers compare the result with a plain list.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot, QDir::Name);
}

// Sets TZ for the life of the object.
class ScopedTimeZone {
 public:
  // Both members are read before TZ is overwritten. had_ tells an unset TZ from an empty one, so
  // that the destructor can restore either state.
  explicit ScopedTimeZone(const char* zone)
      : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    // The C library may keep the zone it has already read, so it is told to read TZ again after
    // the change.
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    // Without this, later tests in the same process could go on with the zone of this object.
    tzset();
  }

 private:
  QByteArray old_;
  bool had_;
};

TEST(TimeStampName, SeventeenDigitsOfLocalTimeWithMilliseconds) {
  // POSIX offsets count hours west of Greenwich as positive, hence the minus sign for a zone in
  // the east.
  ScopedTimeZone zone("XYZ-9");  // nine hours east of UTC, no daylight saving
  struct Case { int64_t msSinceEpoch; const char* expected; };
  // Nine hours are added to each instant: 0 becomes 09:00:00.000 on the same day, while the second
  // case crosses into a new day, month and year. The third, 14:06:07.089 local time, shows that
  // leading zeros are kept, also in the milliseconds.
  const Case cases[] = {
      {0, "19700101090000000"},
      {946684799999, "20000101085959999"},    // 1999-12-31 23:59:59.999 UTC
      {1772600767089, "20260304140607089"},   // 2026-03-04 05:06:07.089 UTC
  };
  for (const Case& c : cases)
    EXPECT_EQ(timeStampName(system_clock::time_point(milliseconds(c.msSinceEpoch))), c.expected);

  // The name is taken from the clock between the two readings around it.
  const QDateTime before = QDateTime::currentDateTime();
  const QString now = MakeTimeStampName();
  const QDateTime after = QDateTime::currentDateTime();
  ASSERT_EQ(now.size(), 17);
  // The zone set above has no clock changes, so the local time in the name stands for exactly one
  // instant and can be compared with the readings.
  const QDateTime parsed = QDateTime::fromString(now, "yyyyMMddHHmmsszzz");
  ASSERT_TRUE(parsed.isValid()) << now.toStdString();
  EXPECT_LE(before, parsed) << now.toStdString();
  EXPECT_LE(parsed, after) << now.toStdString();
}

// The clock is passed in as a callback, so the test can hold it still or move it on and count how
// often a stamp is asked for.
TEST(MakeUniqueFile, TriesFiveStampsThenGivesUp) {
  test::TempHome home;
  const QString folder = home.path("Data");
  const system_clock::time_point t0(milliseconds(1772600767089));
  const QString taken = timeStampName(t0) + ".page";
  ASSERT_TRUE(writeFile(folder + "/" + taken, "x"));

  int calls = 0;
  QString name = "unchanged", path = "unchanged";
  // This clock stands still, so all five attempts meet the taken name. The call then fails and
  // leaves both output arguments as they were.
  EXPECT_FALSE(makeUniqueFile(folder, &name, "page", &path, [&] { ++calls; return t0; }));
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(name, "unchanged");

  // A clock that moves on finds the next millisecond free.
  calls = 0;
  // The first attempt gets t0, which is taken, and the second gets t0 + 1 ms, which is free, hence
  // two calls. The slash after the folder must not be doubled in the resulting path.
  ASSERT_TRUE(makeUniqueFile(folder + "/", &name, "page", &path,
                             [&] { return t0 + milliseconds(calls++); }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(name, timeStampName(t0 + milliseconds(1)) + ".page");
  EXPECT_EQ(path, folder + "/" + name);

  // An empty extension gives the bare stamp, without a trailing dot.
  ASSERT_TRUE(MakeUniqueFile(folder, &name, "", &path));
  EXPECT_TRUE(QRegularExpression("^\\d{17}$").match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(entries(folder), QStringList{taken});  // nothing is created
}

// Gives each test its own temporary home with pictures and project folders in it.
class ImportMedia : public ::testing::Test {
 protected:
  // A picture outside any project.
  QString source(const QString& name, const QByteArray& bytes) {
    const QString path = home_.path("pictures/" + name);
    // The ASSERT macros return without a value, so a helper that returns a string has to use
    // EXPECT.
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
  }
  QString objectFolder(const QString& project) {
    const QString folder = home_.path(project + "/Object");
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }
  QString path(const QString& relative) const { return home_.path(relative); }

 private:
  test::TempHome home_;
};

// The source's own name is the first choice. The stamp is used when another file holds that name,
// and it keeps the extension.
TEST_F(ImportMedia, CopiesUnderItsOwnNameOrAStampNameWhenThatIsTaken) {
  const QString a = source("a.png", "picture a");
  const QString objects = objectFolder("P");
  QString name;
  ASSERT_TRUE(ImportMediaFile(a, &name, objects));
  EXPECT_EQ(name, "a.png");
  EXPECT_EQ(readFile(objects + "/a.png"), "picture a");

  // Another a.png, from somewhere else, into the same project.
  const QString other = path("elsewhere/a.png");
  ASSERT_TRUE(writeFile(other, "other picture"));
  ASSERT_TRUE(ImportMediaFile(other, &name, objects));
  EXPECT_TRUE(kStampPng.match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(readFile(objects + "/" + name), "other picture");
  EXPECT_EQ(readFile(objects + "/a.png"), "picture a");
  // Just the two pictures are there, with no temporary file left from copying.
  EXPECT_EQ(entries(objects).size(), 2);
}

// The source is rewritten between the two imports, so reuse cannot rest on equal contents. The
// second import returns the first copy with its old bytes.
TEST_F(ImportMedia, TheSameSourceTwiceIsCopiedOnce) {
  const QString a = source("twice.png", "first");
  const QString objects = objectFolder("P");
  QString first, second;
  ASSERT_TRUE(ImportMediaFile(a, &first, objects));
  ASSERT_TRUE(writeFile(a, "changed since"));
  ASSERT_TRUE(ImportMediaFile(a, &second, objects));
  EXPECT_EQ(second, first);
  EXPECT_EQ(entries(objects), QStringList{"twice.png"});
  EXPECT_EQ(readFile(objects + "/twice.png"), "first");
}

// Follows one picture through two projects. A holds it as shared.png, B under a stamp name, and
// importing from the source or from either copy must lead to the copy already in the target.
TEST_F(ImportMedia, CopiesAreReusedPerProjectWhicheverCopyIsImported) {
  const QString src = source("shared.png", "shared");
  const QString a = objectFolder("A"), b = objectFolder("B");
  // Something else already holds the name in B, so B's copy gets a stamp name.
  ASSERT_TRUE(writeFile(b + "/shared.png", "B's own"));

  QString inA, inB, again;
  ASSERT_TRUE(ImportMediaFile(src, &inA, a));
  ASSERT_TRUE(ImportMediaFile(a + "/" + inA, &inB, b));  // a page pasted from A into B
  EXPECT_TRUE(kStampPng.match(inB).hasMatch()) << inB.toStdString();
  EXPECT_EQ(readFile(b + "/" + inB), "shared");

  // The third case goes back from B to A, and the fourth gives the target folder with a trailing
  // slash.
  struct Case { QString from; QString folder; QString expected; };
  const Case cases[] = {
      {src, b, inB},
      {src, a, inA},
      {b + "/" + inB, a, inA},
      {a + "/" + inA, b + "/", inB},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ImportMediaFile(c.from, &again, c.folder)) << c.from.toStdString();
    EXPECT_EQ(again, c.expected) << c.from.toStdString() << " into " << c.folder.toStdString();
  }
  // A holds the single copy; B holds its own shared.png and the stamped copy. A repeated import
  // that copied again would raise these counts.
  EXPECT_EQ(entries(a).size(), 1);
  EXPECT_EQ(entries(b).size(), 2);
}

// The target has a trailing slash here, which must not make it look like a different folder from
// the one the source lies in.
TEST_F(ImportMedia, ASourceInTheFolderIsUsedAsItIs) {
  const QString objects = objectFolder("P");
  ASSERT_TRUE(writeFile(objects + "/in place.png", "here"));
  QString name;
  ASSERT_TRUE(ImportMediaFile(objects + "/in place.png", &name, objects + "/"));
  EXPECT_EQ(name, "in place.png");
  EXPECT_EQ(entries(objects), QStringList{"in place.png"});
}

// An earlier import is no reason by itself to reuse a name: the copy must still be on disk.
TEST_F(ImportMedia, ACopyDeletedSinceIsMadeAgain) {
  const QString src = source("gone.png", "gone");
  const QString objects = objectFolder("P");
  QString name;
  ASSERT_TRUE(ImportMediaFile(src, &name, objects));
  ASSERT_TRUE(QFile::remove(objects + "/" + name));
  ASSERT_TRUE(ImportMediaFile(src, &name, objects));
  EXPECT_EQ(readFile(objects + "/" + name), "gone");
}

TEST_F(ImportMedia, FailuresReportFalseAndLeaveNoFile) {
  const QString src = source("ok.png", "ok");
  const QString objects = objectFolder("P");
  const QString fifo = path("pictures/pipe.png");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so an import
  // that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(path("pictures/folder.png")));
  ASSERT_TRUE(writeFile(path("plain"), "not a folder"));

  struct Case { const char* name; QString from; QString folder; };
  const Case cases[] = {
      {"source missing", path("pictures/none.png"), objects},
      {"source is a folder", path("pictures/folder.png"), objects},
      {"source is a FIFO (must not block)", fifo, objects},
      {"target folder missing", src, path("Q/Object")},
      {"target is a regular file", src, path("plain")},
  };
  for (const Case& c : cases) {
    QString name = "unchanged";
    EXPECT_FALSE(ImportMediaFile(c.from, &name, c.folder)) << c.name;
    EXPECT_EQ(name, "unchanged") << c.name;
  }
  EXPECT_TRUE(entries(objects).isEmpty());
  // A missing target folder is not created on the way to the failure, and neither is its parent.
  EXPECT_FALSE(QDir(path("Q")).exists());
}

// What counts is the text after the last dot of the last path component. So a dot in a folder name
// has no effect, and a.png.txt is classed by txt.
TEST(MediaKind, ByExtensionInAnyCase) {
  struct Case { const char* path; int kind; };
  const Case cases[] = {
      {"/p/a.bmp", kMediaPicture},      {"/p/a.JpEg", kMediaPicture},
      {"/p/a.jpg", kMediaPicture},      {"/p/a.Png", kMediaPicture},
      {"/p/a.tga", kMediaPicture},      {"/p/a.tif", kMediaPicture},
      {"/p/a.TIFF", kMediaPicture},     {"/p/a.gif", kMediaPicture},
      {"/p/a.ani32", kMediaAnimation},  {"/p/a.LmxAni", kMediaAnimation},
      {"/p/a.AVI", kMediaAnimation},    {"/p/a.txt", kMediaOther},
      {"/p/png", kMediaOther},          {"/p.png/a", kMediaOther},
      {"/p/a.png.txt", kMediaOther},    {"C:\\pic\\a.png", kMediaPicture},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMediaKind(c.path), c.kind) << c.path;
  // The extension is passed without its dot.
  EXPECT_TRUE(IsImageExtension("jpeg"));
  EXPECT_FALSE(IsImageExtension(".png"));
  EXPECT_FALSE(IsImageExtension(""));
}

TEST(ImageSequence, SameKeyAndLengthSortedByCodeUnit) {
  test::TempHome home;
  const QString folder = home.path("frames");
  QStringList expected;
  for (int i = 120; i >= 1; --i) {  // made in reverse, so the order comes from the sort
    const QString name = QString::asprintf("shot%03d.tga", i);
    ASSERT_TRUE(writeFile(folder + "/" + name, "f"));
    expected.prepend(name);
  }
  // Each of these differs from the wanted frames in one respect: the length of the name, the text
  // before the digits, the extension, or the case of a letter.
  for (const char* other : {"shot1000.tga", "shot01.tga", "take001.tga", "shot001.png",
                            "shot001.tga.bak", "Shot121.tga"})
    ASSERT_TRUE(writeFile(folder + "/" + other, "x"));
  // A folder and a FIFO carry names that would fit the sequence, yet only regular files belong in
  // it.
  ASSERT_TRUE(QDir().mkpath(folder + "/shot121.tga"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/shot122.tga").constData(), 0600), 0);

  // The old entry must be gone afterwards, since the list is replaced and not added to.
  QStringList list{"stale"};
  // Starting from frame 7 still yields all frames from 1 to 120. Three digits with leading zeros
  // make the order by code unit the numeric order too.
  FindImageSequence(&list, folder + "/shot007.tga");
  EXPECT_EQ(list, expected);
}

TEST(ImageSequence, ExtensionsMatchInAnyCaseAndShortNamesAreSafe) {
  test::TempHome home;
  const QString folder = home.path("frames");
  for (const char* name : {"a1.TGA", "a2.tga", "a3.Tga", "a4.png", "b.t", "c.t", "1.t"})
    ASSERT_TRUE(writeFile(folder + "/" + name, "f"));
  QStringList list;
  FindImageSequence(&list, folder + "/a2.tga");
  // The names come back spelled as on disk, and only the comparison of extensions ignores case.
  EXPECT_EQ(list, (QStringList{"a1.TGA", "a2.tga", "a3.Tga"}));
  // Names shorter than a dot and three letters: the key is empty.
  FindImageSequence(&list, folder + "/b.t");
  // With an empty key, the names are told apart by length and extension alone, so 1.t joins b.t
  // and c.t.
  EXPECT_EQ(list, (QStringList{"1.t", "b.t", "c.t"}));
  // A folder without a match empties the list, so the three names from the call before do not
  // survive.
  FindImageSequence(&list, "no-folder.tga");
  EXPECT_TRUE(list.isEmpty());
}

// The search goes exactly one level down: the project file directly in the root is not listed.
// Hidden folders are skipped, and so is a folder that merely has the name of a project file.
TEST(ListProjectFiles, SubfoldersHoldingAProjectFile) {
  test::TempHome home;
  const QString root = home.path("Workspaces");
  for (const char* file : {"CGProject 2/project.lmxprj", "CGProject 1/project.lmxprj",
                           "empty/other.txt", ".hidden/project.lmxprj", "project.lmxprj"})
    ASSERT_TRUE(writeFile(root + "/" + file, "p"));
  ASSERT_TRUE(QDir().mkpath(root + "/folder named like it/project.lmxprj"));

  // Results are appended, in contrast to FindImageSequence, so the entry already there stays in
  // front. The found paths are sorted, although CGProject 2 is written first.
  QStringList list{"kept"};
  ListProjectFiles(root, &list);
  EXPECT_EQ(list, (QStringList{"kept", root + "/CGProject 1/project.lmxprj",
                               root + "/CGProject 2/project.lmxprj"}));
}

}  // namespace
}  // namespace orvella
