/*
 * Runs copy, move, rename and delete on real files in a temporary home and then looks at what is
 * on disk. Most tests fill a CShellFileOperation in a fixed sequence, operation and flags first,
 * then sources and destinations, and Execute it through run(), which gathers the return value and
 * the three out values. Others go through ShellCopyFiles, which renames on collision. The failure
 * cases expect an errno value as the result and check that sources, existing files and link
 * targets are untouched and that no partial copy stays behind.
 */
#include "platform/shell_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "tests/support/temp_home.h"

namespace {

using orvella::test::readFile;
using orvella::test::TempHome;
using orvella::test::writeFile;
using Op = CShellFileOperation;

// Hidden and system entries are included so that a leftover of any sort, even a broken link, shows
// up. Sorting by name lets callers compare whole lists.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot, QDir::Name);
}

bool isLink(const QString& path) {
  // lstat examines the link itself. stat would follow it and report the target's type, so the
  // check could never be true.
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A small project-like folder: files at two levels, one of them over a megabyte, a link to a
// file outside and a link to a folder outside.
void makeTree(const TempHome& home) {
  ASSERT_TRUE(writeFile(home.path("src/project.lmxprj"), "project"));
  // 3 << 20 is 3145728 bytes, large enough for several progress reports within one file.
  ASSERT_TRUE(writeFile(home.path("src/Data/1.bmp"), QByteArray(3 << 20, 'x')));
  ASSERT_TRUE(writeFile(home.path("src/Object/a.png"), "png"));
  ASSERT_TRUE(writeFile(home.path("outside/secret.txt"), "secret"));
  // The relative target is resolved from src/Object, so two steps up lead to the temporary home.
  // The second link is absolute, which covers both forms.
  ASSERT_EQ(::symlink("../../outside/secret.txt",
                      QFile::encodeName(home.path("src/Object/link.txt")).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(home.path("outside")).constData(),
                      QFile::encodeName(home.path("src/Data/out")).constData()), 0);
}

struct Outcome {
  bool ok;
  bool started;
  int result;
  bool aborted;
};

Outcome run(Op& op) {
  // Zeroed first, so the fields have defined values even where Execute leaves an out value
  // unwritten.
  Outcome o{};
  o.ok = op.Execute(&o.started, &o.result, &o.aborted);
  return o;
}

// One source, and a destination unless it is empty.
Outcome runOne(int32_t operation, const QString& source, const QString& destination = {}) {
  Op op;
  op.SetOperation(operation, 0);
  op.AddSource(source);
  if (!destination.isEmpty()) op.AddDestination(destination);
  return run(op);
}

TEST(ShellFiles, CountsOfSourcesAndDestinationsAreChecked) {
  struct Case {
    const char* name;
    int32_t operation;
    int sources;
    int destinations;
    bool runs;
  };
  // Copy and move accept either one destination for all sources or one for each source. Rename
  // needs equal counts, so 2 to 1 is refused although copy allows it. Delete needs a source but no
  // destination.
  const Case cases[] = {
      {"copy 2 into 1", Op::kCopy, 2, 1, true},
      {"copy 2 to 2", Op::kCopy, 2, 2, true},
      {"copy 2 to 3", Op::kCopy, 2, 3, false},
      {"copy without destination", Op::kCopy, 1, 0, false},
      {"copy without source", Op::kCopy, 0, 1, false},
      {"move 2 into 1", Op::kMove, 2, 1, true},
      {"rename 1 to 1", Op::kRename, 1, 1, true},
      {"rename 2 to 1", Op::kRename, 2, 1, false},
      {"delete without destination", Op::kDelete, 2, 0, true},
      {"delete without source", Op::kDelete, 0, 0, false},
      {"unknown operation", 5, 1, 1, false},
      {"operation not set", 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    Op op;
    // Zero stands for "never set": SetOperation is skipped, so Execute meets a freshly built
    // object.
    if (c.operation != 0) op.SetOperation(c.operation, 0);
    for (int i = 0; i < c.sources; ++i) {
      const QString path = home.path(QStringLiteral("s%1.txt").arg(i));
      ASSERT_TRUE(writeFile(path, "data"));
      op.AddSource(path);
    }
    // A single copy or move destination is named like a folder; otherwise each destination gets
    // its own file name, d0.txt, d1.txt and so on.
    for (int i = 0; i < c.destinations; ++i)
      op.AddDestination(c.destinations == 1 && c.operation != Op::kRename
                            ? home.path("into")
                            : home.path(QStringLiteral("d%1.txt").arg(i)));
    // Listed after the sources are written, so any difference later comes from the operation
    // itself.
    const QStringList before = entries(home.root());
    const Outcome o = run(op);
    EXPECT_EQ(o.ok, c.runs);
    EXPECT_EQ(o.started, c.runs);
    if (!c.runs) {
      EXPECT_EQ(o.result, EINVAL);
      EXPECT_EQ(entries(home.root()), before);
    }
  }
}

TEST(ShellFiles, TwoSourcesGoIntoOneDestination) {
  TempHome home;
  ASSERT_TRUE(writeFile(home.path("a.txt"), "a"));
  ASSERT_TRUE(writeFile(home.path("b.txt"), "b"));
  Op op;
  op.SetOperation(Op::kCopy, 0);
  op.AddSource(home.path("a.txt"));
  op.AddSource(home.path("b.txt"));
  // This folder does not exist yet; the copy has to create it.
  op.AddDestination(home.path("into"));
  ASSERT_TRUE(run(op).ok);
  EXPECT_EQ(entries(home.path("into")), QStringList({"a.txt", "b.txt"}));
  EXPECT_EQ(readFile(home.path("into/b.txt")), "b");
}

TEST(ShellFiles, FolderCopyKeepsLinksAsLinks) {
  TempHome home;
  makeTree(home);
  std::vector<std::pair<int64_t, int64_t>> calls;
  // The destination does not exist, so the source folder becomes "copy" itself and not "copy/src".
  // The trailing slash on the source makes no difference to that.
  ASSERT_TRUE(ShellCopyFiles(home.path("src/"), home.path("copy"), [&](int64_t done, int64_t total) {
    calls.emplace_back(done, total);
    return true;
  }));
  EXPECT_EQ(readFile(home.path("copy/project.lmxprj")), "project");
  EXPECT_EQ(readFile(home.path("copy/Data/1.bmp")).size(), 3 << 20);
  EXPECT_EQ(readFile(home.path("copy/Object/a.png")), "png");
  // The links are copied as links: nothing of what they point to is read or copied.
  EXPECT_TRUE(isLink(home.path("copy/Object/link.txt")));
  EXPECT_TRUE(isLink(home.path("copy/Data/out")));
  // symLinkTarget gives an absolute path. The relative link still resolves to the same file
  // because "copy" lies at the same depth as "src".
  EXPECT_EQ(QFileInfo(home.path("copy/Object/link.txt")).symLinkTarget(),
            QFileInfo(home.path("src/Object/link.txt")).symLinkTarget());
  EXPECT_EQ(entries(home.path("outside")), QStringList({"secret.txt"}));
  // Progress counts the regular files only and ends complete.
  const int64_t total = 3 * 1024 * 1024 + 7 + 3;
  ASSERT_FALSE(calls.empty());
  // The total is 3145728 bytes for the bitmap, 7 for "project" and 3 for "png", so 3145738. The
  // first report comes before any byte is counted.
  EXPECT_EQ(calls.front(), std::make_pair(int64_t{0}, total));
  EXPECT_EQ(calls.back(), std::make_pair(total, total));
  EXPECT_GE(calls.size(), 5u);  // the big file reports each megabyte
}

TEST(ShellFiles, CancelLeavesNoCopy) {
  // The callback agrees to the first cancelAt calls and refuses the next: 0 stops at the very
  // first report, 3 lets three pass and stops at the fourth.
  for (int cancelAt : {0, 1, 3}) {
    SCOPED_TRACE(cancelAt);
    TempHome home;
    makeTree(home);
    int calls = 0;
    Op op;
    op.SetOperation(Op::kCopy, Op::kRenameOnCollision);
    op.AddSource(home.path("src"));
    op.AddDestination(home.path("copy"));
    op.SetProgress([&](int64_t, int64_t) { return calls++ < cancelAt; });
    const Outcome o = run(op);
    EXPECT_FALSE(o.ok);
    // A cancelled operation still counts as started, even when the first report is refused; only a
    // rejected request leaves this false.
    EXPECT_TRUE(o.started);
    EXPECT_TRUE(o.aborted);
    EXPECT_EQ(o.result, ECANCELED);
    EXPECT_FALSE(QFileInfo::exists(home.path("copy")));
    EXPECT_EQ(readFile(home.path("src/Data/1.bmp")).size(), 3 << 20);
  }
  TempHome home;
  makeTree(home);
  EXPECT_FALSE(ShellCopyFiles(home.path("src"), home.path("copy"), [](int64_t, int64_t) { return false; }));
  EXPECT_FALSE(QFileInfo::exists(home.path("copy")));
}

TEST(ShellFiles, FailedCopyRemovesWhatItMade) {
  TempHome home;
  makeTree(home);
  Op op;
  op.SetOperation(Op::kCopy, 0);
  op.AddSource(home.path("src"));
  // The first source is good and the second does not exist, so the failure must also take away
  // whatever was made for the first.
  op.AddSource(home.path("missing"));
  op.AddDestination(home.path("into"));
  const Outcome o = run(op);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.result, ENOENT);
  EXPECT_FALSE(op.error().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(home.path("into")));
}

TEST(ShellFiles, RenameOnCollision) {
  TempHome home;
  ASSERT_TRUE(writeFile(home.path("a.txt"), "new"));
  ASSERT_TRUE(writeFile(home.path("into/a.txt"), "old"));
  ASSERT_TRUE(writeFile(home.path("src/x"), "x"));
  ASSERT_TRUE(QDir().mkpath(home.path("into/src")));
  // Each round finds more names taken. The file becomes "a (2).txt" and then "a (3).txt", with the
  // number before the extension; the folder gets it at the end.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ShellCopyFiles(home.path("a.txt"), home.path("into")));
    ASSERT_TRUE(ShellCopyFiles(home.path("src"), home.path("into")));
  }
  EXPECT_EQ(entries(home.path("into")),
            QStringList({"a (2).txt", "a (3).txt", "a.txt", "src", "src (2)", "src (3)"}));
  EXPECT_EQ(readFile(home.path("into/a.txt")), "old");
  EXPECT_EQ(readFile(home.path("into/a (3).txt")), "new");
  EXPECT_EQ(readFile(home.path("into/src (2)/x")), "x");
  // The existing folder stays empty: a folder of the same name is not merged into.
  EXPECT_TRUE(entries(home.path("into/src")).isEmpty());

  // Without the flag a taken name is a failure, and nothing is overwritten.
  for (int32_t operation : {Op::kCopy, Op::kMove, Op::kRename}) {
    SCOPED_TRACE(operation);
    // The destination names the taken file itself, not its folder, so there is no free name to
    // fall into.
    const Outcome o = runOne(operation, home.path("a.txt"), home.path("into/a.txt"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.result, EEXIST);
    EXPECT_EQ(readFile(home.path("into/a.txt")), "old");
    EXPECT_EQ(readFile(home.path("a.txt")), "new");
  }
}

TEST(ShellFiles, MoveRenameAndDelete) {
  TempHome home;
  makeTree(home);
  ASSERT_TRUE(runOne(Op::kMove, home.path("src"), home.path("moved")).ok);
  EXPECT_FALSE(QFileInfo::exists(home.path("src")));
  EXPECT_EQ(readFile(home.path("moved/Object/a.png")), "png");

  ASSERT_TRUE(
      runOne(Op::kRename, home.path("moved/project.lmxprj"), home.path("moved/renamed.lmxprj")).ok);
  EXPECT_EQ(readFile(home.path("moved/renamed.lmxprj")), "project");

  // Deleting a folder removes its links, never what they point to.
  ASSERT_TRUE(runOne(Op::kDelete, home.path("moved")).ok);
  EXPECT_FALSE(QFileInfo::exists(home.path("moved")));
  EXPECT_EQ(readFile(home.path("outside/secret.txt")), "secret");
  // The folder is already gone, so deleting it again is an error and not a silent success.
  EXPECT_EQ(runOne(Op::kDelete, home.path("moved")).result, ENOENT);
}

TEST(ShellFiles, FolderIsNotCopiedIntoItself) {
  TempHome home;
  ASSERT_TRUE(writeFile(home.path("src/a.txt"), "a"));
  for (int32_t operation : {Op::kCopy, Op::kMove}) {
    // The destination lies inside the source, where a copy would meet its own output. The refusal
    // comes before "inner" is created.
    const Outcome o = runOne(operation, home.path("src"), home.path("src/inner"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.result, EINVAL);
    EXPECT_EQ(entries(home.path("src")), QStringList({"a.txt"}));
  }
}

TEST(ShellFiles, DestinationUnderAFileFails) {
  TempHome home;
  ASSERT_TRUE(writeFile(home.path("src/a.txt"), "a"));
  ASSERT_TRUE(writeFile(home.path("file"), "f"));
  // A regular file stands where a parent folder is needed. It must not be replaced to make room.
  EXPECT_FALSE(ShellCopyFiles(home.path("src"), home.path("file/copy")));
  EXPECT_EQ(readFile(home.path("file")), "f");
}

}  // namespace
