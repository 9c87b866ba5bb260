// PNG files of the form Qt 6.4's reader gets wrong, read through libpng: 16 bits a sample, grey
// or RGB, with a transparent colour (a tRNS chunk). Qt's reader inverts their transparency and
// stripes their colours; every other PNG is left to it.
#pragma once

#include <optional>

#include "platform/read_only_file.h"
#include "render/decoded_image.h"

namespace orvella {

// The picture, straight alpha, top row first, samples rounded to 8 bits, when the file is a PNG
// of that form: null when it is damaged or outside the limits. Nullopt for any other file.
std::optional<DecodedImage> readKeyedPng16(const ReadOnlyFile& file);

}  // namespace orvella
