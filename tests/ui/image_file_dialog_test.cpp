/*
 * Checks how pictures are scaled and drawn for a file dialog's preview, and what the dialog's
 * layer choice and a cancelled run leave behind. The placement arithmetic is tested alone, then
 * rendered pixels from files in a temporary home, then the dialog itself. build() returns a
 * QFileDialog that the caller owns, while the CImageFileDialog object gives access to the extra
 * buttons and the preview label.
 */
#include "ui/image_file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "render/tga_file.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// The picture is scaled by the smaller of the two side ratios and centred in the rest: 400 x 100
// in 200 x 200 takes 0.5, which gives 200 x 50 with (200 - 50) / 2 = 75 rows above. 50 x 50 in 200
// x 100 takes 2, so small pictures grow. A zero side gives an empty rectangle.
TEST(ImagePreview, FitsBySmallerRatioAndCentres) {
  const struct {
    QSize image, area;
    QRect placed;
  } cases[] = {
      {{400, 100}, {200, 200}, {0, 75, 200, 50}},
      {{100, 400}, {200, 200}, {75, 0, 50, 200}},
      {{50, 50}, {200, 100}, {50, 0, 100, 100}},
      // Sizes truncate: 300 x 200 in 200 x 200 is 200 x 133.33.
      {{300, 200}, {200, 200}, {0, 33, 200, 133}},
      {{0, 10}, {200, 200}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(imagePreviewRect(c.image, c.area), c.placed) << c.image.width() << "x" << c.image.height();
}

TEST(ImagePreview, DrawsTgaThroughOurReaderOverACheckerboardAndNonImagesWhite) {
  test::TempHome home;
  std::vector<uint32_t> red(400 * 100, 0xFFFF0000);
  const QString tga = home.path("wide.tga");
  ASSERT_TRUE(WriteTgaFile(tga, red.data(), 400, 100));
  const QImage preview = renderImagePreview(tga, {200, 200});
  ASSERT_EQ(preview.size(), QSize(200, 200));
  EXPECT_EQ(preview.pixel(100, 100), 0xFFFF0000u);
  // The picture covers rows 75 to 124, so row 76 is just inside its top edge.
  EXPECT_EQ(preview.pixel(100, 76), 0xFFFF0000u);
  // Above the picture the checkerboard shows: two different cells 5 pixels apart.
  EXPECT_NE(preview.pixel(2, 2), preview.pixel(7, 2));
  EXPECT_NE(preview.pixel(2, 2), 0xFFFF0000u);

  ASSERT_TRUE(test::writeFile(home.path("notes.txt"), "not a picture"));
  // A text file, an absent file and a folder must each give a white picture, not a null image.
  for (const QString& path : {home.path("notes.txt"), home.path("missing.png"), home.root()}) {
    const QImage blank = renderImagePreview(path, {200, 200});
    EXPECT_EQ(blank.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(blank.pixel(100, 100), 0xFFFFFFFFu);
  }
}

TEST(ImageFileDialog, LayerChoiceShowsTheFlagAndWritesItAtOnce) {
  stLayer layer{};
  layer.stretch = 1;
  CImageFileDialog dialog;
  std::unique_ptr<QFileDialog> files(
      dialog.build(false, "All Formats (*.*)", "Open", "", false, kImageDialogLayerTemplate,
                   &layer, nullptr));
  EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
  ASSERT_NE(dialog.stretchButton(), nullptr);
  EXPECT_TRUE(dialog.stretchButton()->isChecked());
  // The click writes through the pointer given to build(), so the layer has to outlive the dialog.
  // Rejecting does not restore the old value.
  dialog.tileButton()->click();
  EXPECT_EQ(layer.stretch, 0);
  files->reject();
  EXPECT_EQ(layer.stretch, 0);
  dialog.stretchButton()->click();
  EXPECT_EQ(layer.stretch, 1);
}

TEST(ImageFileDialog, CancelKeepsTheInitialNameAndPreviewFollowsTheCurrentFile) {
  test::TempHome home;
  std::vector<uint32_t> green(20 * 20, 0xFF00FF00);
  ASSERT_TRUE(WriteTgaFile(home.path("g.tga"), green.data(), 20, 20));
  CImageFileDialog dialog;
  std::unique_ptr<QFileDialog> files(
      dialog.build(false, "All Formats (*.*)", "Open", home.path("start.png"), false, 0, nullptr,
                   nullptr));
  EXPECT_EQ(dialog.stretchButton(), nullptr);
  // The label is read straight after the signal, with no event loop in between, so the preview has
  // to be drawn before emit returns.
  emit files->currentChanged(home.path("g.tga"));
  EXPECT_EQ(dialog.previewLabel()->pixmap().toImage().pixel(100, 100), 0xFF00FF00u);

  // Run() blocks in a modal loop. The rejection is queued first and fires inside that loop;
  // without it the test would hang.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
  });
  CImageFileDialog run;
  EXPECT_EQ(run.Run(false, "All Formats (*.*)", "Open", home.path("start.png")), 2);
  EXPECT_EQ(run.path(), home.path("start.png"));
}

}  // namespace
}  // namespace orvella
