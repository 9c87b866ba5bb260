#pragma once

// Fields that the stored records of several object classes share: the header every archive
// record begins with, and rectangles as four edges.

#include <cstdint>
#include <span>

#include "platform/byte_reader.h"
#include "records/record_bytes.h"
#include "render/rect_i.h"

namespace orvella {

// Writes the float 1.3 and two zero words (the extension flag is never set here).
void writeRecordHeader(ByteWriter& out);
// Skips the float and the first word whatever they hold; returns the extension word, which, when
// not 0, puts a 16-byte extension rectangle after the class's fields.
uint32_t readRecordHeader(ByteReader& in);

void writeRect(ByteWriter& out, const RectI& rect);
RectI readRect(ByteReader& in);

// A fixed-size record as its own bytes.
template <StoredRecord T>
void writeRecord(ByteWriter& out, const T& record) {
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(T)));
}

// False, and the record unchanged, on a short read.
template <StoredRecord T>
bool readRecord(ByteReader& in, T& record) {
  const std::span<const uint8_t> bytes = in.bytes(sizeof(T));
  if (!in.ok()) return false;
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return recordFromBytes(view, record);
}

}  // namespace orvella
