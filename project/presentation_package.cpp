#include "project/presentation_package.h"

#include <optional>

#include <QRegularExpression>

#include "platform/byte_reader.h"

namespace orvella {

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr size_t kEndRecordBytes = 22;
constexpr size_t kMaxCommentBytes = 0xFFFF;
constexpr size_t kEntryBytes = 46;

// The end-of-directory record's offset: searched backwards over the largest comment it may carry.
std::optional<size_t> findEnd(QByteArrayView file) {
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = static_cast<size_t>(file.size());
  if (size < kEndRecordBytes) return std::nullopt;
  const size_t lowest = size - kEndRecordBytes > kMaxCommentBytes ? size - kEndRecordBytes - kMaxCommentBytes : 0;
  for (size_t at = size - kEndRecordBytes + 1; at-- > lowest;) {
    ByteReader r(data + at, size - at);
    if (r.u32() == kEndOfDirectory) return at;
  }
  return std::nullopt;
}

}  // namespace

bool scanPresentationPackage(QByteArrayView file, PresentationPackage* out) {
  *out = {};
  const std::optional<size_t> end = findEnd(file);
  if (!end) return true;  // not a zip
  out->zip = true;
  ByteReader r(file);
  r.seek(*end + 4);
  r.skip(2 + 2 + 2);  // disk numbers, this disk's entries
  const uint16_t entries = r.u16();
  const uint32_t directoryBytes = r.u32();
  const uint32_t directoryOffset = r.u32();
  // A zip64 package says 0xFFFF or 0xFFFFFFFF here; none is a presentation anyone makes.
  if (!r.ok() || uint64_t{directoryOffset} + directoryBytes > *end) return false;
  static const QRegularExpression slidePart(QStringLiteral("^ppt/slides/slide[0-9]+\\.xml$"));
  r.seek(directoryOffset);
  for (uint32_t i = 0; i < entries; ++i) {
    if (r.u32() != kDirectoryEntry || r.remaining() < kEntryBytes - 4) return false;
    r.skip(2 + 2 + 2 + 2 + 2 + 2 + 4 + 4);  // versions, flags, method, time, date, crc, packed size
    const uint32_t inflated = r.u32();
    const uint16_t nameBytes = r.u16();
    const uint16_t extraBytes = r.u16();
    const uint16_t commentBytes = r.u16();
    r.skip(2 + 2 + 4 + 4);  // disk, attributes, local header offset
    const std::span<const uint8_t> name = r.bytes(nameBytes);
    r.skip(size_t{extraBytes} + commentBytes);
    if (!r.ok() || r.offset() > uint64_t{directoryOffset} + directoryBytes) return false;
    ++out->entries;
    out->inflatedBytes += inflated;
    const QString part = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), static_cast<qsizetype>(name.size()));
    if (slidePart.match(part).hasMatch()) ++out->slides;
  }
  return true;
}

}  // namespace orvella
