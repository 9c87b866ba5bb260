#pragma once

// The one decoding of the play keys: a key the key filter routes becomes what it asks for, the
// same in edit mode, in play mode and from the play page's buttons.

#include "platform/key_stroke.h"

namespace orvella {

// What a play key or button asks for.
enum class PlayIntent { kNone, kTake, kStop, kErase, kNext, kPrevious, kFirst, kLast, kFaster, kSlower, kMoveTo };

// A routed key as play mode takes it. `movesInText`: the key is one a text field also takes (the
// keypad's Enter, Page Up, Page Down, Home and End), so a field being typed in keeps it; the
// function keys that stand in for them always play.
struct PlayKey {
  PlayIntent intent = PlayIntent::kNone;
  bool movesInText = false;
  bool operator==(const PlayKey&) const = default;
};

// F8 to F11 as the keys they stand in for (Page Up, Page Down, Enter, keypad '*'); the keypad's
// Page Up, Page Down, Home and End (Num Lock off), its Enter (Num Lock off), '*', '+', '-' and
// '/' (the Move To field); F12 erases. The cursor block's keys, the main Enter, the keypad's
// digits, Clear and '.' ask for nothing.
PlayKey playKey(const KeyStroke& key);

}  // namespace orvella
