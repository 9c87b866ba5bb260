#pragma once

#include <cstdint>

class QKeyEvent;

namespace orvella {

// The kind of key message, as the key routing distinguishes them: a system key is one pressed
// with Alt (and without Ctrl), or F10.
enum class KeyMessage { KeyDown, SysKeyDown, KeyUp, SysKeyUp };

// Bits of the key flags (the high word of a key message's lParam). The scan-code byte is not
// filled: nothing here reads it.
inline constexpr uint32_t kKeyFlagExtended = 0x0100;      // cursor block, keypad Enter and '/'
inline constexpr uint32_t kKeyFlagAltDown = 0x2000;       // system key with Alt held
inline constexpr uint32_t kKeyFlagWasDown = 0x4000;       // auto-repeat, and every release
inline constexpr uint32_t kKeyFlagReleased = 0x8000;

// What a key message carried, and the modifier keys held at that moment.
struct KeyStroke {
  int vk = 0;  // 0: a key without a virtual-key code here
  int repeat = 1;
  uint32_t flags = 0;
  KeyMessage message = KeyMessage::KeyDown;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  bool hasModifier() const { return ctrl || shift || alt; }
};

// Qt reports the keypad with Qt::KeypadModifier: its digits when Num Lock is on, its navigation
// keys (Home, End, arrows, Insert, Delete, Page Up/Down, Clear for the 5) when it is off. Those
// come without the extended flag, the separate cursor block with it. A modifier key that is being
// pressed counts as held; AltGr counts as Ctrl+Alt.
KeyStroke keyStrokeFromEvent(const QKeyEvent& event);

}  // namespace orvella
