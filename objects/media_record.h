#pragma once

// Pieces of the stored records of picture and animation objects: the archive record header, the
// rectangle and the fixed path field of the buffer records.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

#include "platform/archive.h"
#include "platform/byte_reader.h"
#include "records/record_bytes.h"
#include "render/rect_i.h"

namespace orvella {

// Code units of the path field of a buffer record, its terminator included.
inline constexpr size_t kMediaPathUnits = 260;

// The header every object record starts with: the float 1.3, a zero word and the extension word
// (always written as 0).
void writeRecordHeader(ArchiveWriter& out);
// Skips the float and the zero word whatever they hold; returns the extension word.
uint32_t readRecordHeader(ArchiveReader& in);

void writeRect(ByteWriter& out, const RectI& rect);
RectI readRect(ByteReader& in);

// A record's raw bytes, read whole or not at all (the reader is then bad).
template <StoredRecord T>
void readRecord(ByteReader& in, T& record) {
  const auto bytes = in.bytes(sizeof(T));
  if (!bytes.empty()) recordFromBytes(QByteArrayView(bytes.data(), bytes.size()), record);
}
template <StoredRecord T>
void writeRecord(ByteWriter& out, const T& record) {
  const QByteArray bytes = recordToBytes(record);
  out.bytes({reinterpret_cast<const uint8_t*>(bytes.constData()), sizeof(T)});
}

// The path as 260 UTF-16 units, zero-terminated and zero-filled. A path that does not fit with
// its terminator is not cut: the field is written empty (all zero), so a reader finds no file
// rather than another one.
void writePathField(ByteWriter& out, const QString& path);
// The units up to the first terminator; nothing when the field has none (or is short).
std::optional<QString> readPathField(ByteReader& in);

}  // namespace orvella
