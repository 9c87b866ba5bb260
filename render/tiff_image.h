// TIFF files of the forms Qt 6.4's reader gets wrong, read through libtiff: 16-bit samples stored
// plane after plane (Qt garbles or refuses them) and grey with premultiplied alpha at 8 or 16 bits
// (Qt shows it opaque, with the premultiplied, darker grey); in strips, with any compression
// libtiff reads. Every other TIFF is left to Qt's reader.
#pragma once

#include <optional>

#include "platform/read_only_file.h"
#include "render/decoded_image.h"

namespace orvella {

// The first page as stored (rows in the file's order; its orientation is the caller's), straight
// alpha, samples rounded to 8 bits, when it is of those forms: null when it is damaged or outside
// the limits. Nullopt for any other file.
std::optional<DecodedImage> readTiffPlanesOrPremultipliedGrey(const ReadOnlyFile& file);

}  // namespace orvella
