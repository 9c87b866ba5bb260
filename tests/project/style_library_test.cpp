/*
 * Exercises the style galleries on real files in a temporary home: the binary lists behind text,
 * shape and colour styles, and the folders behind pictures and background pictures. A list is a
 * 32-bit count followed by raw records, and the tests compare it byte for byte with records filled
 * from a seed. StyleLibrary sits above this: load fills it from disk, adding and removing change
 * both memory and files, and a second library loaded afterwards shows what was really saved. The
 * last two tests need no folders and check thumbnail drawing and the pairing of images with
 * thumbnails.
 */
#include "project/style_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "platform/bmp_file.h"
#include "platform/folders.h"
#include "project/settings_files.h"
#include "project/style_library_lists.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

// A record whose every byte tells it apart, with a thumbnail name.
template <typename T>
T patterned(uint8_t seed, const QString& thumbnail) {
  T record;
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  // The cast keeps the low 8 bits, so seed 3 gives 3, 10, 17 and so on up to 255 at i = 36, then
  // wraps to 6. Two different seeds differ at every index, which makes a shifted or swapped record
  // show up.
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
  // The name is set after the fill, which would otherwise overwrite it. EXPECT is used because
  // ASSERT cannot return from a function that has a result.
  EXPECT_TRUE(setThumbnailName(&record, thumbnail));
  return record;
}

// Returns the raw memory of a record, which is also its form in a list file, so records can be
// compared without naming their fields.
template <typename T>
QByteArray bytesOf(const T& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// Builds the count at the head of a list file, low byte first: 2 becomes 02 00 00 00, whatever the
// byte order of the machine.
QByteArray countWord(uint32_t n) {
  QByteArray out;
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>(n >> (8 * i)));
  return out;
}

// Encodes an image as BMP in memory, so a test can shorten the bytes before it writes them to a
// file.
QByteArray bmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// Creates the style folders and empty lists inside a temporary home before each test. styleFolder
// returns a path that ends with a separator, so tests append file names to it directly.
class StyleLibraryFiles : public ::testing::Test {
 protected:
  void SetUp() override { InitFileServices(); }
  QString folder(StyleGallery g) const { return styleFolder(g); }
  test::TempHome home_;
};

TEST_F(StyleLibraryFiles, FirstStartListsReadAsEmpty) {
  // The vectors start with one record each, so the test fails if a load adds to its output or
  // leaves it alone when it should empty it.
  std::vector<stText> text{patterned<stText>(1, "x.BMP")};
  std::vector<stShape> shape{patterned<stShape>(1, "x.BMP")};
  std::vector<stColor> color{patterned<stColor>(1, "x.BMP")};
  EXPECT_TRUE(LoadTextStyles(&text));
  EXPECT_TRUE(LoadShapeStyles(&shape));
  EXPECT_TRUE(LoadColorStyles(&color));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(shape.empty());
  EXPECT_TRUE(color.empty());
}

TEST_F(StyleLibraryFiles, ListsRoundTripByteForByteAndKeepAnOldTail) {
  const QString path = folder(StyleGallery::Text) + kTextStyleList;
  const stText a = patterned<stText>(3, "A.BMP");
  const stText b = patterned<stText>(90, "B.BMP");
  const std::vector<stText> two{a, b};
  ASSERT_TRUE(SaveTextStyles(two));
  const QByteArray written = test::readFile(path);
  // The file is the count and the records with nothing between or after them, so record i starts
  // at 4 + i * sizeof(stText).
  EXPECT_EQ(written, countWord(2) + bytesOf(a) + bytesOf(b));

  std::vector<stText> back;
  ASSERT_TRUE(LoadTextStyles(&back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(bytesOf(back[0]), bytesOf(a));
  EXPECT_EQ(bytesOf(back[1]), bytesOf(b));

  // A shorter list over the longer one: count and first record new, the old second record stays.
  const std::vector<stText> one{b};
  ASSERT_TRUE(SaveTextStyles(one));
  // Saving writes over the start of the file without cutting it. Slot 0 changes from A to B, and
  // slot 1 still holds the B of the first save.
  EXPECT_EQ(test::readFile(path), countWord(1) + bytesOf(b) + bytesOf(b));
  ASSERT_TRUE(LoadTextStyles(&back));
  // The file still has room for two records, so the load has to go by the count and not by the
  // file's length.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(bytesOf(back[0]), bytesOf(b));

  // An empty list is the count alone over what was there.
  ASSERT_TRUE(SaveTextStyles({}));
  EXPECT_EQ(test::readFile(path).left(4), countWord(0));
  ASSERT_TRUE(LoadTextStyles(&back));
  EXPECT_TRUE(back.empty());
}

TEST_F(StyleLibraryFiles, ListRemovedWhileRunningIsCreatedAgainOnSave) {
  const QString path = folder(StyleGallery::Color) + kColorStyleList;
  ASSERT_TRUE(QFile::remove(path));
  const stColor c = patterned<stColor>(5, "C.BMP");
  ASSERT_TRUE(SaveColorStyles(std::vector<stColor>{c}));
  // With no older file to write over, nothing follows the single record.
  EXPECT_EQ(test::readFile(path), countWord(1) + bytesOf(c));
}

// A load returns as many records as both the count and the file allow: the smaller of the stored
// count and the whole records present. It fails if the file is too short to hold the 4-byte count.
// A count of 0xFFFFFFFF must therefore not decide how much is read or allocated.
TEST_F(StyleLibraryFiles, CountsBeyondTheFileAndEveryPrefixReadCleanly) {
  const QString path = folder(StyleGallery::Shape) + kShapeStyleList;
  const stShape s = patterned<stShape>(7, "S.BMP");
  const QByteArray full = countWord(2) + bytesOf(s) + bytesOf(s);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    size_t records;
  } cases[] = {
      {"empty file", QByteArray(), false, 0},
      {"three bytes", QByteArray(3, '\0'), false, 0},
      {"huge count, no records", countWord(0xFFFFFFFF), true, 0},
      {"huge count, one record", countWord(0xFFFFFFFF) + bytesOf(s), true, 1},
      {"count 2, one and a half records", full.left(4 + sizeof(stShape) * 3 / 2), true, 1},
      {"count 2, both records", full, true, 2},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test::writeFile(path, c.bytes));
    // Starts with three records, more than any case yields, so leftovers would show in the size
    // even when the load fails.
    std::vector<stShape> out{s, s, s};
    EXPECT_EQ(loadStyleList(path, &out), c.ok) << c.name;
    EXPECT_EQ(out.size(), c.records) << c.name;
    for (const stShape& r : out) EXPECT_EQ(bytesOf(r), bytesOf(s)) << c.name;
  }
  // Cuts the file at every 97th length, inside the count and inside records. Past the count the
  // result is the number of whole records: with n = 4 + sizeof(stShape) - 1 it is 0, and one byte
  // more makes it 1. The full length is not reached, so the count of 2 does not limit it here.
  for (qsizetype n = 0; n < full.size(); n += 97) {
    ASSERT_TRUE(test::writeFile(path, full.left(n)));
    std::vector<stShape> out;
    loadStyleList(path, &out);
    EXPECT_EQ(out.size(), n < 4 ? 0u : static_cast<size_t>(n - 4) / sizeof(stShape)) << n;
  }
}

TEST_F(StyleLibraryFiles, OnlyBareNamesInsideTheFolderArePaths) {
  const QString dir = folder(StyleGallery::Text);
  EXPECT_EQ(styleFilePath(dir, "20240101120000000.BMP"),
            QDir::cleanPath(dir + "20240101120000000.BMP"));
  // Backslashes count as separators just like slashes, because list files can carry Windows names.
  // Control characters, the empty name and the two dot names are refused too, and refusal is an
  // empty path.
  for (const char* bad : {"", ".", "..", "../x.BMP", "..\\..\\x.BMP", "a/b.BMP", "/etc/passwd",
                          "sub\\x.BMP", "x\x01.BMP", "x\n.BMP"})
    EXPECT_TRUE(styleFilePath(dir, QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST_F(StyleLibraryFiles, MissingAndHostileThumbnailsKeepItemsAlignedAndDeleteNothingOutside) {
  const QString dir = folder(StyleGallery::Text);
  const QString outside = home_.path("keep.BMP");
  ASSERT_TRUE(test::writeFile(outside, "precious"));
  ASSERT_TRUE(test::writeFile(dir + "first.BMP", "1"));
  ASSERT_TRUE(test::writeFile(dir + "third.BMP", "3"));
  // Item numbers matter here: 0 and 3 have real thumbnails, 1 names a file that does not exist,
  // and 2 climbs out of the folder.
  const std::vector<stText> list{patterned<stText>(1, "first.BMP"),
                                 patterned<stText>(2, "missing.BMP"),
                                 patterned<stText>(3, "../../../keep.BMP"),
                                 patterned<stText>(4, "third.BMP")};
  ASSERT_TRUE(SaveTextStyles(list));

  StyleLibrary library;
  library.load();
  ASSERT_EQ(library.count(StyleGallery::Text), 4);
  EXPECT_EQ(QFileInfo(library.thumbnailPath(StyleGallery::Text, 0)).fileName(), "first.BMP");
  // A missing file still gives its path, while a name that leaves the folder gives an empty one.
  // Neither is dropped, because that would shift every later item against its record.
  EXPECT_EQ(QFileInfo(library.thumbnailPath(StyleGallery::Text, 1)).fileName(), "missing.BMP");
  EXPECT_TRUE(library.thumbnailPath(StyleGallery::Text, 2).isEmpty());
  EXPECT_EQ(QFileInfo(library.thumbnailPath(StyleGallery::Text, 3)).fileName(), "third.BMP");

  // Deleting the hostile record removes it alone.
  ASSERT_TRUE(library.remove(StyleGallery::Text, 2));
  EXPECT_EQ(test::readFile(outside), "precious");
  // Deleting the missing one shifts "third" to index 1, its own file intact.
  ASSERT_TRUE(library.remove(StyleGallery::Text, 1));
  ASSERT_EQ(library.count(StyleGallery::Text), 2);
  EXPECT_EQ(QFileInfo(library.thumbnailPath(StyleGallery::Text, 1)).fileName(), "third.BMP");
  EXPECT_TRUE(QFileInfo::exists(dir + "third.BMP"));
  ASSERT_TRUE(library.remove(StyleGallery::Text, 0));
  EXPECT_FALSE(QFileInfo::exists(dir + "first.BMP"));

  std::vector<stText> saved;
  ASSERT_TRUE(LoadTextStyles(&saved));
  ASSERT_EQ(saved.size(), 1u);
  // Each removal is saved at once, so the list on disk holds just the record that was last at the
  // start.
  EXPECT_EQ(bytesOf(saved[0]), bytesOf(list[3]));
}

TEST_F(StyleLibraryFiles, AddedStylesGetDistinct24BitThumbnails) {
  StyleLibrary library;
  library.load();
  stColor colour = patterned<stColor>(0, "");
  // This record is drawn, not merely copied, so the pattern is cleared and does not reach the
  // drawing code as arbitrary values.
  std::memset(static_cast<void*>(&colour), 0, sizeof colour);
  colour.layer.color = 0x80FF0000;
  stShape shape = patterned<stShape>(0, "");
  std::memset(static_cast<void*>(&shape), 0, sizeof shape);
  // The layers get their constructor's defaults, since the zeroes from the memset need not be a
  // usable layer set.
  shape.layerSet = stLayerSet();
  ASSERT_TRUE(library.addColor(colour));
  // The same colour is added twice in direct succession, and both must get a thumbnail file of
  // their own. With a shared name, the second would replace the first and removing either would
  // take the file from both.
  ASSERT_TRUE(library.addColor(colour));
  ASSERT_TRUE(library.addShape(shape));
  const QString first = library.thumbnailPath(StyleGallery::Color, 0);
  const QString second = library.thumbnailPath(StyleGallery::Color, 1);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  for (const QString& path : {first, second, library.thumbnailPath(StyleGallery::Shape, 0)}) {
    const QByteArray bytes = test::readFile(path);
    BmpHeader h;
    ASSERT_TRUE(readBmpHeader(bytes, &h)) << path.toStdString();
    EXPECT_EQ(h.width, 90);
    // A BMP may store a negative height for rows that run from top to bottom, so the sign is
    // ignored.
    EXPECT_EQ(std::abs(h.height), 48);
    EXPECT_EQ(h.bitCount, 24);
    // A row is 90 * 3 = 270 bytes, padded to 272 because BMP rows are multiples of four, and there
    // are 48 rows.
    EXPECT_EQ(bytes.size() - static_cast<qsizetype>(h.pixelOffset), 272 * 48);
    EXPECT_TRUE(isStyleThumbnailBmp(bytes));
  }
  // Saved at once: a second library reads them back.
  StyleLibrary again;
  again.load();
  EXPECT_EQ(again.count(StyleGallery::Color), 2);
  EXPECT_EQ(again.count(StyleGallery::Shape), 1);
}

TEST_F(StyleLibraryFiles, ClipArtIsFittedOrStretchedAndListedWithItsThumbnail) {
  // Plain red and a shape wider than the thumbnail make the two ways of scaling visible in single
  // pixels: Picture keeps the proportions, BackPic fills the area.
  QImage red(1920, 1080, QImage::Format_RGB32);
  red.fill(0xFFFF0000);
  const QString source = home_.path("wide.png");
  ASSERT_TRUE(red.save(source));

  StyleLibrary library;
  library.load();
  ASSERT_TRUE(library.addClipArt(StyleGallery::Picture, source));
  ASSERT_TRUE(library.addClipArt(StyleGallery::BackPic, source));
  const QImage fitted(library.thumbnailPath(StyleGallery::Picture, 0));
  const QImage stretched(library.thumbnailPath(StyleGallery::BackPic, 0));
  ASSERT_EQ(fitted.size(), QSize(90, 48));
  ASSERT_EQ(stretched.size(), QSize(90, 48));
  // 1920 x 1080 fits as 85 x 48: the outer column shows the hatch, the middle the picture.
  EXPECT_NE(fitted.pixel(0, 24), 0xFFFF0000u);
  EXPECT_EQ(fitted.pixel(45, 24), 0xFFFF0000u);
  EXPECT_EQ(fitted.pixel(45, 0), 0xFFFF0000u);
  EXPECT_EQ(stretched.pixel(0, 24), 0xFFFF0000u);
  // The gallery keeps the image at full size; only the thumbnail is reduced.
  EXPECT_EQ(QImage(library.imagePath(StyleGallery::Picture, 0)).size(), QSize(1920, 1080));

  StyleLibrary again;
  again.load();
  EXPECT_EQ(again.count(StyleGallery::Picture), 1);
  EXPECT_EQ(again.imagePath(StyleGallery::Picture, 0), library.imagePath(StyleGallery::Picture, 0));

  ASSERT_TRUE(again.remove(StyleGallery::Picture, 0));
  // Removing clip art deletes the image together with its thumbnail, so the folder has no files
  // left.
  EXPECT_TRUE(QDir(folder(StyleGallery::Picture)).entryList(QDir::Files).isEmpty());

  // A source that does not exist and one that is not an image are both refused.
  EXPECT_FALSE(library.addClipArt(StyleGallery::Picture, home_.path("none.png")));
  ASSERT_TRUE(test::writeFile(home_.path("notes.txt"), "text"));
  EXPECT_FALSE(library.addClipArt(StyleGallery::Picture, home_.path("notes.txt")));
}

TEST_F(StyleLibraryFiles, ListingOffersOnlyImagesAndTrueThumbnails) {
  const QString dir = folder(StyleGallery::BackPic);
  QImage thumb(90, 48, QImage::Format_RGB888);
  thumb.fill(Qt::green);
  // Of the four thumbnail names, this one is valid. The next is 91 pixels wide, the third has 8
  // bits per pixel, and the fourth is cut to 200 bytes, far short of its 13,056 bytes of pixels.
  ASSERT_TRUE(test::writeFile(dir + "2_TB.BMP", bmpBytes(thumb)));
  ASSERT_TRUE(test::writeFile(dir + "3_TB.BMP", bmpBytes(thumb.scaled(91, 48))));
  ASSERT_TRUE(test::writeFile(dir + "4_TB.BMP",
                              bmpBytes(thumb.convertToFormat(QImage::Format_Indexed8))));
  ASSERT_TRUE(test::writeFile(dir + "5_TB.BMP", bmpBytes(thumb).left(200)));
  ASSERT_TRUE(test::writeFile(dir + "b.png", "x"));
  ASSERT_TRUE(test::writeFile(dir + "B.jpg", "x"));
  ASSERT_TRUE(test::writeFile(dir + "2.tga", "x"));
  ASSERT_TRUE(test::writeFile(dir + ".hidden.png", "x"));
  ASSERT_TRUE(test::writeFile(dir + "notes.txt", "x"));
  ASSERT_TRUE(QDir().mkpath(dir + "folder.png"));

  QStringList images;
  ListStyleImages(dir, "*.*", &images);
  // Ordinary images are chosen by extension, so files that contain just "x" are listed, but a name
  // ending in _TB.BMP must also be a proper thumbnail. Hidden files, folders and other extensions
  // are left out. The order is by character code: "2.tga" comes before "2_TB.BMP", and "B.jpg"
  // before "b.png".
  EXPECT_EQ(images, QStringList({"2.tga", "2_TB.BMP", "B.jpg", "b.png"}));
  QStringList thumbs;
  ListStyleImages(dir, "_TB.BMP", &thumbs);
  EXPECT_EQ(thumbs, QStringList({"2_TB.BMP"}));
}

// The columns holding white ink (the hatch is grey and blue).
std::vector<int> inkColumns(const QImage& image) {
  std::vector<int> columns;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qRed(image.pixel(x, y)) > 0xF0 && qGreen(image.pixel(x, y)) > 0xF0) {
        // One bright pixel is enough, and the break keeps a column from being listed twice.
        // Columns come out in rising order, so front and back are the left and right edges of the
        // ink.
        columns.push_back(x);
        break;
      }
  return columns;
}

TEST(StyleThumbnail, TextSampleIsACentredAOrWithKoreanAlsoAHangulSyllable) {
  test::pinTestFonts();
  stText style;
  std::memset(static_cast<void*>(&style), 0, sizeof style);
  style.character = stCharAttr();
  // The font description is edited as a copy and takes effect when it is assigned back below.
  stFontDesc desc = style.character.font.desc;
  ASSERT_TRUE(setFaceName(desc, test::kTestHangul));
  desc.pointSize = 72;  // the sample is drawn at 26 points whatever the style's size
  style.character.font.desc = desc;
  style.character.font.widthPercent = 100;
  // White is what inkColumns looks for, so the glyphs stand out from the hatch.
  style.character.color = 0xFFFFFFFF;
  style.layerSet = stLayerSet();

  const QImage latin = textStyleThumbnail(style, false);
  const QImage korean = textStyleThumbnail(style, true);
  ASSERT_EQ(latin.size(), QSize(90, 48));
  EXPECT_EQ(latin.format(), QImage::Format_RGB888);
  const std::vector<int> a = inkColumns(latin);
  const std::vector<int> both = inkColumns(korean);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(both.empty());
  // 'A' alone is centred; at 26 points it is far narrower than the thumbnail.
  EXPECT_LE(std::abs((a.front() + a.back()) / 2 - 45), 2);
  EXPECT_LT(a.back() - a.front(), 30);
  // With the syllable the pair spreads to both sides, with a gap of hatch between the glyphs.
  EXPECT_LT(both.front(), a.front());
  EXPECT_GT(both.back(), 55);
  bool gap = false;
  // A step of more than 3 between neighbouring ink columns means at least three columns without
  // ink between them, as with 40 followed by 44.
  for (size_t i = 1; i < both.size(); ++i) gap = gap || both[i] - both[i - 1] > 3;
  EXPECT_TRUE(gap);
}

// The stamp is the image name up to its first dot, and the thumbnail must have exactly that stamp
// followed by _TB. So "2.tar.gz.png" finds "2_TB.BMP", while "3.jpg" does not match "31_TB.BMP"
// and is left out. "4_TB.BMP" is itself taken as an image with the stamp "4_TB", and the extension
// of its thumbnail does not matter.
TEST(StyleClipArt, PairsImagesWithThumbnailsByStamp) {
  const std::vector<stPic> pairs =
      pairClipArt({"1.png", "2.tar.gz.png", "3.jpg", "4_TB.BMP"},
                  {"1_TB.BMP", "2_TB.BMP", "31_TB.BMP", "4_TB_TB.x"});
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].image, "1.png");
  EXPECT_EQ(pairs[0].thumbnail, "1_TB.BMP");
  EXPECT_EQ(pairs[1].image, "2.tar.gz.png");
  EXPECT_EQ(pairs[1].thumbnail, "2_TB.BMP");
  EXPECT_EQ(pairs[2].image, "4_TB.BMP");
}

}  // namespace
}  // namespace orvella
