/*
 * Checks the text rules for splitting paths and extensions, the standard folders derived from a
 * set of roots, and the making of folders on disk. The roots are shared state: SetFolderRoots
 * stores them and the getters, which take no argument, read them, so each test that uses the
 * getters sets its own first. The path helpers are tested on text alone.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/temp_home.h"

namespace orvella {
namespace {

TEST(PathHelpers, SplitOnBothSeparators) {
  struct Case { const char* path; const char* fileName; const char* folder; };
  const Case cases[] = {
      {"C:\\A\\B\\", "B", "C:\\A\\"},
      {"C:\\A\\B", "B", "C:\\A\\"},
      {"B", "", "B"},
      {"/home/u/Orvella-HD Projects/Workspaces/", "Workspaces", "/home/u/Orvella-HD Projects/"},
      {"/a/b//", "b", "/a/"},
      {"/x", "x", "/"},
      {"/", "", "/"},
      {"", "", ""},
      {"rel/dir\\file.png", "file.png", "rel/dir\\"},
  };
  // Trailing separators are dropped before the split, and the folder keeps its closing one:
  // "/a/b//" gives "b" and "/a/". Text without a separator counts wholly as folder, so "B" has an
  // empty file name.
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(GetFolderPath(c.path), c.folder) << c.path;
  }
}

TEST(PathHelpers, Extensions) {
  struct Case { const char* path; const char* without; const char* ext; };
  const Case cases[] = {
      {"C:\\pic\\a.png", "C:\\pic\\a", "png"},
      {"a.tar.gz", "a.tar", "gz"},
      {".hidden", ".hidden", "hidden"},
      {"/a.b/file", "/a.b/file", ""},
      {"/a.b/.rc", "/a.b/.rc", "rc"},
      {"noext", "noext", ""},
      {"dot.", "dot", ""},
  };
  // The two functions differ on a name that starts with its only dot: ".hidden" has the extension
  // "hidden", yet removal leaves it whole. Dots in folder names don't count.
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveExtension(c.path), c.without) << c.path;
    EXPECT_EQ(GetExtension(c.path), c.ext) << c.path;
  }
}

TEST(Folders, FollowXdgVariables) {
  test::TempHome home;
  SetFolderRoots(folderRootsFromEnvironment());
  EXPECT_EQ(GetSharedDataFolder(), home.dataHome() + "/Halvik/");
  EXPECT_EQ(GetSettingsFolder(), home.configHome() + "/Halvik/Orvella-HD/");
  EXPECT_EQ(GetProjectsRoot(), home.root() + "/Documents/Orvella-HD Projects/");
  EXPECT_TRUE(GetProgramFolder().endsWith('/'));
  EXPECT_TRUE(QFileInfo(GetProgramFolder()).isDir());
}

TEST(Folders, ExplicitRootsWin) {
  // The order is program, data, settings, documents; the getters add the closing slash and the
  // subfolders.
  FolderRoots r{"/opt/orv", "/d", "/c", "/docs"};
  SetFolderRoots(r);
  EXPECT_EQ(GetProgramFolder(), "/opt/orv/");
  EXPECT_EQ(GetSharedDataFolder(), "/d/Halvik/");
  EXPECT_EQ(GetSettingsFolder(), "/c/Halvik/Orvella-HD/");
  EXPECT_EQ(GetProjectsRoot(), "/docs/Orvella-HD Projects/");
}

TEST(Folders, BaseFoldersAreMadeWithParentsAndFilesInTheWayFail) {
  test::TempHome home;
  EXPECT_TRUE(makeBaseFolder(home.path("a/b/c")));
  EXPECT_TRUE(QFileInfo(home.path("a/b/c")).isDir());
  EXPECT_TRUE(makeBaseFolder(home.path("a/b/c")));  // again: already there
  ASSERT_TRUE(test::writeFile(home.path("file"), "x"));
  EXPECT_FALSE(makeBaseFolder(home.path("file/sub")));
  EXPECT_FALSE(makeFolder(home.path("file")));
  EXPECT_FALSE(makeFolder(home.path("missing/child")));  // one level only
}

// A refused name gives an empty result. Backslashes count as separators here too, although Linux
// allows them in file names.
TEST(Folders, BareNamesOnly) {
  EXPECT_EQ(joinBareName("/p/Object", "a.png"), "/p/Object/a.png");
  EXPECT_EQ(joinBareName("/p/Object/", "a.png"), "/p/Object/a.png");
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd"})
    EXPECT_TRUE(joinBareName("/p/Object", bad).isEmpty()) << bad;
}

}  // namespace
}  // namespace orvella
