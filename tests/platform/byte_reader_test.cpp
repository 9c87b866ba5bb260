/*
 * Checks a binary reader and writer against one shared golden record, so both must agree on the
 * same little-endian layout. The reader tests also pin down how a failed read leaves the reader,
 * and the writer test covers seeking back over written bytes and forward past the end.
 */
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <type_traits>

namespace orvella {
namespace {

// u8 1, u16 0x0302, u32 0x07060504, i32 -7, u64 0x0F0E0D0C0B0A0908, f32 1.3 (bits 0x3FA66666).
static_assert(!std::is_constructible_v<ByteReader, QByteArray&&>, "the reader does not own its bytes");

// 23 bytes, each value low byte first: 02 03 reads as 0x0302 and F9 FF FF FF as -7. fromHex skips
// the spaces.
const QByteArray kGoldenRecord = QByteArray::fromHex("01 0203 04050607 F9FFFFFF 08090A0B0C0D0E0F 6666A63F");

TEST(ByteReader, ReadsLittleEndianValues) {
  ByteReader r(kGoldenRecord);
  EXPECT_EQ(r.u8(), 0x01);
  EXPECT_EQ(r.u16(), 0x0302);
  EXPECT_EQ(r.u32(), 0x07060504u);
  EXPECT_EQ(r.i32(), -7);
  EXPECT_EQ(r.u64(), 0x0F0E0D0C0B0A0908ull);
  // Comparing the bits demands the exact float, with no rounding allowed.
  EXPECT_EQ(std::bit_cast<uint32_t>(r.f32()), 0x3FA66666u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(r.offset(), static_cast<size_t>(kGoldenRecord.size()));
}

TEST(ByteReader, AReadThatDoesNotFitStopsTheReaderWhereItStands) {
  const QByteArray data = QByteArray::fromHex("0102030405");
  // Each fault starts at offset 2 of 5, with 3 bytes left, so a request for 4 is one too many and
  // seek(6) lands one past the end.
  const std::function<void(ByteReader&)> faults[] = {
      [](ByteReader& r) { EXPECT_EQ(r.u32(), 0u); },
      [](ByteReader& r) { EXPECT_EQ(r.u64(), 0u); },
      [](ByteReader& r) { EXPECT_TRUE(r.bytes(4).empty()); },
      [](ByteReader& r) { r.skip(4); },
      [](ByteReader& r) { r.seek(6); },
      [](ByteReader& r) { r.fail(); },
  };
  for (size_t i = 0; i < std::size(faults); ++i) {
    SCOPED_TRACE(i);
    ByteReader r(data);
    r.u16();
    faults[i](r);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.offset(), 2u);
    // Bytes are left, but a bad reader gives nothing and cannot be moved back to good.
    EXPECT_EQ(r.u8(), 0);
    r.seek(0);
    EXPECT_EQ(r.offset(), 2u);
    EXPECT_FALSE(r.ok());
  }

  ByteReader exact(data);
  exact.seek(2);
  const std::span<const uint8_t> tail = exact.bytes(3);
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail[2], 0x05);
  // The end itself is a valid position: seek(5) succeeds on 5 bytes, while seek(6) fails above.
  exact.seek(5);
  EXPECT_TRUE(exact.ok());
  EXPECT_EQ(exact.remaining(), 0u);
}

TEST(ByteWriter, WritesTheSameBytesAndSeeksBackAndForward) {
  ByteWriter w;
  w.u8(0x01);
  w.u16(0x0302);
  w.u32(0x07060504);
  w.i32(-7);
  w.u64(0x0F0E0D0C0B0A0908ull);
  w.f32(1.3f);
  EXPECT_EQ(w.data(), kGoldenRecord);

  // A header written at 0, a list at 128, the file grown to 4096 with zeros.
  ByteWriter f;
  f.u32(0xFFFFFFFF);
  f.seek(128);
  EXPECT_EQ(f.data().size(), 128);
  f.u8(0xAB);
  // Going back does not cut the data: the 0xAB at 128 must survive.
  f.seek(2);
  f.u16(0x1234);  // overwrites in place
  EXPECT_EQ(f.position(), 4u);
  f.seek(4096);
  const QByteArray file = f.take();
  ASSERT_EQ(file.size(), 4096);
  EXPECT_EQ(file.left(4), QByteArray::fromHex("FFFF3412"));
  EXPECT_EQ(file.mid(4, 124), QByteArray(124, '\0'));
  EXPECT_EQ(static_cast<uint8_t>(file[128]), 0xAB);
  EXPECT_EQ(file.mid(129), QByteArray(4096 - 129, '\0'));
  // take() leaves the writer empty and back at position 0.
  EXPECT_TRUE(f.data().isEmpty());
  EXPECT_EQ(f.position(), 0u);
}

}  // namespace
}  // namespace orvella
