#pragma once

// Asks a top-level window to close the way a window manager does: a WM_DELETE_WINDOW client
// message, sent over a connection of its own to the display the tests run on.

#include <cstdint>

namespace orvella::test {

// False when the display cannot be opened.
bool sendDeleteWindow(uintptr_t window);

}  // namespace orvella::test
