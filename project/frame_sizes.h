#pragma once

// Project frame sizes and their thumbnails.

#include <QSize>

namespace orvella {

inline constexpr QSize kFrameSD{640, 480};
inline constexpr QSize kFrameHD{1920, 1080};
inline constexpr QSize kThumbSD{300, 225};
inline constexpr QSize kThumbHD{300, 170};

}  // namespace orvella
