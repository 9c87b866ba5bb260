#pragma once

// The 12 bytes at the start of the project header, of every page record and of every object
// record: the format version 1.3, a reserved word and the extension word. Readers skip the version
// and the reserved word whatever they hold; only object records act on the extension word.

#include <cstdint>

#include "platform/byte_reader.h"

namespace orvella {

inline constexpr float kRecordVersion = 1.3f;  // bits 0x3FA66666
inline constexpr size_t kRecordHeaderSize = 12;

// This program never sets the extension word.
inline void writeRecordHeader(ByteWriter& out) {
  out.f32(kRecordVersion);
  out.u32(0);
  out.u32(0);
}

// Returns the extension word.
inline uint32_t readRecordHeader(ByteReader& in) {
  in.skip(8);
  return in.u32();
}

}  // namespace orvella
