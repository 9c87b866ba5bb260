#pragma once

// The fixed path field of the buffer records of picture and animation objects; the fields every
// object record has are in record_fields.h.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

#include "objects/record_fields.h"
#include "platform/byte_reader.h"

namespace orvella {

// Code units of the path field of a buffer record, its terminator included.
inline constexpr size_t kMediaPathUnits = 260;

// The path as 260 UTF-16 units, zero-terminated and zero-filled. A path that does not fit with
// its terminator is not cut: the field is written empty (all zero), so a reader finds no file
// rather than another one.
void writePathField(ByteWriter& out, const QString& path);
// The units up to the first terminator; nothing when the field has none (or is short).
std::optional<QString> readPathField(ByteReader& in);

}  // namespace orvella
