#pragma once

// Fields that the stored records of several object classes share: the header every archive
// record begins with (records/record_header.h), rectangles as four edges and raw records.

#include <cstdint>
#include <span>

#include "platform/byte_reader.h"
#include "records/record_bytes.h"
#include "records/record_header.h"
#include "render/rect_i.h"

namespace orvella {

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
