/*
 * Checks whole-file writing, existence tests and capped reading against a real file system in a
 * temporary home. The write tests compare contents, permission bits and the folder's listing
 * before and after success and failure, so a damaged target or a leftover temporary is noticed.
 * The read tests make sure that a refusal reports an error and leaves the caller's buffer as it
 * was.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::readFile;
using test::writeFile;

// Lists hidden entries as well, and system ones, which on Unix include broken links and FIFOs, so
// a stray temporary can't escape the comparison. Sorting by name lets callers compare with a fixed
// list.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray local(const QString& path) { return QFile::encodeName(path); }

TEST(WriteFileAtomically, CreatesAndReplacesKeepingTheMode) {
  test::TempHome home;
  const QString dir = home.path("d");
  // The folder has to exist first, since the atomic write doesn't create missing folders; the
  // "folder missing" case below relies on that.
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString file = dir + "/a.ini";
  QString error;
  ASSERT_TRUE(writeFileAtomically(file, "first", &error)) << error.toStdString();
  EXPECT_EQ(readFile(file), "first");
  // A mode set by hand between the two writes: the replacement must take over 0640 from the old
  // file rather than get a default of its own.
  ASSERT_EQ(::chmod(local(file).constData(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(file, "second", &error)) << error.toStdString();
  EXPECT_EQ(readFile(file), "second");
  struct stat st;
  ASSERT_EQ(::stat(local(file).constData(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(writeFileAtomically(file, "", &error));
  EXPECT_EQ(readFile(file), "");
  EXPECT_EQ(entries(dir), QStringList{"a.ini"});  // no temporary file left behind
}

TEST(WriteFileAtomically, FailureLeavesTheOldFileAndNoTemporary) {
  test::TempHome home;
  const QString dir = home.path("d");
  ASSERT_TRUE(writeFile(dir + "/old.ini", "old"));
  ASSERT_TRUE(writeFile(dir + "/folder/inside", "x"));
  ASSERT_TRUE(writeFile(home.path("plain"), "p"));
  struct Case { const char* name; QString path; };
  const Case cases[] = {
      {"folder is a regular file", home.path("plain/a.ini")},
      {"folder missing", home.path("none/a.ini")},
      {"target is a folder", dir + "/folder"},
      {"name ends in a separator", dir + "/old.ini/"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message left by one case can't satisfy the check of the
    // next.
    QString error;
    EXPECT_FALSE(writeFileAtomically(c.path, "new", &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
  EXPECT_EQ(readFile(home.path("plain")), "p");
  EXPECT_EQ(readFile(dir + "/folder/inside"), "x");
  EXPECT_EQ(readFile(dir + "/old.ini"), "old");
  EXPECT_EQ(entries(dir), (QStringList{"folder", "old.ini"}));
}

TEST(WriteFileAtomically, WriteFailingHalfwayLeavesTheOldFile) {
  test::TempHome home;
  const QString dir = home.path("d");
  const QString file = dir + "/a.ini";
  ASSERT_TRUE(writeFile(file, "old"));
  // A file-size limit makes write() fail with EFBIG part of the way through, as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process; with the signal ignored, write() returns an
  // error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, which lets an unprivileged
  // process raise the soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  // 65536 bytes against a limit of 4096, so the write can't complete. The result is kept and
  // checked only after the limit and handler are restored, because both apply to the whole
  // process.
  const bool ok = writeFileAtomically(file, QByteArray(64 * 1024, 'n'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(entries(dir), QStringList{"a.ini"});
}

TEST(FileExists, SeesTheExactNameWithoutFollowingIt) {
  test::TempHome home;
  ASSERT_TRUE(writeFile(home.path("f"), "x"));
  ASSERT_TRUE(QDir().mkpath(home.path("dir")));
  // The target doesn't exist, so a check that followed the link would report the entry as missing.
  ASSERT_EQ(::symlink("nowhere", local(home.path("dangling")).constData()), 0);
  ASSERT_EQ(::symlink("/", local(home.path("out")).constData()), 0);
  struct Case { QString path; bool exists; };
  const Case cases[] = {
      {home.path("f"), true},
      {home.path("dir"), true},
      {home.path("dir/"), true},
      {home.path("dir\\"), true},
      {home.path("dir//"), true},
      {home.path("f/"), true},  // the separator is dropped, not taken to ask for a folder
      {home.path("missing"), false},
      {home.path("f/x"), false},
      {home.path("F"), false},
      {home.path("dangling"), true},  // the link itself is the entry
      {home.path("dangling/"), true},
      {home.path("out"), true},
      {"/", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST(ReadWholeFile, ReadsRegularFilesUpToTheCap) {
  test::TempHome home;
  const QString file = home.path("f");
  ASSERT_TRUE(writeFile(file, "12345"));
  ASSERT_TRUE(writeFile(home.path("empty"), ""));
  // Old contents show that reading an empty file succeeds and clears the buffer rather than
  // leaving it alone.
  QByteArray out = "stale";
  ASSERT_TRUE(readWholeFile(home.path("empty"), &out, 5));
  EXPECT_EQ(out, "");
  // The cap is inclusive: five bytes pass with a cap of 5, while a cap of 4 is refused outright
  // instead of returning the first four bytes.
  ASSERT_TRUE(readWholeFile(file, &out, 5));
  EXPECT_EQ(out, "12345");
  out = "kept";
  QString error;
  EXPECT_FALSE(readWholeFile(file, &out, 4, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(out, "kept");
}

TEST(ReadWholeFile, RefusesWhatIsNotARegularFile) {
  test::TempHome home;
  // A FIFO nobody writes to: opening it for reading without O_NONBLOCK would hang the test.
  const QString fifo = home.path("fifo");
  ASSERT_EQ(::mkfifo(local(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(home.path("dir")));
  // The device files open and read without error, so success in opening isn't enough to accept a
  // path; /dev/zero would also never reach an end.
  for (const QString& path : {fifo, home.path("dir"), QString("/dev/null"), QString("/dev/zero"),
                              home.path("missing")}) {
    QByteArray out = "kept";
    QString error;
    EXPECT_FALSE(readWholeFile(path, &out, 1024, &error)) << path.toStdString();
    EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    EXPECT_EQ(out, "kept") << path.toStdString();
  }
}

}  // namespace
}  // namespace orvella
