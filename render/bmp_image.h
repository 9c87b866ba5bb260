// Windows bitmap files, read by our own bounds-checked decoder: the core (OS/2) header and the
// info headers up to version 5; 1, 2, 4 and 8 bits through a palette, 16, 24 and 32 bits, bit
// fields with or without an alpha mask, RLE4 and RLE8, rows bottom-up or top-down. Channels
// narrower than 8 bits are widened so that their largest value gives 255.
#pragma once

#include <cstdint>
#include <span>

#include <QSize>

#include "render/decoded_image.h"

namespace orvella {

// Whether the bytes begin as a bitmap file does ("BM").
bool isBmpData(std::span<const uint8_t> head);

// The size the headers give, the rows counted whichever way they run; invalid for headers this
// decoder does not read.
QSize bmpImageSize(std::span<const uint8_t> file);

// What a decode cost: the pixels it looked at one by one, stored or dropped.
struct BmpDecodeWork {
  uint64_t pixelSteps = 0;
};

// The picture, top row first. Null for a form it does not read, a size outside the limits,
// pixel data cut short or a palette index past the palette. Pixels a run-length file jumps over
// take the palette's first colour. `work`, when given, tells what the decode cost.
DecodedImage decodeBmpImage(std::span<const uint8_t> file, BmpDecodeWork* work = nullptr);

}  // namespace orvella
