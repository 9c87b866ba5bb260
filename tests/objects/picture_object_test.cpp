/*
 * Follows a picture object through its life: inserted from a source file, drawn in the editor,
 * changed by commands, played out, and written to and read from its records. Each test gets a
 * temporary home with a project Object folder, and the FakePage gives the picture that folder and
 * the editor's defaults. Inserting copies the source into the folder, and the picture then refers
 * to it by file name. Prepare looks the file up, and Draw builds the editor image, which later
 * commands either keep or drop. The playout calls place the picture by its logical rectangle.
 */
#include "objects/picture_object.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "objects/drag_tracker.h"
#include "objects/media_record.h"
#include "platform/archive.h"
#include "objects/object_factory.h"
#include "tests/objects/fake_page.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::FakeEditorContext;
using test::FakePage;
using test::TempHome;

// Returns the path so that a call can stand inside a constructor's argument. The check is an
// EXPECT because a googletest ASSERT cannot be used in a function that returns a value.
QString savePng(const QString& path, const QImage& image) {
  EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
  return path;
}

QImage solid(int width, int height, uint32_t colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A transparent output-sized surface with a painter, for the playout calls.
struct Surface {
  Surface(int width, int height) : image(width, height, QImage::Format_ARGB32_Premultiplied) {
    image.fill(0);
    painter = std::make_unique<QPainter>(&image);
  }
  // Ends the painter before the image is handed out, so the drawing is finished. The painter is
  // null afterwards, which makes this the last step in using a Surface.
  QImage done() {
    painter.reset();
    return image;
  }
  QImage image;
  // Declared after the image so that it is destroyed first: a QPainter must not outlive the device
  // it paints on.
  std::unique_ptr<QPainter> painter;
};

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() {
    objectFolder = home.path("project/Object");
    sources = home.path("src");
    EXPECT_TRUE(QDir().mkpath(objectFolder));
    EXPECT_TRUE(QDir().mkpath(sources));
    page.mediaFolder = objectFolder;
    page.editorContext = &editor;
  }

  // A picture of a source image, made through the insert constructor at zoom 100.
  std::unique_ptr<CLMXObjectPicture> insert(const QImage& image, const QString& name = "a.png") {
    auto picture =
        std::make_unique<CLMXObjectPicture>(savePng(sources + "/" + name, image), &page);
    EXPECT_TRUE(picture->HasImage());
    picture->Prepare();
    return picture;
  }

  // The page surface after drawing the picture over a background colour.
  QImage drawOver(CLMXObjectPicture& picture, uint32_t background) {
    // Besides returning the pixels, a draw builds the picture's editor image, which several tests
    // rely on. With a background of 0 the fill leaves the surface transparent, so the picture's
    // own alpha can be read back.
    page.beginSurface();
    page.drawingSurface()->fillRect(QRect(0, 0, 640, 360), QColor::fromRgba(background));
    picture.Draw();
    return page.takeSurface();
  }

  // QDir sorts the entries by name, so a test can compare the list directly.
  QStringList objectFiles() const { return QDir(objectFolder).entryList(QDir::Files); }

  TempHome home;
  QString objectFolder;
  QString sources;
  FakeEditorContext editor;
  FakePage page;
};

TEST_F(PictureTest, IdentityAndFactory) {
  const std::unique_ptr<CLMXObject> made = createObject(kObjectPicture, &page);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->className(), "CLMXObjectPicture");
  EXPECT_EQ(made->GetType(), kObjectPicture);
  EXPECT_EQ(made->GetName(), "Picture");
  EXPECT_TRUE(made->IsRotatable());
  EXPECT_EQ(made->GetBufferSize(), 584);
}

TEST_F(PictureTest, InsertShowsTheImageAtItsSizeInTheVisibleCorner) {
  // The default block has to be changed before the picture is made, because the insert constructor
  // takes its attributes from it.
  editor.defaults.textParams.settings[stTextParams::kShadowOffsetX] = 7;
  page.zoomPercent = 50;
  page.scroll = QPoint(100, 40);
  const QString source = savePng(sources + "/a.png", solid(640, 480, 0xFF336699));
  CLMXObjectPicture picture(source, &page);

  ASSERT_TRUE(picture.HasImage());
  EXPECT_EQ(picture.fileName(), "a.png");
  EXPECT_EQ(objectFiles(), QStringList{"a.png"});
  // The corner is the scroll position, and 640 by 480 at 50 % is 320 by 240, giving {100, 40, 420,
  // 280}. The logical box is that doubled, so its size is the image's own 640 by 480.
  EXPECT_EQ(picture.displayRect(), (RectI{100, 40, 420, 280}));
  EXPECT_EQ(picture.logicalRect(), (RectI{200, 80, 840, 560}));
  EXPECT_EQ(picture.alpha(), 255);
  EXPECT_FALSE(picture.keyFlag());
  EXPECT_EQ(picture.effectSettings().settings[stTextParams::kShadowOffsetX], 7)
      << "attributes from the editor's default block";
}

TEST_F(PictureTest, InsertOfAFileThatIsNoImageCopiesNothing) {
  ASSERT_TRUE(test::writeFile(sources + "/text.png", "plain text"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(sources + "/pipe.png").constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(sources + "/folder.png"));
  for (const QString name : {"text.png", "pipe.png", "folder.png", "none.png"}) {
    CLMXObjectPicture picture(sources + "/" + name, &page);
    EXPECT_FALSE(picture.HasImage()) << name.toStdString();
    EXPECT_TRUE(picture.fileName().isEmpty()) << name.toStdString();
  }
  EXPECT_TRUE(objectFiles().isEmpty()) << "no orphan copies in the project";
}

TEST_F(PictureTest, CommandsReportChangesAndDropTheImageOnlyWhenTheLookChanges) {
  const auto picture = insert(solid(40, 20, 0xFF808080));
  const auto redraw = [&] {
    drawOver(*picture, 0xFFFFFFFF);
    return picture->editorImage().pixels != nullptr;
  };
  struct Case {
    const char* name;
    CommandValue value;
    int32_t code;
    bool applied;
    bool imageKept;
  };
  // Each case runs on the state the previous ones left: alpha 255, no key, rotation 0 at first.
  const Case cases[] = {
      {"alpha unchanged", int32_t{255}, kCmdPictureAlpha, false, true},
      {"alpha", int32_t{128}, kCmdPictureAlpha, true, false},
      {"alpha of the wrong type", uint32_t{5}, kCmdPictureAlpha, false, true},
      {"key picked", uint32_t{0xFF808080}, kCmdColourKey, true, false},
      {"same key again", uint32_t{0xFF808080}, kCmdColourKey, false, true},
      {"another key", uint32_t{0xFF000000}, kCmdColourKey, true, false},
      {"rotation unchanged", int32_t{0}, kCmdRotation, false, true},
      {"rotation", int32_t{30}, kCmdRotation, true, false},
      {"nudge", CommandOffset{5, 3}, kCmdNudgeRight, true, true},
      {"a command pictures do not take", int32_t{1}, kCmdEdgeSize, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(redraw()) << c.name;
    // Pick mode is turned on for each case because a colour key command has to end it even when
    // the colour is the one already set and the command returns false.
    picture->setPickMode(true);
    EXPECT_EQ(picture->ApplyCommand(c.value, c.code), c.applied) << c.name;
    EXPECT_EQ(picture->editorImage().pixels != nullptr, c.imageKept) << c.name;
    if (c.code == kCmdColourKey) {
      EXPECT_FALSE(picture->IsInPickMode()) << c.name;
    }
  }
}

TEST_F(PictureTest, PickingTheStoredColourTurnsTheKeyOnAsAChange) {
  // A record may hold a key colour with the key off; picking that colour turns it on.
  auto picture = insert(solid(4, 4, 0xFFFF0000));
  ASSERT_TRUE(picture->ApplyCommand(uint32_t{0xFFFF0000}, kCmdColourKey));
  ASSERT_TRUE(picture->ClearColorKey());
  ByteWriter out;
  picture->WriteBuffer(out);
  // The buffer record has the key flag at byte 36 and the colour at 40, low byte first, so
  // 0xFFFF0000 is 00 00 FF FF. Byte 41 is already 0 after ClearColorKey, and the flag stays 0.
  QByteArray record = out.take();
  record[40] = char(0x00);  // key colour 0xFFFF0000 stored with the flag off
  record[42] = char(0xFF);
  record[43] = char(0xFF);
  CLMXObjectPicture copy(&page);
  ByteReader in(record);
  ASSERT_TRUE(copy.ReadFileBuffer(in));
  ASSERT_EQ(copy.keyColour(), 0xFFFF0000u);
  ASSERT_FALSE(copy.keyFlag());
  copy.Prepare();
  drawOver(copy, 0xFFFFFFFF);
  ASSERT_TRUE(copy.editorImage().pixels);
  // The colour equals the stored one, so comparing the colour alone would report no change; the
  // flag has to count too.
  EXPECT_TRUE(copy.ApplyCommand(uint32_t{0xFFFF0000}, kCmdColourKey));
  EXPECT_TRUE(copy.keyFlag());
  EXPECT_FALSE(copy.editorImage().pixels) << "the image must show the key now";
}

TEST_F(PictureTest, ClearingTheKeyDropsTheImageOnlyWhenAKeyWasOn) {
  auto picture = insert(solid(4, 4, 0xFFFF0000));
  drawOver(*picture, 0xFFFFFFFF);
  EXPECT_FALSE(picture->ClearColorKey());
  EXPECT_TRUE(picture->editorImage().pixels);
  ASSERT_TRUE(picture->ApplyCommand(uint32_t{0xFFFF0000}, kCmdColourKey));
  drawOver(*picture, 0xFFFFFFFF);
  EXPECT_TRUE(picture->ClearColorKey());
  EXPECT_FALSE(picture->keyFlag());
  EXPECT_EQ(picture->keyColour(), 0u);
  EXPECT_FALSE(picture->editorImage().pixels);
}

TEST_F(PictureTest, MovesShiftTheImageWithoutRenderingItAgain) {
  auto picture = insert(solid(40, 20, 0xFF00FF00));
  drawOver(*picture, 0xFFFFFFFF);
  // The pixel pointer is remembered because an unchanged address after the moves shows that the
  // image was shifted and not built again.
  const uint32_t* pixels = picture->editorImage().pixels;
  ASSERT_TRUE(pixels);
  EXPECT_TRUE(picture->ApplyCommand(CommandOffset{5, 3}, kCmdNudgeDown));
  // 900 moves by the top-left only; the value's size is not taken.
  EXPECT_TRUE(picture->ApplyCommand(RectI{20, 30, 21, 31}, kCmdSetDisplayRect));
  EXPECT_EQ(picture->displayRect(), (RectI{20, 30, 60, 50}));
  EXPECT_EQ(picture->logicalRect(), (RectI{20, 30, 60, 50}));
  EXPECT_EQ(picture->editorImage().pixels, pixels);
  EXPECT_EQ(picture->editorImage().x, 20);
  EXPECT_EQ(picture->editorImage().y, 30);
  EXPECT_EQ(picture->handle(0), (RectI{16, 26, 24, 34}));
}

TEST_F(PictureTest, DrawsStraightAlphaAndKeysOutTheKeyColour) {
  QImage image = solid(2, 1, 0x80800000);
  image.setPixel(1, 0, 0xFF0000FF);
  auto picture = insert(image);

  QImage page1 = drawOver(*picture, 0xFFFFFFFF);
  // Half-transparent dark red over white: drawn as premultiplied it would come out 255.
  EXPECT_NEAR(qRed(page1.pixel(0, 0)), 192, 2);
  EXPECT_NEAR(qGreen(page1.pixel(0, 0)), 128, 2);
  EXPECT_EQ(page1.pixel(1, 0), 0xFF0000FFu);
  // At alpha 255 without a key the pixels keep their own alpha.
  EXPECT_EQ(qAlpha(drawOver(*picture, 0).pixel(0, 0)), 128);

  ASSERT_TRUE(picture->ApplyCommand(uint32_t{0xFF0000FF}, kCmdColourKey));
  const QImage keyed = drawOver(*picture, 0xFFFFFFFF);
  EXPECT_EQ(keyed.pixel(1, 0), 0xFFFFFFFFu) << "the key colour shows the page";
}

TEST_F(PictureTest, AFileThatIsGoneMarksThePictureMissingAndKeepsIt) {
  auto picture = insert(solid(30, 20, 0xFF00FF00));
  EXPECT_FALSE(picture->mediaMissing());
  const QByteArray before = [&] {
    ArchiveWriter out;
    picture->store(out);
    return out.take();
  }();

  ASSERT_TRUE(QFile::remove(objectFolder + "/a.png"));
  picture->FreeCache();
  EXPECT_EQ(picture->Prepare(), ObjectOutcome::Keep);
  EXPECT_TRUE(picture->mediaMissing());
  // Taking the notice clears it, and a second failed Prepare does not raise it again.
  EXPECT_TRUE(picture->takeMissingNotice());
  picture->FreeCache();
  picture->Prepare();
  EXPECT_FALSE(picture->takeMissingNotice()) << "told once";

  // The editor shows a placeholder; the output nothing; the record is unchanged.
  const QImage drawn = drawOver(*picture, 0);
  EXPECT_NE(drawn.pixel(0, 0), 0u);
  Surface output(1920, 1080);
  picture->RenderScaled(output.painter.get(), nullptr, 1920, 1080, 1, 1);
  EXPECT_EQ(output.done(), [] {
    QImage empty(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    empty.fill(0);
    return empty;
  }());
  // The missing state is not part of the record, so storing a picture while its file is away loses
  // nothing.
  ArchiveWriter after;
  picture->store(after);
  EXPECT_EQ(after.data(), before);

  // Back again: shown again.
  savePng(objectFolder + "/a.png", solid(30, 20, 0xFF00FF00));
  // No FreeCache is needed on the way back: Prepare looks in the folder again for a picture that
  // is marked missing.
  picture->Prepare();
  EXPECT_FALSE(picture->mediaMissing());
  EXPECT_EQ(drawOver(*picture, 0).pixel(5, 5), 0xFF00FF00u);
}

TEST_F(PictureTest, AProjectMadeOnWindowsFindsItsFileInAnotherCase) {
  savePng(objectFolder + "/logo.png", solid(8, 8, 0xFF0000FF));
  CLMXObjectPicture picture(&page);
  picture.setFileName("Logo.PNG");
  picture.setLogicalRect({0, 0, 8, 8});
  picture.Prepare();
  EXPECT_FALSE(picture.mediaMissing());
  EXPECT_EQ(picture.imageSize(), QSize(8, 8));
  // logo.png exists in the folder, yet these names fail: a stored name must be a bare file name,
  // and the last part of a path is not used in its place.
  for (const QString name : {"../logo.png", "Object/logo.png", "C:\\logo.png"}) {
    CLMXObjectPicture escaping(&page);
    escaping.setFileName(name);
    escaping.Prepare();
    EXPECT_TRUE(escaping.mediaMissing()) << name.toStdString();
  }
}

TEST_F(PictureTest, ResizingAcrossTheOppositeEdgeGivesAProperBox) {
  auto picture = insert(solid(100, 50, 0xFF00FF00));
  drawOver(*picture, 0);
  ASSERT_TRUE(picture->editorImage().pixels);
  ResizeTracker tracker;
  // Handle 7 is the left-middle one. Dragging it from x 0 to 150 takes the left edge past the
  // right edge at 100, so the edges swap and the box runs from 100 to 150.
  ASSERT_TRUE(tracker.press(*picture, 7, {QPoint(0, 25), Qt::LeftButton, Qt::NoModifier}));
  tracker.move({QPoint(150, 25), Qt::LeftButton, Qt::NoModifier});
  ASSERT_TRUE(tracker.release({QPoint(150, 25), Qt::NoButton, Qt::NoModifier}));
  EXPECT_EQ(picture->displayRect(), (RectI{100, 0, 150, 50}));
  EXPECT_EQ(picture->logicalRect(), (RectI{100, 0, 150, 50}));
  EXPECT_FALSE(picture->editorImage().pixels);
  EXPECT_TRUE(picture->HitTest(120, 25)) << "still found by a click";
}

TEST_F(PictureTest, PickModeEndsWithStopEditing) {
  CLMXObjectPicture picture(&page);
  EXPECT_EQ(picture.StopEditing(), EditStop::NotEditing);
  picture.setPickMode(true);
  EXPECT_EQ(picture.StopEditing(), EditStop::Stopped);
  EXPECT_FALSE(picture.IsInPickMode());
}

TEST_F(PictureTest, BoundingRectAndUpdateRectCoverTheRotatedImage) {
  auto picture = insert(solid(100, 50, 0xFF00FF00));
  ASSERT_TRUE(picture->ApplyCommand(int32_t{90}, kCmdRotation));
  // A quarter turn about (50, 25) swaps the half sizes 50 and 25, so x runs from 25 to 75 and y
  // from -25 to 75.
  EXPECT_EQ(picture->GetBoundingRect(), (RectI{25, -25, 75, 75}));
  drawOver(*picture, 0);
  page.originPoint = QPoint(10, 10);
  page.rect = {10, 10, 650, 370};
  // The rotated box grown by 50, in the view, clipped to the page grown by 1.
  EXPECT_EQ(picture->GetUpdateRect(), (RectI{9, 9, 135, 135}));
}

// Playout ---------------------------------------------------------------------------------------

TEST_F(PictureTest, RenderScaledDrawsAtOutputScaleAndDecodesOnce) {
  auto picture = insert(solid(10, 10, 0xFFFF0000));
  picture->setLogicalRect({10, 10, 20, 20});
  // The decode cache is shared by the whole process, so other tests may have added to its count
  // and only the difference means anything. It can be 0 if the file was decoded before this point.
  const int64_t decodes = DecodedImageCache::shared().decodeCount();
  for (int pass = 0; pass < 3; ++pass) {
    Surface output(200, 100);
    picture->RenderScaled(output.painter.get(), nullptr, 200, 100, 2.0f, 2.0f);
    const QImage frame = output.done();
    // {10, 10, 20, 20} at a factor of 2 covers 20 to 40 with the far edge exclusive, so 39 is the
    // last painted pixel.
    EXPECT_EQ(frame.pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(frame.pixel(39, 39), 0xFFFF0000u);
    EXPECT_EQ(frame.pixel(40, 40), 0u);
    EXPECT_EQ(frame.pixel(19, 19), 0u);
  }
  EXPECT_LE(DecodedImageCache::shared().decodeCount() - decodes, 1) << "not decoded per frame";

  // Wholly outside the frame: nothing drawn.
  picture->setLogicalRect({300, 10, 310, 20});
  Surface output(200, 100);
  picture->RenderScaled(output.painter.get(), nullptr, 200, 100, 1.0f, 1.0f);
  const QImage frame = output.done();
  EXPECT_EQ(frame.pixel(0, 0), 0u);
  EXPECT_EQ(frame.pixel(199, 15), 0u);
}

TEST_F(PictureTest, OutputFramesUseTheOutputFactorsAndThe486LineStretch) {
  auto picture = insert(solid(8, 8, 0xFF0000FF));
  struct Case {
    int width, height;
    RectI logical;
    RectI drawn;  // where the picture must land, exclusive
  };
  // The factors follow from the frame size: 1280 by 720 takes 30 to 20, which is 2/3, and 720 by
  // 576 takes 80 by 10 to 90 by 12, which is 1.125 across and 1.2 down.
  const Case cases[] = {
      {1920, 1080, {0, 0, 30, 30}, {0, 0, 30, 30}},
      {1280, 720, {0, 0, 30, 30}, {0, 0, 20, 20}},
      // 486 lines: rendered unscaled, then only stretched sideways by the scaled width.
      {720, 486, {0, 0, 80, 10}, {0, 0, 90, 10}},
      {720, 576, {0, 0, 80, 10}, {0, 0, 90, 12}},
  };
  for (const Case& c : cases) {
    picture->setLogicalRect(c.logical);
    Surface output(c.width, c.height);
    picture->RenderOutputFrame(output.painter.get(), nullptr, c.width, c.height);
    const QImage frame = output.done();
    const RectI& d = c.drawn;
    EXPECT_EQ(frame.pixel(d.r - 1, d.b - 1), 0xFF0000FFu) << c.height;
    EXPECT_EQ(frame.pixel(d.r, d.b - 1), 0u) << c.height;
    EXPECT_EQ(frame.pixel(d.r - 1, d.b), 0u) << c.height;
  }
}

TEST_F(PictureTest, ScrollPlayoutDrawsThePartOfTheImageInEachBand) {
  auto picture = insert(solid(10, 10, 0xFF00FF00));
  picture->setLogicalRect({5, 2000, 15, 2010});
  // Scroll playout runs in this order: begin, prepare the image, render the bands, end. The extent
  // is the right and bottom of the logical rectangle, (15, 2010), and is back to zero after the
  // end.
  picture->BeginScrollPlayout(1920, 1080);
  picture->PrepareScrollImage(1920, 1080);
  EXPECT_EQ(picture->GetScrollExtent(), QSize(15, 2010));

  Surface band(1920, 1080);
  // The band's top is taken off: row 2000 in the scroll is row 500 in a band that starts at 1500,
  // and the picture's last row, 2009, is row 509.
  picture->RenderScrollBand({0, 1500, 1920, 2580}, band.painter.get(), nullptr, 0);
  const QImage shown = band.done();
  EXPECT_EQ(shown.pixel(5, 500), 0xFF00FF00u);
  EXPECT_EQ(shown.pixel(14, 509), 0xFF00FF00u);
  EXPECT_EQ(shown.pixel(15, 510), 0u);

  Surface early(1920, 1080);
  picture->RenderScrollBand({0, 0, 1920, 1080}, early.painter.get(), nullptr, 0);
  EXPECT_EQ(early.done().pixel(5, 0), 0u);
  picture->EndScrollPlayout();
  EXPECT_EQ(picture->GetScrollExtent(), QSize(0, 0));
}

// Records ---------------------------------------------------------------------------------------

class PictureRecordTest : public PictureTest {
 protected:
  PictureRecordTest() {
    savePng(objectFolder + "/a.png", solid(4, 4, 0xFF123456));
    picture.setFileName("a.png");
    picture.setLogicalRect({-3, 4, 105, 206});
    picture.ApplyCommand(int32_t{30}, kCmdRotation);
    picture.ApplyCommand(int32_t{77}, kCmdPictureAlpha);
    picture.ApplyCommand(uint32_t{0xFF102030}, kCmdColourKey);
    // Setting the rectangle last makes {-3, 4, 105, 206} the value in the records, whatever the
    // commands above did to it.
    picture.setLogicalRect({-3, 4, 105, 206});
  }

  CLMXObjectPicture picture{&page};
};

TEST_F(PictureRecordTest, ArchiveRecordIsTheFieldsInTheirOrder) {
  editor.defaults.layerSet.layers[2].color = 0x11223344;
  CLMXObjectPicture withDefaults(&page);
  withDefaults.setFileName("a.png");
  withDefaults.setLogicalRect({1, 2, 3, 4});

  ArchiveWriter expected;
  for (uint8_t b : {0x66, 0x66, 0xA6, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}) expected.u8(b);
  for (int32_t v : {0, 1, 0, 0, 1, 2, 3, 4}) expected.i32(v);  // flags, locked, rotation, rect
  // The name is stored as three marker bytes, a length byte counting 16-bit units, and then the
  // units, so a.png takes 4 + 10 bytes.
  for (uint8_t b : {0xFF, 0xFE, 0xFF, 5}) expected.u8(b);
  for (char c : std::string("a.png")) expected.u16(static_cast<uint16_t>(c));
  expected.i32(0);           // key flag
  expected.u32(0);           // key colour
  expected.i32(255);         // alpha
  writeRecord(expected, editor.defaults.textParams);
  writeRecord(expected, editor.defaults.layerSet);

  ArchiveWriter out;
  withDefaults.store(out);
  EXPECT_EQ(out.data(), expected.data());
  // In order: 12 header bytes, eight 32-bit values, the name's 4 + 10, three values for key and
  // alpha, then the text and layer blocks, 4146 bytes in all.
  EXPECT_EQ(out.data().size(), 12 + 32 + 4 + 10 + 12 + 68 + 4008);
}

TEST_F(PictureRecordTest, ArchiveRoundTripWithExtensionAndTruncation) {
  ArchiveWriter out;
  picture.store(out);
  QByteArray record = out.take();

  // With the extension word set, 16 more bytes land in the extension rectangle.
  QByteArray extended = record;
  // Byte 8 is the low byte of the third header word. When it is set, load reads four more 32-bit
  // values after the normal record; if it did not, they would be left over and remaining() would
  // not be 0.
  extended[8] = 1;
  for (int32_t v : {9, 8, 7, 6}) {
    ByteWriter w;
    w.i32(v);
    extended += w.data();
  }
  CLMXObjectPicture loaded;
  ArchiveReader in(extended);
  ASSERT_TRUE(loaded.load(in));
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(loaded.fileName(), "a.png");
  EXPECT_EQ(loaded.logicalRect(), (RectI{-3, 4, 105, 206}));
  EXPECT_EQ(loaded.rotation(), 30);
  EXPECT_EQ(loaded.alpha(), 77);
  EXPECT_TRUE(loaded.keyFlag());
  EXPECT_EQ(loaded.keyColour(), 0xFF102030u);

  // The rewrite has word 0 and no rectangle, so it is the original record again.
  ArchiveWriter again;
  loaded.store(again);
  EXPECT_EQ(again.data(), record);

  // Stops one byte short of the full size, because each proper prefix has to fail, the empty one
  // included, while the whole record is valid.
  for (qsizetype n = 0; n < record.size(); ++n) {
    CLMXObjectPicture partial;
    ArchiveReader cut(QByteArrayView(record.constData(), n));
    EXPECT_FALSE(partial.load(cut)) << "prefix " << n;
  }
}

TEST_F(PictureRecordTest, StoredInvertedRectanglesStayAsRead) {
  picture.setLogicalRect({50, 40, 10, 20});
  ArchiveWriter out;
  picture.store(out);
  CLMXObjectPicture loaded;
  ArchiveReader in(out.data());
  ASSERT_TRUE(loaded.load(in));
  EXPECT_EQ(loaded.logicalRect(), (RectI{50, 40, 10, 20}));
}

TEST_F(PictureRecordTest, BufferRecordLayout) {
  ByteWriter out;
  picture.WriteBuffer(out);
  const QByteArray record = out.data();
  ASSERT_EQ(record.size(), picture.GetBufferSize());
  // The reads follow the order of the fields: 20 bytes up to and including the rotation, 16 for
  // the rectangle, 12 for key and alpha and 16 for the second rectangle make 64, where the path
  // field begins.
  ByteReader r(record);
  EXPECT_EQ(r.i32(), 3);
  EXPECT_EQ(r.i32(), 0);   // flag A
  EXPECT_EQ(r.i32(), 1);   // flag B
  EXPECT_EQ(r.i32(), 0);   // locked
  EXPECT_EQ(r.i32(), 30);  // rotation
  EXPECT_EQ(readRect(r), (RectI{-3, 4, 105, 206}));
  EXPECT_EQ(r.i32(), 1);
  EXPECT_EQ(r.u32(), 0xFF102030u);
  EXPECT_EQ(r.i32(), 77);
  EXPECT_EQ(readRect(r), RectI{});
  ASSERT_EQ(r.offset(), 64u);
  // The buffer carries the full path, unlike the archive record, which holds just the name, so a
  // paste can find a file that lies in another project's folder.
  EXPECT_EQ(readPathField(r), objectFolder + "/a.png");
  EXPECT_EQ(r.remaining(), 0u);
}

TEST_F(PictureRecordTest, PageBufferCopyKeepsTheNameAndAMissingFile) {
  ByteWriter out;
  picture.WriteFileBuffer(out);
  CLMXObjectPicture copy(&page);
  ByteReader in(out.data());
  ASSERT_TRUE(copy.ReadFileBuffer(in));
  EXPECT_EQ(copy.fileName(), "a.png");
  EXPECT_EQ(copy.logicalRect(), picture.logicalRect());
  EXPECT_EQ(copy.keyColour(), picture.keyColour());
  EXPECT_TRUE(objectFiles() == QStringList{"a.png"}) << "nothing imported";

  // A page copy of a picture whose file has gone keeps the picture, to be marked missing.
  ASSERT_TRUE(QFile::remove(objectFolder + "/a.png"));
  CLMXObjectPicture gone(&page);
  ByteReader again(out.data());
  ASSERT_TRUE(gone.ReadFileBuffer(again));
  gone.Prepare();
  EXPECT_TRUE(gone.mediaMissing());
}

TEST_F(PictureRecordTest, PasteImportsOnlyARegularImageFile) {
  const QString other = home.path("other/Object");
  ASSERT_TRUE(QDir().mkpath(other));
  savePng(other + "/b.png", solid(4, 4, 0xFF00FF00));
  ASSERT_TRUE(test::writeFile(other + "/text.png", "no image"));

  // Takes a valid record and replaces the 520-byte path field at offset 64, so a case can fail
  // through its path alone.
  const auto recordFor = [&](const QString& path) {
    ByteWriter out;
    picture.WriteBuffer(out);
    QByteArray record = out.take();
    ByteWriter field;
    writePathField(field, path);
    record.replace(64, 520, field.data());
    return record;
  };
  struct Case {
    QString path;
    bool pasted;
  };
  const Case cases[] = {
      {other + "/b.png", true},
      {other + "/gone.png", false},
      {other + "/text.png", false},
      {"/dev/zero", false},
      {other, false},
      {"C:\\Pictures\\b.png", false},
  };
  for (const Case& c : cases) {
    CLMXObjectPicture pasted(&page);
    const QByteArray record = recordFor(c.path);
    ByteReader in(record);
    // ReadBuffer is the pasting read: it checks the file at the path and imports it, and returns
    // false when it cannot. ReadFileBuffer keeps the name and does not need the file to exist.
    EXPECT_EQ(pasted.ReadBuffer(in, false), c.pasted) << c.path.toStdString();
    if (c.pasted) {
      EXPECT_EQ(pasted.fileName(), "b.png");
    }
  }
  EXPECT_EQ(objectFiles(), (QStringList{"a.png", "b.png"})) << "only the image was copied";
}

TEST_F(PictureRecordTest, PasteWithPlaceBringsThePictureIntoView) {
  picture.setLogicalRect({5000, 5000, 5100, 5050});
  ByteWriter out;
  picture.WriteBuffer(out);
  CLMXObjectPicture pasted(&page);
  ByteReader in(out.data());
  // Passing true asks for the picture to be placed. It lies far outside the page, so its 100 by 50
  // box is centred on (320, 180), which puts the corner at (270, 155).
  ASSERT_TRUE(pasted.ReadBuffer(in, true));
  EXPECT_EQ(pasted.displayRect(), (RectI{270, 155, 370, 205}));
  EXPECT_EQ(pasted.logicalRect(), (RectI{270, 155, 370, 205}));
}

TEST_F(PictureRecordTest, EveryTruncatedOrMalformedBufferRecordFails) {
  ByteWriter out;
  picture.WriteBuffer(out);
  const QByteArray record = out.take();
  for (qsizetype n = 0; n < record.size(); ++n) {
    CLMXObjectPicture partial(&page);
    ByteReader in(QByteArrayView(record.constData(), n));
    EXPECT_FALSE(partial.ReadFileBuffer(in)) << "prefix " << n;
  }
  QByteArray unterminated = record;
  // Setting the low byte of each 16-bit unit leaves no zero unit, so the field has no terminator.
  for (qsizetype i = 64; i < record.size(); i += 2) unterminated[i] = 'x';
  QByteArray otherType = record;
  otherType[0] = 2;
  for (const QByteArray& bad : {unterminated, otherType}) {
    CLMXObjectPicture partial(&page);
    ByteReader in(bad);
    EXPECT_FALSE(partial.ReadFileBuffer(in));
  }
}

}  // namespace
}  // namespace orvella
