#pragma once

#include <optional>

namespace orvella {

// The Num Lock state from the X server, or nothing when the application does not run on xcb.
std::optional<bool> xkbNumLock();

// The modifier bit the X server sets while Num Lock is on, or nothing off xcb.
std::optional<unsigned int> xkbNumLockMask();

// The three lock keys' indicators, for the status bar; nothing off xcb.
struct LockKeyStates {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};
std::optional<LockKeyStates> xkbLockKeys();

}  // namespace orvella
