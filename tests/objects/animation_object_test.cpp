/*
 * Takes an animation object from insert to save: copying its file into the project, placing and
 * drawing the first frame, previewing and playing, and storing it in an archive record and a
 * buffer record. AnimationTest sets up a source folder and an object folder, and the page's
 * mediaFolder names the latter, which is where inserted files land. AnimationRecordTest skips the
 * insert and puts its clip straight into the object folder, so that its records have known values.
 * The ANI32 frames are filled with one colour, so a single pixel tells which frame is seen.
 */
#include "objects/animation_object.h"

#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "objects/media_record.h"
#include "platform/archive.h"
#include "objects/object_factory.h"
#include "render/ani_file.h"
#include "render/media_player.h"
#include "tests/objects/fake_page.h"
#include "tests/support/avi_writer.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::FakePage;
using test::TempHome;

// An ANI32 file whose frame i is filled with colours[i].
QString saveAni32(const QString& path, int width, int height, const std::vector<uint32_t>& colours) {
  Ani32Writer writer;
  // EXPECT is used because a fatal ASSERT can stand only in a function that returns void.
  EXPECT_TRUE(writer.open(path, width, height, static_cast<int>(colours.size()),
                          12 + 4 * colours.size()));
  std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (uint32_t colour : colours) {
    std::fill(frame.begin(), frame.end(), colour);
    EXPECT_TRUE(writer.writeFrame(frame.data()));
  }
  EXPECT_TRUE(writer.finish());
  return path;
}

// Records the preview's calls, and paints the page white as the page's render would.
class PreviewHost : public AnimationPreviewHost {
 public:
  explicit PreviewHost(FakePage& page) : page_(page) {}
  // The white backdrop leaves the object out, so a white pixel beside the box after the preview
  // shows that the backdrop was put back.
  void renderPageWithout(const CLMXObject* object) override {
    without.push_back(object);
    page_.drawingSurface()->fillRect(QRect(0, 0, 640, 360), Qt::white);
  }
  void showFrame(const RectI& viewRect, int frameNumber, int frameCount) override {
    shown.push_back(viewRect);
    counters.push_back(QStringLiteral("%1/%2").arg(frameNumber).arg(frameCount));
  }

  std::vector<const CLMXObject*> without;
  std::vector<RectI> shown;
  QStringList counters;

 private:
  // Not owned: the page has to outlive the host.
  FakePage& page_;
};

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() {
    objectFolder = home.path("project/Object");
    sources = home.path("src");
    EXPECT_TRUE(QDir().mkpath(objectFolder));
    EXPECT_TRUE(QDir().mkpath(sources));
    page.mediaFolder = objectFolder;
  }

  // Writes the clip to the source folder, not the object folder, so whatever a test then finds in
  // objectFolder was copied there by the constructor. An empty file name would mean that the file
  // was refused.
  std::unique_ptr<CLMXObjectAni> insert(int width, int height, const std::vector<uint32_t>& colours,
                                        const QString& name = "clip.ani32") {
    auto ani = std::make_unique<CLMXObjectAni>(
        saveAni32(sources + "/" + name, width, height, colours), &page);
    EXPECT_EQ(ani->fileName(), name);
    ani->Prepare();
    return ani;
  }

  // The surface is filled first, so pixels that Draw() does not touch read back as the background.
  // With a background of 0, which is transparent, a nonzero pixel proves that something was drawn.
  QImage drawOver(CLMXObjectAni& ani, uint32_t background) {
    page.beginSurface();
    page.drawingSurface()->fillRect(QRect(0, 0, 640, 360), QColor::fromRgba(background));
    ani.Draw();
    return page.takeSurface();
  }

  QStringList objectFiles() const { return QDir(objectFolder).entryList(QDir::Files); }

  TempHome home;
  QString objectFolder;
  QString sources;
  FakePage page;
};

TEST_F(AnimationTest, IdentityAndFactory) {
  const std::unique_ptr<CLMXObject> made = createObject(kObjectAnimation, &page);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->className(), "CLMXObjectAni");
  EXPECT_EQ(made->GetType(), kObjectAnimation);
  EXPECT_EQ(made->GetName(), "Animation");
  EXPECT_FALSE(made->IsRotatable());
  EXPECT_FALSE(made->HasRoundHandles());
  // The 68 bytes of fixed fields and the 520 of the path field, the same split that the record
  // tests rely on.
  EXPECT_EQ(made->GetBufferSize(), 588);
  EXPECT_FALSE(made->ApplyCommand(int32_t{90}, kCmdRotation)) << "cannot be rotated";
  EXPECT_EQ(made->GetRotation(), 0);
}

TEST_F(AnimationTest, InsertTakesItsBoxFromTheFrameSize) {
  page.zoomPercent = 50;
  page.scroll = QPoint(10, 20);
  const auto ani = insert(720, 486, {0xFF112233, 0xFF445566});
  // At 50 percent 720 by 486 shows as 360 by 243, and the box starts at the scroll position: 10 +
  // 360 = 370 and 20 + 243 = 263. The logical box is the same one doubled.
  EXPECT_EQ(ani->displayRect(), (RectI{10, 20, 370, 263}));
  EXPECT_EQ(ani->logicalRect(), (RectI{20, 40, 740, 526}));
  EXPECT_EQ(ani->frameSize(), QSize(720, 486));
  EXPECT_EQ(ani->settings().framesPerSecond, 30);
  ASSERT_TRUE(ani->firstFrame());
  EXPECT_EQ(ani->firstFrame()[0], 0xFF112233u);
  EXPECT_EQ(objectFiles(), QStringList{"clip.ani32"});
}

TEST_F(AnimationTest, InsertOfAnAviTakesThePlayersRate) {
  test::AviVideo video;
  video.width = 4;
  video.height = 2;
  video.bitCount = 24;
  video.rate = 25;
  // Two rows of four 3-byte pixels; a row of 12 bytes is already a multiple of four and needs no
  // padding. With each byte at 0x40, the order of rows and channels cannot affect the result, and
  // the pixel comes out opaque.
  const std::vector<uint8_t> rows(4 * 2 * 3, 0x40);
  video.frames = {test::dibBytes(rows, 4, 2, 3), test::dibBytes(rows, 4, 2, 3)};
  const std::vector<uint8_t> bytes = test::aviFile(video);
  ASSERT_TRUE(test::writeFile(sources + "/clip.avi",
                              QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size()))));
  CLMXObjectAni ani(sources + "/clip.avi", &page);
  EXPECT_EQ(ani.fileName(), "clip.avi");
  EXPECT_EQ(ani.settings().framesPerSecond, 25);
  EXPECT_EQ(ani.logicalRect(), (RectI{0, 0, 4, 2}));
  EXPECT_EQ(ani.firstFrame()[0], 0xFF404040u);
}

TEST_F(AnimationTest, InsertOfAFileThatDoesNotPlayCopiesNothing) {
  ASSERT_TRUE(test::writeFile(sources + "/bad.ani32", QByteArray(64, '\x7f')));
  ASSERT_TRUE(test::writeFile(sources + "/bad.avi", "RIFF nothing"));
  saveAni32(sources + "/clip.gif", 4, 4, {0xFF000000});  // no animation type by its name
  for (const QString name : {"bad.ani32", "bad.avi", "clip.gif", "none.ani32"}) {
    CLMXObjectAni ani(sources + "/" + name, &page);
    EXPECT_TRUE(ani.fileName().isEmpty()) << name.toStdString();
  }
  // Reading this device never reaches an end, so code that read or copied it whole before checking
  // it would hang here.
  CLMXObjectAni device("/dev/zero", &page);
  EXPECT_TRUE(device.fileName().isEmpty());
  EXPECT_TRUE(objectFiles().isEmpty()) << "no orphan copies in the project";
}

TEST_F(AnimationTest, HandlesAreSquareAndNeverHit) {
  auto ani = insert(100, 50, {0xFF000000});
  ani->ComputeHandles();
  // The rectangles stay empty even after ComputeHandles(), which is why the hits on two exact
  // corners of the box below give -1. DrawHandles() paints handles all the same.
  for (int i = 0; i < kHandleCount; ++i) EXPECT_TRUE(ani->handle(i).isEmpty()) << i;
  EXPECT_EQ(ani->HitHandle(0, 0), -1);
  EXPECT_EQ(ani->HitHandle(100, 50), -1);

  page.beginSurface();
  ani->DrawHandles();
  const QImage drawn = page.takeSurface();
  // A square's corner is painted where a round handle would leave it clear.
  EXPECT_NE(qAlpha(drawn.pixel(103, 53)), 0);
}

TEST_F(AnimationTest, MovesKeepTheLogicalSize) {
  page.zoomPercent = 50;
  auto ani = insert(720, 486, {0xFF000000});
  ASSERT_TRUE(ani->ApplyCommand(CommandOffset{11, 5}, kCmdNudgeRight));
  EXPECT_EQ(ani->displayRect(), (RectI{11, 5, 371, 248}));
  // The offset counts display pixels, so at 50 percent (11, 5) becomes (22, 10) in logical units,
  // and the right edge is 22 + 720 = 742.
  EXPECT_EQ(ani->logicalRect(), (RectI{22, 10, 742, 496}));
}

TEST_F(AnimationTest, DrawsTheFirstFrameScaledWithStraightAlpha) {
  page.zoomPercent = 50;
  auto ani = insert(40, 20, {0x80800000, 0xFF0000FF});
  const QImage first = drawOver(*ani, 0xFFFFFFFF);
  // Red 128 at alpha 128 over white gives about 128 * 128 / 255 + 127 = 191. Read as
  // premultiplied, the same pixel would give 128 + 127 = 255, so this tells the two apart; the
  // tolerance covers rounding.
  EXPECT_NEAR(qRed(first.pixel(0, 0)), 192, 2);
  // At half zoom the 40 by 20 clip covers 20 by 10 pixels, so (19, 9) is its last pixel and (20,
  // 10) lies just outside.
  EXPECT_NEAR(qRed(first.pixel(19, 9)), 192, 2);
  EXPECT_EQ(first.pixel(20, 10), 0xFFFFFFFFu) << "scaled to the display box";
  ASSERT_TRUE(ani->ApplyCommand(CommandOffset{30, 0}, kCmdNudgeRight));
  const QImage moved = drawOver(*ani, 0xFFFFFFFF);
  EXPECT_EQ(moved.pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_NEAR(qRed(moved.pixel(35, 5)), 192, 2) << "the frame follows the box";
}

TEST_F(AnimationTest, AFileThatIsGoneMarksTheAnimationMissingAndKeepsIt) {
  auto ani = insert(30, 20, {0xFF00FF00});
  stAniInfo info;
  ASSERT_TRUE(ani->GetPlayoutInfo(&info, 1, 1));
  ASSERT_TRUE(QFile::rename(objectFolder + "/clip.ani32", objectFolder + "/renamed.ani32"));
  // Drops what the earlier Prepare() loaded, so the next one has to go back to the file and
  // notices that it is gone.
  ani->FreeCache();
  EXPECT_EQ(ani->Prepare(), ObjectOutcome::Keep);
  EXPECT_TRUE(ani->mediaMissing());
  EXPECT_TRUE(ani->takeMissingNotice());
  ani->Prepare();
  EXPECT_FALSE(ani->takeMissingNotice()) << "told once";
  EXPECT_FALSE(ani->GetPlayoutInfo(&info, 1, 1)) << "the hold leaves the layer out";
  EXPECT_FALSE(ani->OpenPlayer());
  EXPECT_NE(drawOver(*ani, 0).pixel(0, 0), 0u) << "a placeholder frame";
  EXPECT_EQ(ani->fileName(), "clip.ani32") << "the record is unchanged";

  // The record still says clip.ani32, so the file is found only if the names are compared without
  // regard to case; the missing mark must then clear by itself.
  ASSERT_TRUE(QFile::rename(objectFolder + "/renamed.ani32", objectFolder + "/CLIP.ANI32"));
  ani->Prepare();
  EXPECT_FALSE(ani->mediaMissing()) << "found in another case";
}

TEST_F(AnimationTest, PlayoutInfoAndPlayerForTheHold) {
  auto ani = insert(80, 10, {0xFF000001, 0xFF000002, 0xFF000003});
  ani->setLogicalRect({8, 20, 88, 30});
  stAniSettings settings = ani->settings();
  settings.repeatCount = 3;
  ani->setSettings(settings);

  stAniInfo info;
  // The factors scale x and y separately: 8 and 88 times 1.125 are 9 and 99, while 20 and 30 stay.
  // As 1.125 is exact in binary, rounding plays no part.
  ASSERT_TRUE(ani->GetPlayoutInfo(&info, 1.125f, 1.0f));
  EXPECT_EQ(info.file, objectFolder + "/clip.ani32");
  EXPECT_EQ(info.rect, (RectI{9, 20, 99, 30}));
  EXPECT_EQ(info.settings.repeatCount, 3);

  const std::unique_ptr<MediaPlayer> player = ani->OpenPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->Info()->frameCount, 3);
  // Frames count from 0, so 2 is the last of the three.
  ASSERT_TRUE(player->GetFrame(2));
  EXPECT_EQ(player->GetFrame(2)[0], 0xFF000003u);
}

TEST_F(AnimationTest, PreviewPlaysEveryFrameOnceWithItsCounter) {
  std::vector<uint32_t> colours;
  // The product overflows 32 bits, which spoils the alpha byte, and the OR sets it again: for i =
  // 1 it wraps to 0xFE000020 and becomes 0xFF000020. The result is ten different opaque colours,
  // from 0xFF000010 to 0xFF0000A0.
  for (uint32_t i = 0; i < 10; ++i) colours.push_back(0xFF000010u * (i + 1) | 0xFF000000u);
  auto ani = insert(20, 10, colours);
  // Moves the box away from the top-left corner, where the counter is drawn, so that each can be
  // checked without the other.
  ASSERT_TRUE(ani->ApplyCommand(RectI{100, 100, 120, 110}, kCmdSetDisplayRect));
  page.beginSurface();
  PreviewHost host(page);
  ani->PlayPreview(host);
  const QImage shown = page.takeSurface();

  // The page is rendered once for the whole preview, not once for each frame.
  ASSERT_EQ(host.without.size(), 1u);
  EXPECT_EQ(host.without[0], ani.get());
  QStringList expected;
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("%1/10").arg(i);
  EXPECT_EQ(host.counters, expected);
  EXPECT_EQ(shown.pixel(105, 105), colours.back()) << "the last frame stays";
  EXPECT_EQ(shown.pixel(95, 95), 0xFFFFFFFFu) << "the backdrop round the box is restored";
  bool counterDrawn = false;
  // The shapes of the digits depend on the font, so one pixel in this corner that is not white is
  // enough.
  for (int x = 0; x < 40 && !counterDrawn; ++x)
    for (int y = 0; y < 14 && !counterDrawn; ++y) counterDrawn = shown.pixel(x, y) != 0xFFFFFFFFu;
  EXPECT_TRUE(counterDrawn) << "the counter at the top-left";
  ASSERT_FALSE(host.shown.empty());
  EXPECT_TRUE(intersects(host.shown[0], RectI{100, 100, 120, 110}));

  // Without a file nothing happens.
  ASSERT_TRUE(QFile::remove(objectFolder + "/clip.ani32"));
  // A new host, because the first one still holds the calls of the earlier preview.
  PreviewHost none(page);
  ani->PlayPreview(none);
  EXPECT_TRUE(none.without.empty());
  EXPECT_TRUE(none.counters.isEmpty());
}

// Records ---------------------------------------------------------------------------------------

class AnimationRecordTest : public AnimationTest {
 protected:
  // The file name is set by hand because no insert takes place. The negative left edge shows that
  // signs survive, and the settings all differ, so two swapped fields would be noticed.
  AnimationRecordTest() {
    saveAni32(objectFolder + "/clip.ani32", 4, 4, {0xFF000000});
    ani.setFileName("clip.ani32");
    ani.setLogicalRect({-5, 6, 715, 492});
    ani.setSettings({25, 2, 7, 0x80FF00FF, 128});
  }

  // The base class is built before this member, so page already exists when its address is taken.
  CLMXObjectAni ani{&page};
};

TEST_F(AnimationRecordTest, ArchiveRecordGoldenRoundTripAndTruncation) {
  ArchiveWriter expected;
  for (uint8_t b : {0x66, 0x66, 0xA6, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}) expected.u8(b);
  for (int32_t v : {0, 1, 0, -5, 6, 715, 492}) expected.i32(v);  // flags, locked, rect
  // The 10 is the number of characters in clip.ani32, which follow as 16-bit units.
  for (uint8_t b : {0xFF, 0xFE, 0xFF, 10}) expected.u8(b);
  for (char c : std::string("clip.ani32")) expected.u16(static_cast<uint16_t>(c));
  for (uint32_t v : {25u, 2u, 7u, 0x80FF00FFu, 128u}) expected.u32(v);

  ArchiveWriter out;
  ani.store(out);
  ASSERT_EQ(out.data(), expected.data());

  QByteArray extended = out.data();
  // Byte 8 begins the third 32-bit word of the record. With it set to 1, four more integers follow
  // at the end, and load() has to consume them: remaining() would otherwise be 16 instead of 0.
  extended[8] = 1;
  for (int32_t v : {1, 2, 3, 4}) {
    ByteWriter w;
    w.i32(v);
    extended += w.data();
  }
  CLMXObjectAni loaded;
  ArchiveReader in(extended);
  ASSERT_TRUE(loaded.load(in));
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(loaded.fileName(), "clip.ani32");
  EXPECT_EQ(loaded.logicalRect(), (RectI{-5, 6, 715, 492}));
  EXPECT_EQ(loaded.settings().repeatCount, 2);
  EXPECT_EQ(loaded.settings().color, 0x80FF00FFu);
  ArchiveWriter again;
  loaded.store(again);
  // The extra integers are not kept: storing the loaded object gives the plain record again, with
  // byte 8 back at 0.
  EXPECT_EQ(again.data(), out.data());

  const QByteArray record = out.data();
  // Cuts the record at each length from 0 to one byte short of whole, so a load that ran past the
  // end or accepted a partial record would show up with its length.
  for (qsizetype n = 0; n < record.size(); ++n) {
    CLMXObjectAni partial;
    ArchiveReader cut(QByteArrayView(record.constData(), n));
    EXPECT_FALSE(partial.load(cut)) << "prefix " << n;
  }
}

TEST_F(AnimationRecordTest, BufferRecordLayoutAndPageCopy) {
  ByteWriter out;
  ani.WriteFileBuffer(out);
  const QByteArray record = out.data();
  ASSERT_EQ(record.size(), ani.GetBufferSize());
  ByteReader r(record);
  for (int32_t v : {4, 0, 1, 0, -5, 6, 715, 492, 25, 2, 7}) EXPECT_EQ(r.i32(), v);
  EXPECT_EQ(r.u32(), 0x80FF00FFu);
  EXPECT_EQ(r.i32(), 128);
  EXPECT_EQ(readRect(r), RectI{});
  // Eleven integers, the colour and the alpha make 13 * 4 = 52 bytes, and the rectangle adds 16.
  // The path field therefore starts at 68, the offset that the paste test overwrites.
  ASSERT_EQ(r.offset(), 68u);
  // This record holds the full path, where the archive record has only the name; reading it back
  // brings the name out again.
  EXPECT_EQ(readPathField(r), objectFolder + "/clip.ani32");

  CLMXObjectAni copy(&page);
  ByteReader in(record);
  ASSERT_TRUE(copy.ReadFileBuffer(in));
  EXPECT_EQ(copy.fileName(), "clip.ani32");
  EXPECT_EQ(copy.logicalRect(), ani.logicalRect());
  EXPECT_EQ(copy.settings().alpha, 128);
  // The file already lies in the page's own folder, so reading the record must not add a second
  // copy.
  EXPECT_EQ(objectFiles(), QStringList{"clip.ani32"});

  for (qsizetype n = 0; n < record.size(); ++n) {
    CLMXObjectAni partial(&page);
    ByteReader cut(QByteArrayView(record.constData(), n));
    EXPECT_FALSE(partial.ReadFileBuffer(cut)) << "prefix " << n;
  }
}

TEST_F(AnimationRecordTest, PasteImportsOnlyAFileThatPlays) {
  const QString other = home.path("other/Object");
  ASSERT_TRUE(QDir().mkpath(other));
  saveAni32(other + "/b.ani32", 4, 4, {0xFF00FF00});
  ASSERT_TRUE(test::writeFile(other + "/junk.ani32", QByteArray(100, '\x55')));
  struct Case {
    QString path;
    bool pasted;
  };
  const Case cases[] = {
      {other + "/b.ani32", true},
      {other + "/junk.ani32", false},
      {other + "/gone.ani32", false},
      {"/dev/zero", false},
  };
  for (const Case& c : cases) {
    ByteWriter out;
    ani.WriteBuffer(out);
    QByteArray record = out.take();
    ByteWriter field;
    writePathField(field, c.path);
    // Swaps only the path field and leaves the rest of a valid record alone, so the file it names
    // is all that decides whether the paste succeeds.
    record.replace(68, 520, field.data());
    CLMXObjectAni pasted(&page);
    ByteReader in(record);
    EXPECT_EQ(pasted.ReadBuffer(in, false), c.pasted) << c.path.toStdString();
    if (c.pasted) {
      EXPECT_EQ(pasted.fileName(), "b.ani32");
    }
  }
  // Of the four pasted paths only the playable clip was copied in. entryList sorts by name, so the
  // order is fixed.
  EXPECT_EQ(objectFiles(), (QStringList{"b.ani32", "clip.ani32"}));
}

}  // namespace
}  // namespace orvella
