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

}  // namespace orvella::test
