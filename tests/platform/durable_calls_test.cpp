/*
 * Checks that putting a new file in place refuses a name that is already taken, leaves the
 * existing bytes alone and cleans up after itself. The first test drives the two low-level renames
 * directly through one function pointer type. The second goes through the writers that take
 * contents or a source file, and looks at the folder afterwards.
 */
#include "platform/durable_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "platform/files.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::readFile;
using test::writeFile;

// Thumbnails, copied pictures, clip art and style pictures are written only where no file is:
// a name that is taken keeps its bytes, on file systems with the no-replace rename and without.
TEST(NoReplaceWrite, ATakenNameKeepsItsBytesThroughEitherRoad) {
  struct Road { const char* name; int (*call)(const QString&, const QString&); };
  const Road roads[] = {{"renameat2", renameNoReplace}, {"link", linkNoReplace}};
  for (const Road& road : roads) {
    // A new home for each road, because a successful move uses up the source and fills the free
    // name.
    test::TempHome home;
    const QString fresh = home.path("fresh"), taken = home.path("taken"), free = home.path("free");
    ASSERT_TRUE(writeFile(fresh, "new bytes"));
    ASSERT_TRUE(writeFile(taken, "old bytes"));
    // Cleared so that EEXIST below can only come from this call.
    errno = 0;
    EXPECT_EQ(road.call(fresh, taken), -1) << road.name;
    EXPECT_EQ(errno, EEXIST) << road.name;
    EXPECT_EQ(readFile(taken), "old bytes") << road.name;
    EXPECT_EQ(readFile(fresh), "new bytes") << road.name << ": the new file is left for its writer to drop";

    // The refused call left the source in place, so the same file can now be moved to a free name.
    EXPECT_EQ(road.call(fresh, free), 0) << road.name;
    EXPECT_EQ(readFile(free), "new bytes") << road.name;
    EXPECT_FALSE(QFile::exists(fresh)) << road.name << ": a move, not a copy";
  }
}

TEST(NoReplaceWrite, WritersRefuseATakenNameAndLeaveNoTemporary) {
  test::TempHome home;
  const QString dir = home.path("d");
  ASSERT_TRUE(writeFile(dir + "/thumb.bmp", "old"));
  ASSERT_TRUE(writeFile(home.path("source.bmp"), "copied"));
  QString error;
  EXPECT_FALSE(writeNewFile(dir + "/thumb.bmp", "written", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(copyToNewFile(home.path("source.bmp"), dir + "/thumb.bmp", &error));
  EXPECT_EQ(readFile(dir + "/thumb.bmp"), "old");
  // Hidden files are listed too, so a dot-named temporary would show up; the copy's source lies
  // outside this folder.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"thumb.bmp"});
  EXPECT_TRUE(writeNewFile(dir + "/other.bmp", "written", &error)) << error.toStdString();
  EXPECT_EQ(readFile(dir + "/other.bmp"), "written");
}

}  // namespace
}  // namespace orvella
