#include "tests/project/zip_directory.h"

#include "platform/byte_reader.h"

namespace orvella::test {

QByteArray zipDirectory(const std::vector<Part>& parts, QByteArray before) {
  ByteWriter w;
  for (char c : before) w.u8(static_cast<uint8_t>(c));
  const uint32_t offset = static_cast<uint32_t>(before.size());
  for (const Part& p : parts) {
    w.u32(0x02014b50);
    for (int i = 0; i < 8; ++i) w.u16(0);  // versions, flags, method, time, date... (8 x u16)
    w.u32(0);                               // packed size
    w.u32(p.inflated);
    w.u16(static_cast<uint16_t>(p.name.size()));
    w.u16(0);  // extra
    w.u16(0);  // comment
    w.u16(0);  // disk
    w.u16(0);  // internal attributes
    w.u32(0);  // external attributes
    w.u32(0);  // local header offset
    for (char c : p.name) w.u8(static_cast<uint8_t>(c));
  }
  const uint32_t size = static_cast<uint32_t>(w.position()) - offset;
  w.u32(0x06054b50);
  w.u16(0);
  w.u16(0);
  w.u16(static_cast<uint16_t>(parts.size()));
  w.u16(static_cast<uint16_t>(parts.size()));
  w.u32(size);
  w.u32(offset);
  w.u16(0);  // comment
  return w.take();
}

QByteArray zipPackage(const std::vector<Content>& parts, bool deflate) {
  ByteWriter w;
  struct Placed {
    uint32_t offset;
    QByteArray packed;
  };
  std::vector<Placed> placed;
  auto bytes = [&w](const QByteArray& b) {
    for (char c : b) w.u8(static_cast<uint8_t>(c));
  };
  for (const Content& p : parts) {
    // qCompress gives a length, a zlib header, the raw deflate stream and a checksum.
    const QByteArray packed = deflate ? qCompress(p.bytes, 9).mid(6).chopped(4) : p.bytes;
    placed.push_back({static_cast<uint32_t>(w.position()), packed});
    w.u32(0x04034b50);
    w.u16(20);  // version needed
    w.u16(0);   // flags
    w.u16(deflate ? 8 : 0);
    w.u16(0), w.u16(0), w.u32(0);  // time, date, crc (nobody checks it here)
    w.u32(static_cast<uint32_t>(packed.size()));
    w.u32(static_cast<uint32_t>(p.bytes.size()));
    w.u16(static_cast<uint16_t>(p.name.size()));
    w.u16(0);
    bytes(p.name);
    bytes(packed);
  }
  const uint32_t offset = static_cast<uint32_t>(w.position());
  for (size_t i = 0; i < parts.size(); ++i) {
    w.u32(0x02014b50);
    w.u16(20), w.u16(20), w.u16(0);  // versions, flags
    w.u16(deflate ? 8 : 0);
    w.u16(0), w.u16(0), w.u32(0);  // time, date, crc
    w.u32(static_cast<uint32_t>(placed[i].packed.size()));
    w.u32(static_cast<uint32_t>(parts[i].bytes.size()));
    w.u16(static_cast<uint16_t>(parts[i].name.size()));
    w.u16(0), w.u16(0), w.u16(0), w.u16(0), w.u32(0);  // extra, comment, disk, attributes
    w.u32(placed[i].offset);
    bytes(parts[i].name);
  }
  const uint32_t size = static_cast<uint32_t>(w.position()) - offset;
  w.u32(0x06054b50);
  w.u16(0), w.u16(0);
  w.u16(static_cast<uint16_t>(parts.size()));
  w.u16(static_cast<uint16_t>(parts.size()));
  w.u32(size);
  w.u32(offset);
  w.u16(0);
  return w.take();
}

}  // namespace orvella::test
