#pragma once

// Character codes text objects treat apart.

#include <cstdint>

#include "records/attribute_records.h"

namespace orvella::text {

inline constexpr int32_t kReturn = 0x0D;  // ends a line
inline constexpr int32_t kSpace = 0x20;

inline int32_t unitOf(const stCharAttr& ch) { return ch.code & 0xFFFF; }
inline bool isReturn(const stCharAttr& ch) { return unitOf(ch) == kReturn; }
// Spaces and line ends have no image to draw or mark.
inline bool isBlank(const stCharAttr& ch) { return unitOf(ch) == kSpace || unitOf(ch) == kReturn; }

}  // namespace orvella::text
