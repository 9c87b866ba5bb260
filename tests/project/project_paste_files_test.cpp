/*
 * Pastes a list of URLs and checks that local image files become picture objects while remote ones
 * are left out. The URL filter is tested alone first, then through kCmdPaste on a rig of two pages
 * that reads from an in-memory clipboard. The fixture saves a real PNG, because the paste has to
 * find a picture on disk.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "objects/picture_object.h"
#include "project/page_clipboard.h"
#include "tests/project/project_fakes.h"

namespace orvella {
namespace {

std::unique_ptr<QMimeData> urlList(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

TEST(LocalFilePaths, OnlyFilesOfThisMachine) {
  const auto data = urlList({QUrl("file:///tmp/a.png"), QUrl("http://example.com/b.png"),
                             QUrl("file://otherhost/c.png"), QUrl("ftp://example.com/d.png"),
                             QUrl("file://localhost/tmp/e.png"), QUrl("smb://host/f.png")});
  EXPECT_EQ(localFilePaths(*data), (std::vector<QString>{"/tmp/a.png", "/tmp/e.png"}));
  EXPECT_TRUE(localFilePaths(QMimeData()).empty());
}

class PasteFilesTest : public ::testing::Test {
 protected:
  PasteFilesTest() : rig(2) {
    rig.project.setClipboard(&clipboard);
    picture = rig.home.path("in/picture.png");
    // QImage::save creates no folders, so this one must exist first.
    QDir().mkpath(rig.home.path("in"));
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(0xFF3366CC);
    EXPECT_TRUE(image.save(picture));
  }

  test::ProjectRig rig;
  MemoryClipboard clipboard;
  QString picture;
};

TEST_F(PasteFilesTest, EverySelectedPageGetsAPictureOfEachLocalFile) {
  // Page 1 joins the current page 0, giving the paste two targets.
  rig.project.ExecuteCommand(int32_t{1}, kCmdAddToMultiSelection);
  // The remote URL and the missing file add nothing, yet the command still returns 1 for the one
  // good picture.
  clipboard.setMimeData(urlList({QUrl::fromLocalFile(picture), QUrl("http://example.com/x.png"),
                                 QUrl::fromLocalFile(rig.home.path("in/missing.png"))}));

  EXPECT_EQ(rig.project.ExecuteCommand(CommandValue{}, kCmdPaste), 1);

  for (int32_t i = 0; i < 2; ++i) {
    const CPageManager& page = *rig.project.GetPage(i);
    ASSERT_EQ(page.objects().size(), 1u) << "page " << i;
    EXPECT_EQ(page.objects().front()->GetType(), kObjectPicture);
    EXPECT_TRUE(page.IsModified());
  }
  EXPECT_EQ(rig.project.GetPage(0)->selection().size(), 1u) << "selected on the current page";
  EXPECT_TRUE(rig.project.CanUndo());
  EXPECT_TRUE(rig.project.IsModified());
}

TEST_F(PasteFilesTest, RemoteUrlsPasteNothing) {
  clipboard.setMimeData(urlList({QUrl("http://example.com/x.png"), QUrl("file://far/y.png")}));
  EXPECT_EQ(rig.project.ExecuteCommand(CommandValue{}, kCmdPaste), 0);
  EXPECT_TRUE(rig.project.GetPage(0)->objects().empty());
  // A paste that adds nothing must leave no undo step.
  EXPECT_FALSE(rig.project.CanUndo());
}

}  // namespace
}  // namespace orvella
