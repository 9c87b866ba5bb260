#pragma once

// The texts the hardware configuration lists its formats by.

#include <cstdint>

#include <QString>

namespace orvella {

// "NTSC 8-bit RGB", "PAL 8-bit RGB", "HD 720p 59.94 8-bit RGB", "HD 1080i 50 8-bit RGB", ...,
// by the mode's height and rate (a whole rate without decimals); 1080 lines are "1080i" with the
// field rate when the mode is interlaced. Empty for any other height.
QString videoFormatText(int32_t height, int64_t duration, bool interlaced);

// "2 channels, 48.0kHz, 16-bit"; "1 channel, ..." for one channel.
QString audioFormatText(int channels, int rate, int bits);

}  // namespace orvella
