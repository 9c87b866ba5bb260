/*
 * Tests how a project file and the working copy beside it are settled: restoring on open,
 * committing, setting aside and discarding. The fixture saves the same page twice, first to the
 * project file and then, with one more object, to the copy, and keeps the bytes of both. Tests
 * stage damaged or interrupted states by rewriting the files from those bytes, then compare bytes
 * to tell which version each file holds.
 */
#include "project/working_copy.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/files.h"
#include "tests/project/record_fakes.h"

namespace orvella {
namespace {

using test::addRecordObject;
using test::readFile;
using test::recordClasses;
using test::RecordsTest;

constexpr QSize kHD{1920, 1080};

// A project file holding one page and a working copy holding two.
class WorkingCopyTest : public RecordsTest {
 protected:
  // The second object is added between the two saves, so the project file holds one object and the
  // copy two. EXPECT is used because gtest's ASSERT macros return from the function, which a
  // constructor does not allow.
  WorkingCopyTest() {
    addRecordObject(*page, kObjectShape, "old", {1});
    std::vector<CPageManager*> one{page.get()};
    EXPECT_TRUE(saveProjectFile(file, kHD, one));
    oldBytes = readFile(file);
    addRecordObject(*page, kObjectText, "new", {2});
    std::vector<CPageManager*> both{page.get()};
    EXPECT_TRUE(saveWorkingCopy(file, kHD, both));
    newBytes = readFile(copy);
  }

  const QString file = home.path("project/project.lmxprj");
  const QString copy = file + ".backup";
  std::unique_ptr<CPageManager> page = newPage();
  QByteArray oldBytes;
  QByteArray newBytes;
};

TEST_F(WorkingCopyTest, PathsAreBesideTheProjectFile) {
  EXPECT_EQ(workingCopyPath("/p/project.lmxprj"), "/p/project.lmxprj.backup");
  EXPECT_EQ(rejectedCopyPath("/p/project.lmxprj"), "/p/project.lmxprj.backup.damaged");
  EXPECT_NE(oldBytes, newBytes);
}

TEST_F(WorkingCopyTest, RestoreTakesACopyThatLoadsAndLeavesOneThatDoesNot) {
  EXPECT_EQ(restoreWorkingCopy(file, nullptr, recordClasses()), Recovery::Restored);
  EXPECT_EQ(readFile(file), newBytes);
  EXPECT_FALSE(QFile::exists(copy));
  // The first restore consumed the copy, so a repeat finds nothing and leaves the project file as
  // it is.
  EXPECT_EQ(restoreWorkingCopy(file, nullptr, recordClasses()), Recovery::None);
  EXPECT_EQ(readFile(file), newBytes);

  // A copy cut short by a crash mid-save.
  ASSERT_TRUE(writeFileAtomically(file, oldBytes));
  // One missing byte at the end is enough for the copy to be rejected.
  ASSERT_TRUE(writeFileAtomically(copy, newBytes.chopped(1)));
  EXPECT_EQ(restoreWorkingCopy(file, nullptr, recordClasses()), Recovery::Rejected);
  EXPECT_EQ(readFile(file), oldBytes);
  EXPECT_EQ(readFile(copy), newBytes.chopped(1));  // left for the operator to decide
  EXPECT_FALSE(QFile::exists(rejectedCopyPath(file)));
  EXPECT_TRUE(setAsideWorkingCopy(file));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(readFile(rejectedCopyPath(file)), newBytes.chopped(1));
}

TEST_F(WorkingCopyTest, LoneWorkingCopyBecomesTheProjectFile) {
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_EQ(restoreWorkingCopy(file, nullptr, recordClasses()), Recovery::Restored);
  EXPECT_EQ(readFile(file), newBytes);
}

TEST_F(WorkingCopyTest, CommitReplacesOnlyWithACopyThatLoads) {
  ASSERT_TRUE(writeFileAtomically(copy, newBytes.first(200)));
  QString error;
  EXPECT_FALSE(commitWorkingCopy(file, &error, recordClasses()));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(file), oldBytes);
  EXPECT_EQ(readFile(copy), newBytes.first(200));

  ASSERT_TRUE(writeFileAtomically(copy, newBytes));
  EXPECT_TRUE(commitWorkingCopy(file, nullptr, recordClasses()));
  EXPECT_EQ(readFile(file), newBytes);
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(commitWorkingCopy(file, nullptr, recordClasses()));  // nothing left to commit
  EXPECT_EQ(readFile(file), newBytes);
}

// The step at which stopAt answers false, which makes the commit fail there; every other step goes
// on.
ReplaceStep g_stopAt = ReplaceStep::Written;
bool stopAt(ReplaceStep step, const QString&) { return step != g_stopAt; }

TEST_F(WorkingCopyTest, CommitStoppedAtAnyStepLeavesOldOrNewAndTheNextOpenSettlesIt) {
  for (ReplaceStep step : {ReplaceStep::Written, ReplaceStep::Synced, ReplaceStep::Closed,
                           ReplaceStep::Renamed, ReplaceStep::FolderSynced}) {
    // Both files are rewritten each round, because the restore ending the previous round removed
    // the copy and left the new bytes in the project file.
    ASSERT_TRUE(writeFileAtomically(file, oldBytes));
    ASSERT_TRUE(writeFileAtomically(copy, newBytes));
    g_stopAt = step;
    setReplaceHook(&stopAt);
    EXPECT_FALSE(commitWorkingCopy(file, nullptr, recordClasses()));
    // Cleared before the restore below, which has to run to its end.
    setReplaceHook(nullptr);
    const QByteArray now = readFile(file);
    EXPECT_TRUE(now == oldBytes || now == newBytes) << static_cast<int>(step);
    // The copy stays until the project file holds it; the next open puts it in place.
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(restoreWorkingCopy(file, nullptr, recordClasses()), Recovery::Restored);
    EXPECT_EQ(readFile(file), newBytes);
  }
}

TEST_F(WorkingCopyTest, DiscardRemovesTheCopyOnly) {
  EXPECT_TRUE(discardWorkingCopy(file));
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(readFile(file), oldBytes);
  // Discarding with no copy left still succeeds, unlike a commit, which returns false then.
  EXPECT_TRUE(discardWorkingCopy(file));
}

}  // namespace
}  // namespace orvella
