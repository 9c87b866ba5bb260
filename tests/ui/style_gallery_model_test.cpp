/*
 * Saves text styles and thumbnail bitmaps under a temporary home, loads the styles through
 * StyleLibrary and reads the rows back from StyleGalleryModel by role, as a view would. The order
 * matters: the home and file services come first, then the files, then library.load(), and the
 * model is built on the loaded library.
 */
#include "ui/style_gallery_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QImage>

#include "project/settings_files.h"
#include "project/style_library_lists.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

stText textStyle(const QString& face, int32_t size, const QString& thumbnail) {
  stText style;
  // Clears every byte, padding included, so whatever is not set below is zero in the saved record.
  std::memset(static_cast<void*>(&style), 0, sizeof style);
  // Face and size are set on a local copy, which reaches the style only when it is assigned back.
  stFontDesc desc = style.character.font.desc;
  setFaceName(desc, face);
  desc.pointSize = size;
  style.character.font.desc = desc;
  setThumbnailName(&style, thumbnail);
  return style;
}

TEST(StyleGalleryModel, EveryRecordIsARowAndPicturesLoadOnlyWhenAsked) {
  test::TempHome home;
  InitFileServices();
  QImage green(90, 48, QImage::Format_RGB888);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(styleFolder(StyleGallery::Text) + "a.BMP", "BMP"));
  ASSERT_TRUE(SaveTextStyles(std::vector<stText>{textStyle("Arial", 72, "a.BMP"),
                                                 textStyle("Gulim", 36, "gone.BMP"),
                                                 textStyle("Batang", 12, "../../a.BMP")}));
  StyleLibrary library;
  library.load();
  StyleGalleryModel model(library, StyleGallery::Text, 40044);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.commandId(), 40044);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "Arial 72");
  EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "Gulim 36");
  for (int row = 0; row < 3; ++row) EXPECT_EQ(model.data(model.index(row), Qt::UserRole).toInt(), row);
  // Row count, labels and row numbers have all been served by now without opening a picture.
  EXPECT_EQ(model.thumbnailsRead(), 0);

  const QImage first = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
  // The 90 x 48 picture has a 3 pixel frame on each side: 90 + 6 = 96 and 48 + 6 = 54. Pixel (48,
  // 27) is its centre.
  ASSERT_EQ(first.size(), QSize(96, 54));
  EXPECT_EQ(first.pixel(48, 27), 0xFF00FF00u);
  EXPECT_EQ(model.thumbnailsRead(), 1);
  model.data(model.index(0), Qt::DecorationRole);
  // The second request for the same row is answered without reading the file again.
  EXPECT_EQ(model.thumbnailsRead(), 1);

  // A missing thumbnail and a name outside the folder both show the placeholder, in their row.
  const QImage placeholder = StyleGalleryModel::placeholder();
  for (int row : {1, 2}) {
    const QImage picture = model.data(model.index(row), Qt::DecorationRole).value<QImage>();
    ASSERT_EQ(picture.size(), QSize(96, 54)) << row;
    // The copy cuts the frame off, leaving the area the placeholder fills. Both sides are
    // converted because QImages of different formats compare unequal.
    EXPECT_EQ(picture.copy(3, 3, 90, 48).convertToFormat(QImage::Format_ARGB32),
              placeholder.convertToFormat(QImage::Format_ARGB32))
        << row;
  }
}

// A thumbnail of another size is decoded at the size shown; a file too large to be a thumbnail
// shows the placeholder.
TEST(StyleGalleryModel, ThumbnailsAreDecodedAtTheSizeShown) {
  test::TempHome home;
  InitFileServices();
  // Twice the shown size in each direction, so it has to be halved to 90 x 48.
  QImage big(180, 96, QImage::Format_RGB888);
  big.fill(Qt::red);
  ASSERT_TRUE(big.save(styleFolder(StyleGallery::Text) + "big.BMP", "BMP"));
  ASSERT_TRUE(test::writeFile(styleFolder(StyleGallery::Text) + "huge.BMP",
                              QByteArray(kMaxGalleryThumbnailBytes + 1, 'x')));
  ASSERT_TRUE(SaveTextStyles(std::vector<stText>{textStyle("Arial", 72, "big.BMP"),
                                                 textStyle("Arial", 36, "huge.BMP")}));
  StyleLibrary library;
  library.load();
  StyleGalleryModel model(library, StyleGallery::Text, 40044);
  const QImage shown = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
  ASSERT_EQ(shown.size(), QSize(96, 54));
  EXPECT_EQ(shown.pixel(3, 3), 0xFFFF0000u);
  // The picture's last pixel: 3 + 90 - 1 = 92 and 3 + 48 - 1 = 50.
  EXPECT_EQ(shown.pixel(92, 50), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(2, 2), 0u);  // the frame around the 90 x 48 picture
  const QImage refused = model.data(model.index(1), Qt::DecorationRole).value<QImage>();
  EXPECT_EQ(refused.copy(3, 3, 90, 48).convertToFormat(QImage::Format_ARGB32),
            StyleGalleryModel::placeholder().convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace orvella
