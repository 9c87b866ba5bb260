#pragma once

#include "platform/key_stroke.h"
#include "platform/play_keys.h"

namespace orvella {

// Route: hand the key to the main frame's key router and keep it from the focused window.
// Swallow: drop it (output is running). Pass: normal processing.
enum class KeyFilterResult { Route, Swallow, Pass };

// The play keys, taken before any window sees them: F12 and the keypad (its Enter only with
// Num Lock off) pressed without a modifier, and F8 to F11 pressed without a modifier or as system
// keys. While output runs (mode 2) every other unmodified key-down is dropped, except keypad '*',
// '+', '-' and F11. A modal dialog does not stop the play keys, but keeps the keypad keys that
// type a character, and while output runs every key but F8 to F10, so typing, Enter and Esc still
// work in it.
KeyFilterResult filterKey(const KeyStroke& key, int mode, bool modalDialogActive);
// What a routed key asks for: playKey (platform/play_keys.h).

}  // namespace orvella
