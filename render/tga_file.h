// Truevision TGA files, read and written by our own code. Read: true-colour images, raw (type 2)
// or run-length (type 10), 16, 24 or 32 bits a pixel; 16-bit 5-5-5 channels widen by a plain
// shift (0x1f gives 248), 32-bit alpha is taken as stored, and the descriptor's bits 4 and 5 give
// the orientation. Written: type 2, 32 bits, top row first.
#pragma once

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "render/decoded_image.h"

orvella::DecodedImage LoadTgaFile(const QString& path);
// Only when the image has exactly `size`; otherwise the buffer is untouched. Pixel data that
// turns out to be corrupt may leave part of the buffer written.
bool LoadTgaFileInto(const QString& path, uint32_t* buffer, QSize size);
// The image sampled down to at most `most` in each side, for a preview: each pixel is the image's
// pixel at the centre of its cell, so of a raw file only those rows are read, and of a run-length
// file only those rows unpacked. Null as LoadTgaFile, and for an empty `most`.
orvella::DecodedImage LoadTgaFileSampled(const QString& path, QSize most);
// The size from the header; 0 x 0 when the file cannot be read or is not a TGA we can decode.
QSize ReadTgaSize(const QString& path);
// Replaces the file through a temporary one; false when anything fails (the old file stays).
bool WriteTgaFile(const QString& path, const uint32_t* pixels, int width, int height);

namespace orvella {

// The same reader over the bytes of a whole file, and the size its header gives (0 x 0 as above).
DecodedImage decodeTga(std::span<const uint8_t> file);
DecodedImage decodeTgaSampled(std::span<const uint8_t> file, QSize most);
QSize tgaSize(std::span<const uint8_t> file);

// The bytes WriteTgaFile writes; empty for a size outside 1..32767 or null pixels. The
// descriptor is 0x20 (top row first, no alpha bits declared), as earlier exports have it.
QByteArray encodeTga(const uint32_t* pixels, int width, int height);

}  // namespace orvella
