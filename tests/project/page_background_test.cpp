/*
 * Checks the background picture of a page: its name and enabled flag, the pixels scaled to the
 * page for the editor, and the separate cache used for output frames. The fixture puts a real page
 * manager on top of a fake project and view, and the tests call the background directly or through
 * the page. SetFileName records only a name and a later load makes the pixels, while ImportFile
 * copies, names and loads in one call. Name and pixels have separate lives, so many tests check
 * that a failed load leaves the name alone.
 */
#include "project/page_background.h"

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRgb>

#include "project/page_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Both colours are opaque, so premultiplying does not change them and the same values can be
// expected from editor pixels and output frames.
constexpr uint32_t kLeft = 0xff2040c0;
constexpr uint32_t kRight = 0xffc08020;
// Its alpha 0x12 is lower than its colour bytes, so it is no valid premultiplied pixel. A pixel
// that was never written therefore also fails isPremultiplied().
constexpr uint32_t kUntouched = 0x12345678;

// A picture whose left half and right half have different colours, so a scaled copy shows
// whether it covers the whole target.
bool savePicture(const QString& path, int width, int height, const char* format = "PNG") {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(kLeft);
  for (int y = 0; y < height; ++y)
    for (int x = width / 2; x < width; ++x) image.setPixel(x, y, kRight);
  return image.save(path, format);
}

// Corners and the middle of each half of a width x height buffer.
void expectHalves(const uint32_t* pixels, int width, int height) {
  // A failed ASSERT leaves only this helper. That is enough to avoid reading through a null
  // pointer, but the calling test goes on.
  ASSERT_NE(pixels, nullptr);
  // Rows are packed without padding, so the row length equals the width.
  const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  EXPECT_EQ(at(0, 0), kLeft);
  EXPECT_EQ(at(0, height - 1), kLeft);
  // The samples keep clear of the seam, where scaling may mix the two colours. At a width of 960
  // they lie at x = 0, 240, 720 and 959, with the seam at 480.
  EXPECT_EQ(at(width / 4, height / 2), kLeft);
  EXPECT_EQ(at(width - 1, 0), kRight);
  EXPECT_EQ(at(width - 1, height - 1), kRight);
  EXPECT_EQ(at(3 * width / 4, height / 2), kRight);
}

// Builds an empty page with an empty background, over folders that really exist.
class BackgroundTest : public ::testing::Test {
 protected:
  // project is initialised from home, so home has to be declared before it. Members are destroyed
  // in reverse order, so page goes before the view and project it points to.
  BackgroundTest() : project(home.path("project")) {
    QDir().mkpath(project.dataFolder());
    QDir().mkpath(project.objectFolder());
    QDir().mkpath(home.path("pictures"));
    page = std::make_unique<CPageManager>(&project, &view);
    // The page takes ownership, and the raw pointer kept for direct calls is valid only as long as
    // the page holds this background.
    auto owned = std::make_unique<CPageBackground>(page.get());
    background = owned.get();
    page->setBackground(std::move(owned));
  }

  QString source(const QString& name) const { return home.path("pictures/" + name); }
  QString inObject(const QString& name) const { return project.objectFolder() + "/" + name; }
  QStringList objectFiles() const { return QDir(project.objectFolder()).entryList(QDir::Files); }

  test::TempHome home;
  test::FakeProject project;
  test::FakeView view;  // a 960 x 540 page
  std::unique_ptr<CPageManager> page;
  CPageBackground* background = nullptr;
};

// Without a name, Reload and Rescale have nothing to work on and report false.
TEST_F(BackgroundTest, NewBackgroundIsEmptyAndDisabled) {
  EXPECT_FALSE(background->isEnabled());
  EXPECT_TRUE(background->fileName().isEmpty());
  EXPECT_EQ(background->workPixels(), nullptr);
  EXPECT_FALSE(background->Reload());
  EXPECT_FALSE(background->Rescale());
  EXPECT_TRUE(page->GetBackgroundPath().isEmpty());
}

TEST_F(BackgroundTest, ImportCopiesIntoTheObjectFolderOnceAndScalesToThePage) {
  // The picture is 4:3 and the page 16:9. Since the corners are checked after scaling, the picture
  // must be stretched over the whole page and not fitted with borders.
  ASSERT_TRUE(savePicture(source("sky.png"), 64, 48));
  ASSERT_TRUE(background->ImportFile(source("sky.png")));
  EXPECT_TRUE(background->isEnabled());
  EXPECT_EQ(background->fileName(), "sky.png");
  // width() and height() give the size of the picture itself, workSize() that of the scaled copy.
  EXPECT_EQ(background->width(), 64);
  EXPECT_EQ(background->height(), 48);
  EXPECT_EQ(background->workSize(), QSize(960, 540));
  expectHalves(background->workPixels(), 960, 540);
  EXPECT_EQ(page->GetBackgroundPath(), inObject("sky.png"));

  ASSERT_TRUE(background->ImportFile(source("sky.png")));
  EXPECT_EQ(background->fileName(), "sky.png");
  EXPECT_EQ(objectFiles(), QStringList{"sky.png"}) << "the second import reuses the copy";
}

// Every refused import leaves the page's background as it was, pixels included, and brings
// nothing into the project.
TEST_F(BackgroundTest, RefusedImportsKeepTheOldBackground) {
  ASSERT_TRUE(savePicture(source("old.png"), 32, 32));
  ASSERT_TRUE(background->ImportFile(source("old.png")));
  // The format is passed to save() explicitly, so the file holds real PNG data and its extension
  // is the only ground for refusing it.
  ASSERT_TRUE(savePicture(source("picture.txt"), 8, 8));  // a picture under another extension
  ASSERT_TRUE(test::writeFile(source("junk.png"), "not a picture"));
  ASSERT_TRUE(QDir().mkpath(source("folder.png")));
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"picture.txt", "not an image extension"},
      {"junk.png", "does not decode"},
      {"absent.png", "missing"},
      {"folder.png", "a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(background->ImportFile(source(c.name)));
    EXPECT_TRUE(background->isEnabled());
    EXPECT_EQ(background->fileName(), "old.png");
    EXPECT_EQ(background->workSize(), QSize(960, 540));
    // junk.png passes the extension check and fails only on decoding, so this also shows that no
    // copy of it stays in the project.
    EXPECT_EQ(objectFiles(), QStringList{"old.png"});
  }
}

// A regular file takes the place of the Object folder, so the copy fails whatever rights the test
// runs with. Changed permission bits would not stop a run as root.
TEST_F(BackgroundTest, ImportFailsWhenTheCopyCannotBeMade) {
  ASSERT_TRUE(savePicture(source("sky.png"), 8, 8));
  ASSERT_TRUE(QDir(project.objectFolder()).removeRecursively());
  ASSERT_TRUE(test::writeFile(project.objectFolder(), "a file where the folder belongs"));
  EXPECT_FALSE(background->ImportFile(source("sky.png")));
  EXPECT_FALSE(background->isEnabled());
  EXPECT_TRUE(background->fileName().isEmpty());
}

// A picture that cannot be found keeps its name and flag, so the next save does not lose it; the
// page draws nothing meanwhile, and a later load picks the file up again.
TEST_F(BackgroundTest, MissingPictureDrawsNothingAndKeepsItsName) {
  // Naming a picture does not require the file to exist; only the load finds out.
  ASSERT_TRUE(background->SetFileName("later.png"));
  EXPECT_TRUE(background->isEnabled());
  page->PrepareObjects(false);
  EXPECT_TRUE(background->isMissing());
  EXPECT_EQ(background->workPixels(), nullptr);
  EXPECT_EQ(background->fileName(), "later.png");
  EXPECT_TRUE(background->isEnabled());
  page->Render();  // drawing a page whose background is missing is harmless

  ASSERT_TRUE(savePicture(inObject("later.png"), 16, 16));
  // A new layout tries the load again, which clears the missing state without the name being set a
  // second time.
  page->RefreshLayout();
  EXPECT_FALSE(background->isMissing());
  expectHalves(background->workPixels(), 960, 540);
}

TEST_F(BackgroundTest, UndecodablePictureCountsAsMissing) {
  // The bytes start like a PNG signature and then break off. P is not a hex digit, so the escape
  // ends after 89.
  ASSERT_TRUE(test::writeFile(inObject("broken.png"), "\x89PNG but no more"));
  ASSERT_TRUE(background->SetFileName("broken.png"));
  EXPECT_FALSE(background->Load());
  EXPECT_TRUE(background->isMissing());
  EXPECT_EQ(background->workPixels(), nullptr);
}

TEST_F(BackgroundTest, ZoomChangeRescalesTheHeldPictureToTheNewPageSize) {
  ASSERT_TRUE(savePicture(inObject("wide.png"), 640, 480));
  ASSERT_TRUE(background->SetFileName("wide.png"));
  page->PrepareObjects(false);
  ASSERT_EQ(background->workSize(), QSize(960, 540));

  ASSERT_TRUE(QFile::remove(inObject("wide.png")));  // the held picture is rescaled, not re-read
  // The order matters: the view gets its new size, the page takes it over, and only then does the
  // zoom change rescale to it.
  view.rect = {0, 0, 1920, 1080};
  page->TakeViewRect();
  page->OnZoomChanged();
  EXPECT_EQ(background->workSize(), QSize(1920, 1080));
  expectHalves(background->workPixels(), 1920, 1080);

  page->Unprepare();  // the pixels go; the next load reads the file again
  EXPECT_EQ(background->workPixels(), nullptr);
  // The file was removed above and the held picture is gone as well, so there is nothing left to
  // scale from.
  EXPECT_FALSE(background->Reload());
  EXPECT_TRUE(background->isMissing());
}

// Rescaling is not a pure pixel operation: on a disabled background it also clears the name. The
// second call covers the state where the name is already empty.
TEST_F(BackgroundTest, RescaleOfADisabledBackgroundDropsItsName) {
  ASSERT_TRUE(savePicture(inObject("a.png"), 8, 8));
  ASSERT_TRUE(background->SetFileName("a.png"));
  background->setEnabled(false);
  EXPECT_FALSE(background->Rescale());
  EXPECT_TRUE(background->fileName().isEmpty());
  EXPECT_FALSE(background->Rescale());
  EXPECT_FALSE(background->isEnabled());
}

TEST_F(BackgroundTest, ReloadFileTriesAnotherPictureKeepingNameAndFlag) {
  ASSERT_TRUE(savePicture(inObject("first.png"), 8, 8));
  ASSERT_TRUE(savePicture(inObject("second.png"), 20, 10));
  ASSERT_TRUE(background->SetFileName("first.png"));
  ASSERT_TRUE(background->Load());

  // The failed attempt must not cost the picture already shown, so its width of 8 and its pixels
  // stay.
  EXPECT_FALSE(background->ReloadFile("absent.png"));
  EXPECT_EQ(background->width(), 8);
  EXPECT_NE(background->workPixels(), nullptr);

  // The new picture is shown while the name still says first.png. A later load by name would
  // therefore bring the first picture back.
  EXPECT_TRUE(background->ReloadFile("second.png"));
  EXPECT_EQ(background->width(), 20);
  EXPECT_EQ(background->fileName(), "first.png");
  EXPECT_TRUE(background->isEnabled());
  expectHalves(background->workPixels(), 960, 540);
}

// Names come from page records and the clipboard: only a bare name is joined to the Object
// folder.
TEST_F(BackgroundTest, NamesThatAreNotBareAreRefused) {
  // This picture really exists, so the absolute path to it is refused for its form and not for a
  // missing file.
  ASSERT_TRUE(savePicture(home.path("project/outside.png"), 8, 8));
  ASSERT_TRUE(savePicture(inObject("kept.png"), 8, 8));
  ASSERT_TRUE(background->SetFileName("kept.png"));
  // Both kinds of slash are refused, as are the two dot names and the empty name. Each refusal
  // leaves the earlier name in place.
  for (const QString& name : {QString("../outside.png"), QString("..\\outside.png"),
                              QString("sub/kept.png"), home.path("project/outside.png"),
                              QString(".."), QString("."), QString("")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(background->SetFileName(name));
    EXPECT_FALSE(background->ReloadFile(name));
    EXPECT_EQ(background->fileName(), "kept.png");
  }
}

TEST_F(BackgroundTest, RenderAtFillsTheOutputFromACacheMadeOnce) {
  ASSERT_TRUE(savePicture(inObject("sd.png"), 640, 480));
  ASSERT_TRUE(background->SetFileName("sd.png"));
  std::vector<uint32_t> frame(1920 * 1080, kUntouched);
  // No load comes before this: RenderAt reads the file by itself and keeps its scaled copy apart
  // from the editor's pixels.
  ASSERT_TRUE(background->RenderAt(frame.data(), 1920, 1080));
  expectHalves(frame.data(), 1920, 1080);
  EXPECT_EQ(background->workPixels(), nullptr) << "the editor's pixels are not touched";

  // Later frames copy the cached picture: the file is not read again.
  ASSERT_TRUE(QFile::remove(inObject("sd.png")));
  // The frame is filled again so that the checks below prove the second call wrote it, and do not
  // see the result of the first.
  std::fill(frame.begin(), frame.end(), kUntouched);
  ASSERT_TRUE(background->RenderAt(frame.data(), 1920, 1080));
  expectHalves(frame.data(), 1920, 1080);

  // Another size prepares again, and a picture that is gone draws nothing.
  std::vector<uint32_t> small(720 * 576, kUntouched);
  // The cache fits 1920 x 1080 only. For 720 x 576 the file would be needed again, so the call
  // fails without writing to the buffer.
  EXPECT_FALSE(background->RenderAt(small.data(), 720, 576));
  EXPECT_EQ(small.front(), kUntouched);
  EXPECT_EQ(small.back(), kUntouched);
}

TEST_F(BackgroundTest, RenderAtFollowsANewName) {
  ASSERT_TRUE(savePicture(inObject("a.png"), 8, 8));
  QImage plain(8, 8, QImage::Format_ARGB32);
  plain.fill(0xff00ff00);
  ASSERT_TRUE(plain.save(inObject("b.png")));
  ASSERT_TRUE(background->SetFileName("a.png"));
  std::vector<uint32_t> frame(64 * 36);
  // Prepares the cache ahead of the first frame, at the size the frames will have.
  ASSERT_TRUE(background->PrepareOutput(64, 36));
  ASSERT_TRUE(background->RenderAt(frame.data(), 64, 36));
  // The output size stays at 64 x 36, so only the new name can tell RenderAt that its cache is out
  // of date.
  ASSERT_TRUE(background->SetFileName("b.png"));
  ASSERT_TRUE(background->RenderAt(frame.data(), 64, 36));
  // The plain green is opaque, so it arrives unchanged by premultiplying.
  EXPECT_EQ(frame[0], 0xff00ff00u);

  background->Clear();
  std::fill(frame.begin(), frame.end(), kUntouched);
  // Clear also puts an end to the cached output; otherwise this call would still draw b.png.
  EXPECT_FALSE(background->RenderAt(frame.data(), 64, 36));
  EXPECT_EQ(frame[0], kUntouched);
  EXPECT_FALSE(background->isEnabled());
  EXPECT_TRUE(background->fileName().isEmpty());
}

// The page's own calls: import by path (insert background), name then load (the slides of a
// presentation import, already in the Object folder).
TEST_F(BackgroundTest, PageSetsAndLoadsItsBackground) {
  ASSERT_TRUE(savePicture(source("sky.png"), 64, 48));
  ASSERT_TRUE(page->SetBackgroundFile(source("sky.png")));
  EXPECT_EQ(page->GetBackgroundPath(), inObject("sky.png"));
  // A refused file leaves the page with the background it had.
  EXPECT_FALSE(page->SetBackgroundFile(source("notes.txt")));
  EXPECT_EQ(page->GetBackgroundPath(), inObject("sky.png"));

  ASSERT_TRUE(savePicture(inObject("slide1.BMP"), 64, 48, "BMP"));
  // Setting a name drops the pixels of the picture before it, so sky.png is not shown under the
  // name of the slide.
  ASSERT_TRUE(page->SetBackgroundName("slide1.BMP"));
  EXPECT_EQ(background->workPixels(), nullptr) << "loaded only when asked";
  ASSERT_TRUE(page->LoadBackground());
  expectHalves(background->workPixels(), 960, 540);
  EXPECT_FALSE(page->SetBackgroundName("../slide1.BMP"));
  EXPECT_EQ(background->fileName(), "slide1.BMP");

  // The name is accepted before the file exists, and only loading it reports the failure.
  ASSERT_TRUE(page->SetBackgroundName("slide2.BMP"));  // not written yet
  EXPECT_FALSE(page->LoadBackground());

  // A page may have no background at all. Its calls then return false and do not reach for one.
  page->setBackground(nullptr);
  EXPECT_FALSE(page->SetBackgroundFile(source("sky.png")));
  EXPECT_FALSE(page->SetBackgroundName("sky.png"));
  EXPECT_FALSE(page->LoadBackground());
}

// A premultiplied pixel never has a colour byte above its alpha.
bool isPremultiplied(uint32_t pixel) {
  // For example, 0x80ff4020 fails because its red byte ff exceeds the alpha 80, while the
  // premultiplied form 0x80802010 passes.
  const uint32_t a = pixel >> 24;
  return ((pixel >> 16) & 0xff) <= a && ((pixel >> 8) & 0xff) <= a && (pixel & 0xff) <= a;
}

TEST_F(BackgroundTest, OutputIsPremultipliedWhileTheEditorKeepsStraightAlpha) {
  // Half-transparent orange beside fully transparent white: straight pixels copied as they are
  // would brighten the frame where they are composited, and white would leak into the blend.
  constexpr uint32_t kHalfOrange = 0x80ff4020;
  // Format_ARGB32 holds straight alpha, so the colour bytes are stored as given, even where they
  // exceed the alpha.
  QImage image(8, 4, QImage::Format_ARGB32);
  image.fill(kHalfOrange);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) image.setPixel(x, y, 0x00ffffff);
  ASSERT_TRUE(image.save(inObject("glass.png")));
  ASSERT_TRUE(background->SetFileName("glass.png"));

  std::vector<uint32_t> frame(32 * 16, kUntouched);
  ASSERT_TRUE(background->RenderAt(frame.data(), 32, 16));
  EXPECT_EQ(frame[0], qPremultiply(kHalfOrange));
  // Row 8, column 4 lies in the orange left half of the 32 x 16 frame; column 28 of the same row
  // lies in the transparent right half, where the white must have become zero.
  EXPECT_EQ(frame[8 * 32 + 4], qPremultiply(kHalfOrange));
  EXPECT_EQ(frame[8 * 32 + 28], 0u);
  // Runs over the whole frame, so the blended pixels along the seam are checked as well.
  for (size_t i = 0; i < frame.size(); ++i)
    ASSERT_TRUE(isPremultiplied(frame[i])) << "pixel " << i << " " << std::hex << frame[i];

  ASSERT_TRUE(background->Load());
  ASSERT_NE(background->workPixels(), nullptr);
  // Loading the same file for the editor gives the straight value, so the conversion belongs to
  // the output path alone.
  EXPECT_EQ(background->workPixels()[0], kHalfOrange);
}

// Binding the page's objects resets what was loaded from the file. Name and flag stay, because the
// next load needs them to find the picture again.
TEST_F(BackgroundTest, ResetForgetsSizeAndPixelsButNotTheName) {
  ASSERT_TRUE(savePicture(inObject("a.png"), 8, 6));
  ASSERT_TRUE(background->SetFileName("a.png"));
  ASSERT_TRUE(background->Load());
  page->BindObjects();
  EXPECT_EQ(background->width(), 0);
  EXPECT_EQ(background->height(), 0);
  EXPECT_EQ(background->workPixels(), nullptr);
  EXPECT_EQ(background->fileName(), "a.png");
  EXPECT_TRUE(background->isEnabled());
}

}  // namespace
}  // namespace orvella
