/*
 * Turns a Qt key event into a KeyStroke, keeping no state between calls. The keypad modifier picks
 * one of two tables, which give the virtual-key code and whether the key is an extended one. The
 * modifiers held at that moment are worked out next, because the choice between a system and a
 * plain message depends on them, and the flags are put together last.
 */
#include "platform/key_stroke.h"

#include <algorithm>

#include <QKeyEvent>

#include "platform/virtual_keys.h"

namespace orvella {
namespace {

// The navigation keys that exist both in the cursor block and on the keypad (Num Lock off).
int navigationKey(int key) {
  switch (key) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

struct Mapped {
  int vk = 0;
  bool extended = false;
};

// Digits map by offset: Key_7 gives VK_NUMPAD0 + 7. Navigation keys fall through to the default
// without the extended flag, which is what tells them from the cursor block. An unknown key ends
// with vk 0.
Mapped keypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return {VK_NUMPAD0 + (key - Qt::Key_0)};
  switch (key) {
    case Qt::Key_Asterisk: return {VK_MULTIPLY};
    case Qt::Key_Plus: return {VK_ADD};
    case Qt::Key_Minus: return {VK_SUBTRACT};
    case Qt::Key_Slash: return {VK_DIVIDE, true};
    // Layouts with a decimal comma still report the keypad's decimal key.
    case Qt::Key_Period:
    case Qt::Key_Comma: return {VK_DECIMAL};
    case Qt::Key_Enter: return {VK_RETURN, true};
    case Qt::Key_Clear: return {VK_CLEAR};
    default: return {navigationKey(key)};
  }
}

Mapped mainKey(int key) {
  // Qt's codes for these letters and digits equal the virtual-key codes (both have 0x41 for A), so
  // they pass through unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return {key};
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return {VK_F1 + (key - Qt::Key_F1)};
  // navigationKey gives 0 for a key it does not know, so other keys go on to the switch.
  if (int nav = navigationKey(key)) return {nav, true};
  switch (key) {
    case Qt::Key_Backspace: return {VK_BACK};
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return {VK_TAB};
    case Qt::Key_Return: return {VK_RETURN};
    case Qt::Key_Enter: return {VK_RETURN, true};
    case Qt::Key_Clear: return {VK_CLEAR};
    case Qt::Key_Shift: return {VK_SHIFT};
    case Qt::Key_Control: return {VK_CONTROL};
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return {VK_MENU};
    case Qt::Key_Escape: return {VK_ESCAPE};
    case Qt::Key_Space: return {VK_SPACE};
    case Qt::Key_NumLock: return {VK_NUMLOCK, true};
    default: return {};
  }
}

}  // namespace

KeyStroke keyStrokeFromEvent(const QKeyEvent& event) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool press = event.type() != QEvent::KeyRelease;
  // Num Lock goes to mainKey even when it carries the keypad modifier: keypadKey has no entry for
  // it and would give vk 0.
  const Mapped mapped =
      mods.testFlag(Qt::KeypadModifier) && key != Qt::Key_NumLock ? keypadKey(key) : mainKey(key);

  // Like an asynchronous key-state read: a modifier key is held from its press on, not after
  // its release.
  auto held = [&](Qt::KeyboardModifier modifier, bool isThatKey) {
    return press ? mods.testFlag(modifier) || isThatKey : mods.testFlag(modifier) && !isThatKey;
  };
  const bool altGr = held(Qt::GroupSwitchModifier, key == Qt::Key_AltGr);

  KeyStroke stroke;
  stroke.vk = mapped.vk;
  stroke.repeat = std::max(1, event.count());
  stroke.ctrl = held(Qt::ControlModifier, key == Qt::Key_Control) || altGr;
  stroke.shift = held(Qt::ShiftModifier, key == Qt::Key_Shift);
  stroke.alt = held(Qt::AltModifier, key == Qt::Key_Alt) || altGr;

  // Needs the final ctrl and alt, AltGr included. Alt+F4 is a system key; AltGr+Q sets both ctrl
  // and alt, so it stays a plain one. F10 alone is a system key but gets no AltDown flag below.
  const bool system = (stroke.alt && !stroke.ctrl) || key == Qt::Key_F10;
  if (press) {
    stroke.message = system ? KeyMessage::SysKeyDown : KeyMessage::KeyDown;
  } else {
    stroke.message = system ? KeyMessage::SysKeyUp : KeyMessage::KeyUp;
  }
  if (mapped.extended) stroke.flags |= kKeyFlagExtended;
  if (system && stroke.alt) stroke.flags |= kKeyFlagAltDown;
  // Releasing the cursor block's Left gives 0x0100 | 0x4000 | 0x8000 = 0xC100.
  if (!press) stroke.flags |= kKeyFlagWasDown | kKeyFlagReleased;
  else if (event.isAutoRepeat()) stroke.flags |= kKeyFlagWasDown;
  return stroke;
}

}  // namespace orvella
