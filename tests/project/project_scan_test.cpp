/*
 * Builds small project folders on disk, scans their parent folder and checks which projects are
 * listed, with what page count, preview and dates. makeProject writes the project file and the
 * first page's thumbnail, and scan runs CollectProjectThumbs over the result. The last tests cover
 * formatProjectDate, which gives the text of the dates in that list.
 */
#include "project/project_scan.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <thread>

#include <QDir>
#include <QRegularExpression>

#include "platform/files.h"
#include "platform/strings.h"
#include "project/page_thumbnail.h"
#include "project/project_file.h"
#include "tests/project/record_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::hex;
using test::le32;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

class ProjectScanTest : public ::testing::Test {
 protected:
  // A project folder under the scanned folder; with pages, the first has a thumbnail whose top
  // half (the file's last rows) is red and bottom half green.
  QString makeProject(const QString& name, QSize frame, int pages) {
    const QString folder = home.path("scan/" + name);
    QDir().mkpath(folder + "/Data");
    std::vector<std::unique_ptr<CPageManager>> owned;
    for (int i = 0; i < pages; ++i) owned.push_back(std::make_unique<CPageManager>());
    // A project without pages gets no thumbnail file, which the scan must cope with.
    if (pages > 0) {
      QString thumb;
      EXPECT_TRUE(NewPageThumbnail(folder + "/Data", &thumb, 300, 170));
      // The buffer holds the bottom row first: the first 300 * 85 = 25500 pixels are green and end
      // up as the lower half of the picture.
      std::vector<uint32_t> pixels(300 * 170);
      std::fill(pixels.begin(), pixels.begin() + 300 * 85, kGreen);
      std::fill(pixels.begin() + 300 * 85, pixels.end(), kRed);
      std::vector<uint8_t> bytes(pixels.size() * 4);
      std::memcpy(bytes.data(), pixels.data(), bytes.size());
      EXPECT_TRUE(RewritePageThumbnail(folder + "/Data", thumb, bytes, 300, 170));
      // The page refers to its thumbnail by name only, so the name must be set before the project
      // bytes are written below.
      owned[0]->setThumbnailName(thumb);
    }
    QByteArray file;
    EXPECT_TRUE(writeProjectBytes(frame, pagePointers(owned), &file));
    const QString path = folder + "/project.lmxprj";
    EXPECT_TRUE(writeFileAtomically(path, file));
    return path;
  }

  // With the default isOpen no project counts as open.
  std::vector<stPrjThumb> scan(bool preview, const ProjectOpenTest& isOpen = {}) {
    std::vector<stPrjThumb> list;
    CollectProjectThumbs(home.path("scan"), &list, preview, isOpen);
    return list;
  }

  test::TempHome home;
};

TEST_F(ProjectScanTest, ListsClosedHDProjectsOnly) {
  const QString hd = makeProject("a-hd", {1920, 1080}, 3);
  makeProject("b-sd", {640, 480}, 1);
  const QString open = makeProject("c-open", {1920, 1080}, 1);
  const QString empty = makeProject("d-empty", {1920, 1080}, 0);
  // A project of an older version.
  const QString old = home.path("scan/e-old/project.lmxprj");
  QDir().mkpath(home.path("scan/e-old"));
  ASSERT_TRUE(writeFileAtomically(old, hex("9A99993F 00000000 00000000") + le32(0) +
                                           hex("FFFEFF00") + le32(1920) + le32(1080)));

  // The predicate gets the path of the project file, not of its folder. Of the five projects it
  // drops c-open; b-sd goes for its frame size and e-old for its version, although its frame is
  // 1920 by 1080.
  const std::vector<stPrjThumb> list =
      scan(true, [&](const QString& file) { return file == open; });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, hd);
  EXPECT_EQ(list[0].pageCount, 3);
  EXPECT_NE(list[0].thumbnail, nullptr);
  // A project with no pages is still listed, with a count of 0 and no preview even though previews
  // were asked for.
  EXPECT_EQ(list[1].path, empty);
  EXPECT_EQ(list[1].pageCount, 0);
  EXPECT_EQ(list[1].thumbnail, nullptr);
  EXPECT_FALSE(list[0].created.isEmpty());
  EXPECT_TRUE(list[0].modified.contains(QRegularExpression(
      "^\\d{4}-\\d\\d-\\d\\d (AM|PM) (0[1-9]|1[0-2]):[0-5]\\d$")));
}

TEST_F(ProjectScanTest, PreviewIsTheFirstPageUprightOverTheHatchInABlackFrame) {
  makeProject("a", {1920, 1080}, 1);
  const std::vector<stPrjThumb> list = scan(true);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_NE(list[0].thumbnail, nullptr);
  // The preview is 160 pixels wide, stored row by row from the top. A 300 by 170 thumbnail fitted
  // to that width takes about 90 of the 120 rows, so rows 20 and 100 hit the picture, and rows 5
  // and 110 the hatch above and below it.
  auto at = [&](int x, int y) { return list[0].thumbnail[size_t(y) * 160 + size_t(x)]; };
  EXPECT_EQ(at(0, 0), 0xFF000000u);
  EXPECT_EQ(at(159, 119), 0xFF000000u);
  // Red on top proves that the rows, stored bottom first, were turned over.
  EXPECT_EQ(at(80, 20), kRed);
  EXPECT_EQ(at(80, 100), kGreen);
  for (int y : {5, 110}) {
    // Either hatch colour will do, so the test does not depend on where the pattern starts.
    const uint32_t hatch = at(80, y);
    EXPECT_TRUE(hatch == 0xFF808080u || hatch == 0xFF0000FFu) << std::hex << hatch;
  }

  EXPECT_EQ(scan(false)[0].thumbnail, nullptr);
  // This removes the thumbnail but not the project file one level up, so the project stays listed
  // without a preview.
  QDir(home.path("scan/a/Data")).removeRecursively();
  const std::vector<stPrjThumb> without = scan(true);
  ASSERT_EQ(without.size(), 1u);
  EXPECT_EQ(without[0].thumbnail, nullptr);
}

// Every save replaces the project file: the creation shown stays the project folder's birth,
// while the last write moves on.
TEST_F(ProjectScanTest, ASaveMovesTheLastWriteButNotTheCreation) {
  const QString path = makeProject("a-hd", {1920, 1080}, 1);
  struct statx folder;
  ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(home.path("scan/a-hd")).constData(), 0, STATX_BTIME, &folder), 0);
  // The mask tells whether the file system filled in the birth time; without that bit the field
  // means nothing.
  if (!(folder.stx_mask & STATX_BTIME)) GTEST_SKIP() << "this file system keeps no birth times";
  const time_t born = folder.stx_btime.tv_sec;
  // The stamps count seconds: the save comes in a later one.
  while (std::time(nullptr) <= born) std::this_thread::yield();
  // The same bytes go back, but in a new file. A creation time taken from the file itself would
  // now be later than born and fail below.
  ASSERT_TRUE(writeFileAtomically(path, test::readFile(path)));

  const std::vector<stPrjThumb> list = scan(false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].createdTime, born);
  EXPECT_GT(list[0].modifiedTime, born);
  struct tm local;
  ASSERT_NE(localtime_r(&born, &local), nullptr);
  // struct tm counts years from 1900 and months from 0, hence the two additions.
  EXPECT_EQ(list[0].created, formatProjectDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                               local.tm_hour, local.tm_min));
}

TEST(ProjectDate, UsesTwelveHourClockWithAMAndPM) {
  // Hour 0 reads as 12 AM and hour 12 as 12 PM; from 13 on, 12 is taken off and the hour keeps two
  // digits, so 13:30 gives 01:30.
  EXPECT_EQ(formatProjectDate(2024, 1, 2, 0, 5), "2024-01-02 AM 12:05");
  EXPECT_EQ(formatProjectDate(2024, 1, 2, 11, 59), "2024-01-02 AM 11:59");
  EXPECT_EQ(formatProjectDate(2024, 1, 2, 12, 0), "2024-01-02 PM 12:00");
  EXPECT_EQ(formatProjectDate(2024, 12, 31, 13, 30), "2024-12-31 PM 01:30");
}

// The half of the day reads in the interface language.
TEST(ProjectDate, NamesTheHalfOfTheDayInTheInterfaceLanguage) {
  const struct {
    uint16_t language;
    const char* morning;
    const char* afternoon;
  } cases[] = {
      {kLanguageKorean, "2024-01-02 오전 09:05", "2024-01-02 오후 12:00"},
      {kLanguageChinese, "2024-01-02 上午 09:05", "2024-01-02 下午 12:00"},
  };
  for (const auto& c : cases) {
    installUiLanguage(c.language);
    EXPECT_EQ(formatProjectDate(2024, 1, 2, 9, 5).toStdString(), c.morning);
    EXPECT_EQ(formatProjectDate(2024, 1, 2, 12, 0).toStdString(), c.afternoon);
  }
  // The language outlives the test that installs it, so English is put back for the tests that
  // expect AM and PM.
  installUiLanguage(kLanguageEnglish);
  EXPECT_EQ(formatProjectDate(2024, 1, 2, 12, 0), "2024-01-02 PM 12:00");
}

}  // namespace
}  // namespace orvella
