#pragma once

#include <optional>

namespace orvella {

// The Num Lock state from the X server, or nothing when the application does not run on xcb.
std::optional<bool> xkbNumLock();

}  // namespace orvella
