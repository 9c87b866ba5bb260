// The first frame of a GIF file as its blocks place it, for what Qt 6.4's reader gets wrong: it
// takes a file cut short inside that frame's image data (the rows never reached come out opaque
// black), and fills the screen around a frame smaller than it with the background colour, opaque,
// where other decoders leave it transparent.
#pragma once

#include <optional>

#include <QRect>

#include "platform/read_only_file.h"

namespace orvella {

struct GifFirstFrame {
  QRect rect;             // on the screen, as stored (the caller clips it)
  bool complete = false;  // its image data runs to its terminator inside the file
};

// Nullopt when the file is not a GIF or holds no frame; an incomplete frame when the file ends
// before the first frame's data does.
std::optional<GifFirstFrame> readGifFirstFrame(const ReadOnlyFile& file);

}  // namespace orvella
