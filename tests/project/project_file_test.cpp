/*
 * Checks the byte layout of a project file, what the reader accepts, and how a save replaces the
 * file on disk. The first tests build pages in memory, write them to a byte array and read them
 * back, comparing bytes at fixed offsets: a header that fills the first 128 bytes, then the page
 * list. The tests under the disk heading save into a temporary home folder and read the result
 * with the loader. The failure test makes a chosen step of the replacement fail through a
 * process-wide hook, which has to be removed before the next ordinary write.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/files.h"
#include "project/page_thumbnail.h"
#include "project/project_files.h"
#include "tests/project/record_fakes.h"

namespace orvella {
namespace {

using test::addRecordObject;
using test::archiveString;
using test::hex;
using test::le32;
using test::recordAt;
using test::recordClasses;
using test::RecordsTest;

constexpr QSize kHD{1920, 1080};

QByteArray projectBytes(std::span<CPageManager* const> pages, QSize frame = kHD) {
  QByteArray bytes;
  EXPECT_TRUE(writeProjectBytes(frame, pages, &bytes));
  return bytes;
}

// Without out the pages are read into a local and dropped, so tests that only ask whether the
// bytes are accepted need no contents of their own.
bool reads(QByteArrayView bytes, ProjectFileContents* out = nullptr) {
  ProjectFileContents contents;
  return readProjectBytes(bytes, out ? out : &contents, nullptr, recordClasses());
}

// Writes the page with an archive of its own, so its class and object indexes start afresh. That
// equals the page's bytes in a file only when it is the first entry of the list.
QByteArray taggedPage(const CPageManager& page) {
  ArchiveWriter w;
  w.writeObject(&page);
  return w.take();
}

// Two pages of one object class each, the first with a thumbnail name.
class TwoPages : public ::testing::Test {
 protected:
  TwoPages() {
    first.setThumbnailName("20240102030405006.page");
    addRecordObject(first, kObjectShape, "one", {1});
    addRecordObject(second, kObjectShape, "two", {2});
    second.setPageType(kPageRoll);
  }
  CPageManager first;
  CPageManager second;
  std::vector<CPageManager*> pages{&first, &second};
};

TEST(ProjectFile, EmptyProjectIsTheHeaderAndAnEmptyList) {
  QByteArray expected = hex("6666A63F 00000000 00000000") + le32(0) + hex("FFFEFF00") +
                        le32(1920) + le32(1080);
  // The fields take 12 + 4 + 4 + 8 = 28 bytes; zeros fill the rest up to 128, where the two-byte
  // page count of the list stands.
  expected.resize(128, '\0');
  expected += hex("0000");
  EXPECT_EQ(projectBytes({}).toHex(' '), expected.toHex(' '));

  ProjectFileContents read;
  ASSERT_TRUE(reads(expected, &read));
  EXPECT_EQ(read.pageCount, 0u);
  EXPECT_EQ(read.frameWidth, 1920);
  EXPECT_EQ(read.frameHeight, 1080);
  EXPECT_TRUE(read.pages.empty());
}

TEST_F(RecordsTest, NewProjectFileReadsAsAnEmptyProject) {
  QString path = home.path("fresh");
  QDir().mkpath(path);
  ASSERT_TRUE(CreateProjectFiles(&path, 640, 480));
  ProjectFileContents read;
  // The path now names the project file, not the folder. That file is longer than its header and
  // empty list, so the reader has to accept the zeros that follow.
  ASSERT_TRUE(loadProjectFile(path, &read, nullptr, recordClasses()));
  EXPECT_EQ(read.frameWidth, 640);
  EXPECT_TRUE(read.pages.empty());
}

TEST_F(TwoPages, PageListStartsAt128WithIndexesSharedAcrossTheFile) {
  const QByteArray bytes = projectBytes(pages);
  EXPECT_EQ(bytes.mid(12, 4), le32(2));
  // The name has 22 characters: 4 bytes of string prefix and 22 * 2 of UTF-16 make 48, so the
  // frame size starts at 16 + 48 = 64.
  EXPECT_EQ(bytes.mid(16, 48), archiveString("20240102030405006.page"));
  EXPECT_EQ(bytes.mid(64, 8), le32(1920) + le32(1080));
  EXPECT_EQ(bytes.mid(72, 56), QByteArray(56, '\0'));
  EXPECT_EQ(bytes.mid(128, 20), hex("0200 FFFF 0000 0C00") + QByteArray("CPageManager"));
  // The first page is stored as it would be alone; the second names class 1 (the pages) and its
  // object class 3 (the page itself took index 2).
  const qsizetype secondAt = 130 + taggedPage(first).size();
  EXPECT_EQ(bytes.mid(secondAt, 2), hex("0180"));
  EXPECT_EQ(bytes.count("CLMXObjectShape"), 1);
  EXPECT_NE(bytes.indexOf(hex("0100 0380"), secondAt), -1);

  ProjectFileContents read;
  ASSERT_TRUE(reads(bytes, &read));
  ASSERT_EQ(read.pages.size(), 2u);
  EXPECT_EQ(read.pageCount, 2u);
  EXPECT_EQ(recordAt(*read.pages[1], 0).name, "two");
  EXPECT_EQ(projectBytes(pagePointers(read.pages)), bytes);
}

TEST(ProjectFile, OnlyTheTwoProjectFrameSizesRead) {
  const struct {
    QSize frame;
    bool reads;
    int32_t format;
    QSize thumbnail;
  } cases[] = {
      {{640, 480}, true, kFormatSD, {300, 225}},
      {{1920, 1080}, true, kFormatHD, {300, 170}},
      {{1280, 720}, false, 0, {}},
      {{1920, 0}, false, 0, {}},
      {{640, 1080}, false, 0, {}},
      {{0, 0}, false, 0, {}},
      {{-1920, 1080}, false, 0, {}},
  };
  for (const auto& c : cases) {
    const auto format = projectFormatFor(c.frame.width(), c.frame.height());
    EXPECT_EQ(format.has_value(), c.reads) << c.frame.width() << "x" << c.frame.height();
    // The writer takes any of these sizes, since projectBytes expects success; it is the reader
    // that refuses a size without a format.
    EXPECT_EQ(reads(projectBytes({}, c.frame)), c.reads);
    if (!format) continue;
    EXPECT_EQ(format->formatIndex, c.format);
    EXPECT_EQ(format->thumbnailSize, c.thumbnail);
  }
}

TEST(ProjectFile, HeaderMustEndByThePageList) {
  CPageManager page;
  std::vector<CPageManager*> pages{&page};
  page.setThumbnailName(QString(kMaxThumbnailNameLength, u't'));
  const QByteArray longest = projectBytes(pages);
  // With the longest name the header ends exactly at the list: 16 + 4 + 2 * 50 = 120, and the 8
  // bytes of frame size reach 128.
  EXPECT_EQ(longest.mid(120, 8), le32(1920) + le32(1080));
  EXPECT_TRUE(reads(longest));

  page.setThumbnailName(QString(kMaxThumbnailNameLength + 1, u't'));
  QByteArray out = "untouched";
  // One more character moves the end to 130, so the write is refused and out keeps what it held.
  EXPECT_FALSE(writeProjectBytes(kHD, pages, &out));
  EXPECT_EQ(out, "untouched");

  // A file whose name runs on to byte 130 would have its frame size inside the page list.
  QByteArray tooLong = hex("6666A63F 00000000 00000000") + le32(0) + hex("FFFEFF33") +
                       QByteArray(102, 't') + le32(1920) + le32(1080) + hex("0000");
  EXPECT_FALSE(reads(tooLong));
}

TEST_F(TwoPages, HeaderWordsAreSkippedWhateverTheyHold) {
  QByteArray bytes = projectBytes(pages);
  bytes[0] = 0x11;
  bytes[4] = 0x22;
  bytes[8] = 1;  // the extension flag
  bytes[100] = 0x33;  // the unused part
  ProjectFileContents read;
  ASSERT_TRUE(reads(bytes, &read));
  EXPECT_EQ(read.pages.size(), 2u);
}

TEST_F(TwoPages, EveryTruncationFails) {
  const QByteArray bytes = projectBytes(pages);
  // The loop stops one byte short of the full length, so the complete file is not tried. Cuts
  // inside the header, between pages and inside an object are all covered.
  for (qsizetype n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(reads(bytes.first(n))) << "cut at " << n;
}

TEST_F(TwoPages, PageListHoldsPagesOnly) {
  const QByteArray good = projectBytes(pages);
  ArchiveWriter objectList;
  objectList.writeObjectList(first.objects());
  QByteArray objectInList = good.first(128) + objectList.data();
  // A third entry that names the first page again.
  QByteArray pageTwice = good;
  pageTwice.replace(128, 2, hex("0300"));
  pageTwice += hex("0200");
  EXPECT_FALSE(reads(objectInList));
  EXPECT_FALSE(reads(pageTwice));
}

// Files on disk ---------------------------------------------------------------------------------

ReplaceStep g_failAt = ReplaceStep::Written;
// The hook is a plain function, so the step to fail at reaches it through g_failAt. False stops
// the replacement at that step; other steps go on.
bool failAtStep(ReplaceStep step, const QString&) { return step != g_failAt; }

class ReplaceHookScope {
 public:
  explicit ReplaceHookScope(ReplaceStep step) {
    g_failAt = step;
    setReplaceHook(&failAtStep);
  }
  // Clears the hook rather than restoring an earlier one, so scopes must not be nested.
  ~ReplaceHookScope() { setReplaceHook(nullptr); }
};

TEST_F(RecordsTest, SaveWritesTheFileThenTheThumbnailsOfChangedPages) {
  std::unique_ptr<CPageManager> changed = newPage();
  std::unique_ptr<CPageManager> unchanged = newPage();
  addRecordObject(*changed, kObjectText, "t", {5});
  std::fill_n(changed->thumbnailPixels(), 300 * 170 * 4, uint8_t{0x5A});
  changed->SetModified(true);
  std::vector<CPageManager*> pages{changed.get(), unchanged.get()};
  const QString path = home.path("project/project.lmxprj");

  ASSERT_TRUE(saveProjectFile(path, kHD, pages));
  EXPECT_FALSE(changed->IsModified());
  EXPECT_EQ(LoadPageThumbnail(project.dataFolder(), changed->thumbnailName(), 170)[7], 0x5A);
  ProjectFileContents read;
  ASSERT_TRUE(loadProjectFile(path, &read, nullptr, recordClasses()));
  ASSERT_EQ(read.pages.size(), 2u);
  EXPECT_EQ(read.pages[0]->thumbnailName(), changed->thumbnailName());
  EXPECT_EQ(recordAt(*read.pages[0], 0).payload, std::vector<uint8_t>{5});

  // A failed load leaves the contents from the earlier load in place.
  EXPECT_FALSE(loadProjectFile(home.path("project/none.lmxprj"), &read, nullptr, recordClasses()));
  EXPECT_EQ(read.pages.size(), 2u);
}

TEST_F(RecordsTest, SaveThatFailsAtAnyStepKeepsAFileThatLoads) {
  const QString path = home.path("project/project.lmxprj");
  std::unique_ptr<CPageManager> page = newPage();
  std::vector<CPageManager*> pages{page.get()};
  ASSERT_TRUE(saveProjectFile(path, kHD, pages));
  const QByteArray old = test::readFile(path);
  addRecordObject(*page, kObjectShape, "new", {7});
  QByteArray fresh;
  ASSERT_TRUE(writeProjectBytes(kHD, pages, &fresh));

  const struct {
    ReplaceStep step;
    bool replaced;
  } steps[] = {{ReplaceStep::Written, false},
               {ReplaceStep::Synced, false},
               {ReplaceStep::Closed, false},
               {ReplaceStep::Renamed, true},
               {ReplaceStep::FolderSynced, true}};
  for (const auto& s : steps) {
    ASSERT_TRUE(writeFileAtomically(path, old));
    page->SetModified(true);
    {
      const ReplaceHookScope hook(s.step);
      EXPECT_FALSE(saveProjectFile(path, kHD, pages));
    }
    // The page stays modified even when the new bytes are already in place, so a later save still
    // treats it as unsaved.
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(test::readFile(path), s.replaced ? fresh : old) << static_cast<int>(s.step);
    // Temporary names start with a dot, so without QDir::Hidden the list would be empty even with
    // a file left over.
    EXPECT_EQ(QDir(home.path("project")).entryList({".orvella-tmp-*"}, QDir::Hidden | QDir::Files),
              QStringList());
  }
}

}  // namespace
}  // namespace orvella
