/*
 * Checks that creating a project fills an existing folder with a project file and two subfolders,
 * and that a missing folder is refused without creating it.
 */
#include "project/project_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "tests/support/temp_home.h"

namespace {

TEST(CreateProjectFiles, WritesTheEmptyHeaderInA4096ByteFile) {
  orvella::test::TempHome home;
  const QString folder = home.path("Proj");
  ASSERT_TRUE(QDir().mkpath(folder));
  QString path = folder;
  ASSERT_TRUE(CreateProjectFiles(&path, 1920, 1080));
  // The path goes in as the folder and comes back as the project file; after a failure it keeps
  // its old value.
  EXPECT_EQ(path, folder + "/project.lmxprj");
  EXPECT_TRUE(QFileInfo(folder + "/Data").isDir());
  EXPECT_TRUE(QFileInfo(folder + "/Object").isDir());

  const QByteArray bytes = orvella::test::readFile(path);
  ASSERT_EQ(bytes.size(), 4096);
  // 1.3f, two record-header words, page count 0, empty Unicode string, 1920, 1080.
  const QByteArray header = QByteArray::fromHex(
      "6666a63f" "00000000" "00000000" "00000000" "fffeff00" "80070000" "38040000");
  EXPECT_EQ(bytes.left(header.size()).toHex(), header.toHex());
  // The fields take 28 bytes, so the other 4068 have to be zero.
  EXPECT_EQ(bytes.mid(header.size()), QByteArray(4096 - header.size(), '\0'));
}

TEST(CreateProjectFiles, FailsWithoutTheFolderAndMakesNothing) {
  orvella::test::TempHome home;
  QString path = home.path("missing");
  EXPECT_FALSE(CreateProjectFiles(&path, 640, 480));
  EXPECT_EQ(path, home.path("missing"));
  EXPECT_FALSE(QFileInfo::exists(home.path("missing")));
}

}  // namespace
