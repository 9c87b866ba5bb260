/*
 * Pins down the two byte layouts in which a shape is kept, the buffer record and the archive
 * record, by building each by hand from a Fields value and comparing whole byte arrays. A test
 * reads such a record into a CLMXObjectShape, checks what the getters give, then writes the shape
 * again and expects the hand-built bytes. The read helpers also demand that the reader stops at
 * the last byte, so a wrong length fails even when the values look right. The later tests cover
 * cut records, points that are no number, placing on a page and the trip through the class
 * registry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/object_factory.h"
#include "objects/shape_object.h"
#include "platform/archive.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;

// The stored fields of one shape, written by hand from the record layouts.
struct Fields {
  // The two flags differ in value, as do the four sides of each rectangle, so a pair read or
  // written in the wrong order changes the bytes.
  int32_t kind = 11;
  int32_t flagA = 5;
  int32_t flagB = 6;
  int32_t locked = 1;
  int32_t rotation = 30;
  int32_t blink = 1;
  RectI logical{10, 20, 210, 120};
  // Both coordinates are exact in binary, so the float in the record equals the double literals
  // the tests compare with.
  float ax = 40.5f;
  float ay = 7.25f;
  RectI extension{1, 2, 3, 4};
};

void rect(ByteWriter& w, const RectI& r) {
  w.i32(r.l);
  w.i32(r.t);
  w.i32(r.r);
  w.i32(r.b);
}

// The effect settings 0 to 16 hold 100 + index; the layer bytes count up from `seed`.
void blocks(ByteWriter& w, uint8_t seed) {
  for (int i = 0; i < stTextParams::kCount; ++i) w.i32(100 + i);
  // The cast wraps at 256, so the pattern starts over after 256 bytes. With seed 9 the first byte
  // is 9 and the byte at index 247 is 0.
  for (int i = 0; i < static_cast<int>(sizeof(stLayerSet)); ++i) w.u8(static_cast<uint8_t>(seed + i));
}

// From the kind to the adjustment point, as both records hold them.
void fields(ByteWriter& w, const Fields& f) {
  for (int32_t v : {f.kind, f.flagA, f.flagB, f.locked, f.rotation, f.blink}) w.i32(v);
  rect(w, f.logical);
  w.f32(f.ax);
  w.f32(f.ay);
}

// Here the extension rectangle is always present and stands before the effect settings. The length
// is 4 for the type, 48 for the fields, 16 for the extension and 68 + 4008 for the blocks, 4144 in
// all.
QByteArray bufferRecord(const Fields& f, uint8_t seed = 0) {
  ByteWriter w;
  w.i32(kObjectShape);
  fields(w, f);
  rect(w, f.extension);
  blocks(w, seed);
  return w.take();
}

// A nonzero word puts the extension rectangle at the very end, after the blocks, not before them
// as in the buffer record. The record is then 16 bytes longer.
QByteArray archiveRecord(const Fields& f, uint32_t extensionWord) {
  ByteWriter w;
  w.f32(1.3f);
  w.u32(0);
  w.u32(extensionWord);
  fields(w, f);
  blocks(w, 0);
  if (extensionWord != 0) rect(w, f.extension);
  return w.take();
}

QByteArray written(const CLMXObjectShape& shape) {
  ByteWriter w;
  shape.WriteBuffer(w);
  return w.take();
}

QByteArray stored(const CLMXObjectShape& shape) {
  ArchiveWriter w;
  shape.store(w);
  return w.take();
}

// True only when the shape accepts the record and has used up all its bytes. A test that expects
// failure on a cut record calls ReadBuffer itself, so that the offset plays no part in the result.
bool readBuffer(CLMXObjectShape& shape, const QByteArray& bytes, bool place = false) {
  ByteReader in(bytes);
  return shape.ReadBuffer(in, place) && in.offset() == static_cast<size_t>(bytes.size());
}

bool load(CLMXObjectShape& shape, const QByteArray& bytes) {
  ArchiveReader in(bytes);
  return shape.load(in) && in.offset() == static_cast<size_t>(bytes.size());
}

TEST(ShapeRecords, TheBufferRecordIsItsLayoutByteForByte) {
  const Fields f;
  const QByteArray golden = bufferRecord(f);
  ASSERT_EQ(golden.size(), kShapeBufferSize);

  CLMXObjectShape shape;
  ASSERT_TRUE(readBuffer(shape, golden));
  EXPECT_EQ(shape.kind(), 11);
  EXPECT_EQ(shape.GetRotation(), 30);
  EXPECT_TRUE(shape.isLocked());
  EXPECT_TRUE(shape.GetBlink());
  EXPECT_EQ(shape.logicalRect(), f.logical);
  EXPECT_EQ(shape.logicalAdjust(), QPointF(40.5, 7.25));
  // The settings hold 100 + index, so 103 shows that the edge size is read from index 3. The
  // braces make a copy, because the macro takes its arguments by reference.
  EXPECT_EQ(int32_t{shape.textParams().settings[stTextParams::kEdgeSize]}, 103);

  EXPECT_EQ(shape.GetBufferSize(), kShapeBufferSize);
  EXPECT_EQ(written(shape), golden);
  ByteWriter file;
  shape.WriteFileBuffer(file);
  EXPECT_EQ(file.data(), golden);
  // A second, fresh shape is used so that nothing left over from the first read can make the file
  // form look right.
  CLMXObjectShape again;
  ByteReader in(golden);
  ASSERT_TRUE(again.ReadFileBuffer(in));
  EXPECT_EQ(written(again), golden);
}

TEST(ShapeRecords, TheArchiveRecordIsItsLayoutByteForByte) {
  const Fields f;
  const QByteArray golden = archiveRecord(f, 0);
  ASSERT_EQ(golden.size(), 12 + 24 + 16 + 8 + 68 + 4008);
  EXPECT_EQ(golden.left(12), QByteArray::fromHex("6666A63F0000000000000000"));

  CLMXObjectShape shape;
  ASSERT_TRUE(load(shape, golden));
  EXPECT_EQ(shape.kind(), 11);
  EXPECT_EQ(shape.logicalRect(), f.logical);
  EXPECT_EQ(shape.logicalAdjust(), QPointF(40.5, 7.25));
  EXPECT_EQ(stored(shape), golden);

  // The header's float and zero word are read past whatever they hold.
  QByteArray odd = golden;
  // Byte 0 belongs to the float and byte 5 to the zero word, in bytes 4 to 7. The extension word
  // starts at byte 8 and stays 0, so the record's length is unchanged.
  odd[0] = '\x01';
  odd[5] = '\x07';
  CLMXObjectShape other;
  ASSERT_TRUE(load(other, odd));
  EXPECT_EQ(stored(other), golden);
}

TEST(ShapeRecords, AnExtensionWordBringsTheExtensionRectangleWhichIsNeverWritten) {
  const Fields f;
  CLMXObjectShape shape;
  ASSERT_TRUE(load(shape, archiveRecord(f, 1)));
  // Storing puts 0 in the extension word and leaves the rectangle out, so a shape loaded from 4152
  // bytes is stored in 4136.
  EXPECT_EQ(stored(shape), archiveRecord(f, 0));
  // The buffer record carries it on.
  EXPECT_EQ(written(shape), bufferRecord(f));

  Fields none = f;
  none.extension = {};
  CLMXObjectShape plain;
  ASSERT_TRUE(load(plain, archiveRecord(f, 0)));
  EXPECT_EQ(written(plain), bufferRecord(none));
}

TEST(ShapeRecords, EveryShortRecordFailsAndChangesNothing) {
  Fields before;
  before.kind = 1;
  before.logical = {0, 0, 50, 50};
  // The kind, the box and the layer bytes all differ from those of the records cut below, so a
  // read that changed the shape before failing would show in the final comparison.
  const QByteArray kept = bufferRecord(before, 9);
  const QByteArray buffer = bufferRecord(Fields{});
  // With the extension word set, the last 16 cuts end inside the trailing rectangle, which is read
  // after everything else.
  const QByteArray archive = archiveRecord(Fields{}, 1);

  CLMXObjectShape shape;
  ASSERT_TRUE(readBuffer(shape, kept));
  for (qsizetype n = 0; n < buffer.size(); ++n) {
    const QByteArray cut = buffer.left(n);
    ByteReader in(cut);
    ASSERT_FALSE(shape.ReadBuffer(in, true)) << n;
  }
  for (qsizetype n = 0; n < archive.size(); ++n) {
    const QByteArray cut = archive.left(n);
    ArchiveReader in(cut);
    ASSERT_FALSE(shape.load(in)) << n;
  }
  EXPECT_EQ(written(shape), kept);

  // A record of another type is not a shape's.
  QByteArray text = buffer;
  text[0] = '\x01';
  EXPECT_FALSE(readBuffer(shape, text));
  EXPECT_EQ(written(shape), kept);
}

TEST(ShapeRecords, APointThatIsNoNumberBecomesTheKindsDefault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One bad coordinate is enough to replace both: (3, inf) becomes (100, 25), not (3, 25).
  for (const auto& [ax, ay] : {std::pair{nan, 5.0f}, std::pair{3.0f, inf}, std::pair{-inf, nan}}) {
    Fields f;  // an arrow over 200 x 100: its default point is (100, 25)
    f.ax = ax;
    f.ay = ay;
    CLMXObjectShape fromBuffer;
    ASSERT_TRUE(readBuffer(fromBuffer, bufferRecord(f)));
    EXPECT_EQ(fromBuffer.logicalAdjust(), QPointF(100, 25));
    CLMXObjectShape fromArchive;
    ASSERT_TRUE(load(fromArchive, archiveRecord(f, 0)));
    EXPECT_EQ(fromArchive.logicalAdjust(), QPointF(100, 25));
  }
}

TEST(ShapeRecords, APlacedPasteIsBroughtIntoView) {
  FakePage page;  // 640 x 360
  Fields inside;
  inside.rotation = 0;
  CLMXObjectShape shown(&page);
  ASSERT_TRUE(readBuffer(shown, bufferRecord(inside), true));
  EXPECT_EQ(shown.displayRect(), inside.logical);
  EXPECT_EQ(shown.logicalRect(), inside.logical);

  Fields outside = inside;
  outside.logical = {5000, 5000, 5100, 5050};
  CLMXObjectShape centred(&page);
  ASSERT_TRUE(readBuffer(centred, bufferRecord(outside), true));
  // The box keeps its size of 100 x 50 and is centred on the page: (640 - 100) / 2 = 270 and (360
  // - 50) / 2 = 155.
  EXPECT_EQ(centred.displayRect(), (RectI{270, 155, 370, 205}));
  EXPECT_EQ(centred.logicalRect(), (RectI{270, 155, 370, 205}));
  EXPECT_EQ(centred.logicalAdjust(), QPointF(40.5, 7.25)) << "relative to the box, so kept";

  CLMXObjectShape unplaced(&page);
  ASSERT_TRUE(readBuffer(unplaced, bufferRecord(outside), false));
  EXPECT_EQ(unplaced.logicalRect(), outside.logical);
}

TEST(ShapeRecords, ShapesTravelInArchivesByTheirClassName) {
  ArchiveClassRegistry registry;
  registerObjectClasses(registry);
  CLMXObjectShape shape;
  ASSERT_TRUE(load(shape, archiveRecord(Fields{}, 0)));

  ArchiveWriter w;
  w.writeObject(&shape);
  const QByteArray bytes = w.take();
  // The last two of these six bytes are 15, low byte first: the length of the class name that
  // follows them.
  EXPECT_EQ(bytes.left(6), QByteArray::fromHex("FFFF00000F00"));
  EXPECT_EQ(bytes.mid(6, 15), QByteArray("CLMXObjectShape"));

  // The reader needs the filled registry to turn the stored name back into an object.
  ArchiveReader r(bytes, &registry);
  const std::unique_ptr<CLMXObject> back = r.readObject<CLMXObject>();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetType(), kObjectShape);
  // The cast relies on the type asserted just above.
  EXPECT_EQ(stored(static_cast<const CLMXObjectShape&>(*back)), stored(shape));

  FakePage page;
  const std::unique_ptr<CLMXObject> made = createObject(kObjectShape, &page);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->page(), &page);
  EXPECT_EQ(made->GetType(), kObjectShape);
}

}  // namespace
}  // namespace orvella
