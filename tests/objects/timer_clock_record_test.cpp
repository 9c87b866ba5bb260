/*
 * Pins down the bytes a timer or clock object writes, both as a buffer record and as an archive
 * record, and checks that reading them back gives the same object. The expected bytes are put
 * together by hand from little-endian words, floats and raw record copies, so an accidental change
 * of layout fails even if writer and reader change alike. Other tests feed in truncated data at
 * each possible length and values out of range. The archive tests extend the buffer fixture with
 * the class registry that the reader needs to make objects.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "objects/object_factory.h"
#include "objects/timer_clock_object.h"
#include "platform/archive.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

// Record fields are packed: tests compare copies of them, never references.
template <class T>
T copyOf(T v) {
  return v;
}

using test::FakePage;

// A block whose every byte says where it lies, so that a field moved or cut shows.
stAttribute patternBlock() {
  stAttribute attr;
  auto* bytes = reinterpret_cast<uint8_t*>(&attr);
  // Neighbouring bytes differ by 7 and the sequence repeats only after 256 bytes, so a shift by a
  // few bytes cannot go unnoticed.
  for (size_t i = 0; i < sizeof attr; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  // Size and width are overwritten with values inside the limits, since reading pulls others into
  // range and the round trip would no longer match.
  attr.font.desc.pointSize = 24;
  attr.font.widthPercent = 90;
  setFaceName(attr.font.desc, QStringLiteral("Gulim"));  // a Windows face, not installed here
  return attr;
}

QByteArray le32(uint32_t v) {
  QByteArray b(4, '\0');
  // Shifting gives the same order on any host: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}
QByteArray lef(float f) {
  uint32_t v;
  // Copying the bytes gives the float's bit pattern without reading it through a pointer of
  // another type.
  std::memcpy(&v, &f, 4);
  return le32(v);
}
template <class T>
QByteArray raw(const T& record) {
  return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

const stTimerClock kSettings{1, 6, 4, 3723, 60, 1};

class TimerClockRecordTest : public ::testing::Test {
 protected:
  TimerClockRecordTest() {
    page.editorContext = &editor;
    // The defaults must be in place before the object is made, because that is when it copies
    // them.
    editor.defaults = patternBlock();
    object = std::make_unique<CLMXObjectTC>(&page, kSettings);
    object->setAnchor({12.5f, -7.25f});
    object->setLocked(true);
  }

  QByteArray buffer(const CLMXObject& o) {
    ByteWriter out;
    o.WriteBuffer(out);
    return out.take();
  }

  test::FakeEditorContext editor;
  FakePage page;
  std::unique_ptr<CLMXObjectTC> object;
};

TEST_F(TimerClockRecordTest, BufferRecordHasTheStoredLayout) {
  // Four words, two anchor floats and 16 bytes for a rectangle put the attribute block at offset
  // 40; the settings come last.
  const QByteArray expected = le32(5) + le32(0) + le32(1) + le32(1) + lef(12.5f) + lef(-7.25f) +
                              QByteArray(16, '\0') + raw(patternBlock()) + raw(kSettings);
  const QByteArray bytes = buffer(*object);
  EXPECT_EQ(bytes.size(), object->GetBufferSize());
  // The literal size catches a record that grew or shrank in a way GetBufferSize follows.
  EXPECT_EQ(bytes.size(), 4226);
  EXPECT_EQ(bytes, expected);

  // Read back by an object made from the type code, as page and clipboard readers do.
  std::unique_ptr<CLMXObject> copy = createObject(kObjectTimerClock, &page);
  ASSERT_TRUE(copy);
  ByteReader in(bytes);
  EXPECT_TRUE(copy->ReadBuffer(in, true));
  EXPECT_EQ(in.offset(), static_cast<size_t>(bytes.size()));
  EXPECT_EQ(buffer(*copy), bytes);
  EXPECT_TRUE(copy->isLocked());
}

TEST_F(TimerClockRecordTest, EveryShortBufferFails) {
  const QByteArray bytes = buffer(*object);
  // Each length from 0 to one byte short of the whole is tried, so a cut inside any field has to
  // be noticed.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    CLMXObjectTC copy(&page);
    ByteReader in(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(n));
    EXPECT_FALSE(copy.ReadBuffer(in, false)) << n;
    EXPECT_EQ(copy.settings().startSeconds, 0) << n;  // nothing taken from a failed read
  }
}

TEST_F(TimerClockRecordTest, DamagedValuesAreKeptInRange) {
  stTimerClock wild{0, 99, -3, -5, 0, 0};
  stAttribute block = patternBlock();
  block.font.desc.pointSize = 0;
  block.font.widthPercent = 100000;
  const QByteArray bytes = le32(5) + QByteArray(12, '\0') + lef(0) + lef(0) +
                           QByteArray(16, '\0') + raw(block) + raw(wild);
  CLMXObjectTC copy(&page);
  ByteReader in(bytes);
  ASSERT_TRUE(copy.ReadBuffer(in, false));
  // Each value moves to the nearest limit: format 99 to 7, -3 to 0, size 0 to 1, width 100000 to
  // 400.
  EXPECT_EQ(copy.settings().timerFormat, 7);
  EXPECT_EQ(copy.settings().clockFormat, 0);
  EXPECT_EQ(copy.settings().startSeconds, -5);  // stored as it was, shown as 0
  EXPECT_EQ(copy.displayedText(), QStringLiteral("00:00:00"));
  EXPECT_EQ(copyOf(copy.attributes().font.desc.pointSize), 1);
  EXPECT_EQ(copyOf(copy.attributes().font.widthPercent), 400);
}

class TimerClockArchiveTest : public TimerClockRecordTest {
 protected:
  TimerClockArchiveTest() { registerObjectClasses(classes); }

  QByteArray archive(const CLMXObject& o) {
    ArchiveWriter out;
    out.writeObject(&o);
    return out.take();
  }

  ArchiveClassRegistry classes;
};

TEST_F(TimerClockArchiveTest, ArchiveRecordRoundTripsAndKeepsAMissingFace) {
  const QByteArray bytes = archive(*object);
  // The name's length is stored before it: 0c00 is 12 in little-endian order.
  const QByteArray tag = QByteArray::fromHex("ffff00000c00") + "CLMXObjectTC";
  const QByteArray header = QByteArray::fromHex("6666a63f0000000000000000");
  // Unlike the buffer record, this one has no leading word of 5 and no rectangle between the
  // anchor and the block.
  EXPECT_EQ(bytes, tag + header + le32(0) + le32(1) + le32(1) + lef(12.5f) + lef(-7.25f) +
                       raw(patternBlock()) + raw(kSettings));

  ArchiveReader in(bytes, &classes);
  std::unique_ptr<CLMXObject> copy = in.readObject<CLMXObject>();
  ASSERT_TRUE(copy) << static_cast<int>(in.status());
  EXPECT_EQ(copy->GetType(), kObjectTimerClock);
  auto* tc = static_cast<CLMXObjectTC*>(copy.get());
  // The Windows face stays in the record; fonts are resolved when glyphs are measured.
  EXPECT_EQ(faceName(tc->attributes().font.desc), QStringLiteral("Gulim"));
  EXPECT_EQ(tc->anchor(), QPointF(12.5, -7.25));
  EXPECT_EQ(archive(*copy), bytes);
}

TEST_F(TimerClockArchiveTest, ExtensionWordBringsARectangleThatIsNeverWritten) {
  QByteArray bytes = archive(*object);
  // sizeof counts the terminating zero, hence the -1: 6 + 12 puts the header at 18, and its third
  // word, replaced below, at 26.
  const qsizetype headerAt = 6 + sizeof("CLMXObjectTC") - 1;
  bytes.replace(headerAt + 8, 4, le32(1));
  // With that word set to 1 the reader expects four more words at the very end, after the
  // settings.
  bytes += le32(1) + le32(2) + le32(3) + le32(4);
  ArchiveReader in(bytes, &classes);
  std::unique_ptr<CLMXObject> copy = in.readObject<CLMXObject>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(in.remaining(), 0u);
  // The rectangle travels in buffer records, and the archive record is written without it.
  EXPECT_EQ(buffer(*copy).mid(24, 16), le32(1) + le32(2) + le32(3) + le32(4));
  EXPECT_EQ(archive(*copy), archive(*object));
}

TEST_F(TimerClockArchiveTest, EveryShortArchiveFails) {
  const QByteArray bytes = archive(*object);
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    // A cut record must yield no object and also leave the reader in a failed state, so that a
    // caller checking either one notices.
    ArchiveReader in(QByteArrayView(bytes.constData(), n), &classes);
    EXPECT_FALSE(in.readObject<CLMXObject>()) << n;
    EXPECT_FALSE(in.ok()) << n;
  }
}

}  // namespace
}  // namespace orvella
