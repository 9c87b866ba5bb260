// Beside the application tests: a QKeyEvent needs a QGuiApplication to own its input device.

#include "platform/key_stroke.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/virtual_keys.h"

namespace orvella {
namespace {

// Builds a single press that is not an auto-repeat, with Qt's default count of 1. The event is a
// temporary that is gone after the return, and the stroke comes back by value.
KeyStroke press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return keyStrokeFromEvent(QKeyEvent(QEvent::KeyPress, key, mods));
}

// Each row is converted once, and the code and the extended bit are checked separately, since
// neither is enough alone: Key_Home gives VK_HOME with or without the keypad modifier, and only
// the bit differs.
TEST(KeyStroke, MapsKeysAndTellsKeypadFromCursorBlock) {
  // A vk of 0 means that the key has no code here, as for Key_Meta or the main keyboard's '+'.
  struct Case { int key; bool keypad; int vk; bool extended; };
  // Num Lock is not set anywhere in this test; it shows only in which Qt key arrives. The keypad
  // modifier then picks the code: Key_5 becomes VK_NUMPAD5 with it and '5' without it.
  const Case cases[] = {
      // Num Lock on: the keypad's digits and decimal key.
      {Qt::Key_0, true, VK_NUMPAD0, false},
      {Qt::Key_5, true, VK_NUMPAD5, false},
      {Qt::Key_9, true, VK_NUMPAD9, false},
      {Qt::Key_Period, true, VK_DECIMAL, false},
      {Qt::Key_Comma, true, VK_DECIMAL, false},
      // Num Lock off: the keypad's own navigation keys carry no extended flag...
      {Qt::Key_Home, true, VK_HOME, false},
      {Qt::Key_End, true, VK_END, false},
      {Qt::Key_PageUp, true, VK_PRIOR, false},
      {Qt::Key_PageDown, true, VK_NEXT, false},
      {Qt::Key_Left, true, VK_LEFT, false},
      {Qt::Key_Up, true, VK_UP, false},
      {Qt::Key_Right, true, VK_RIGHT, false},
      {Qt::Key_Down, true, VK_DOWN, false},
      {Qt::Key_Insert, true, VK_INSERT, false},
      {Qt::Key_Delete, true, VK_DELETE, false},
      {Qt::Key_Clear, true, VK_CLEAR, false},
      // ...while the cursor block sets it.
      {Qt::Key_Home, false, VK_HOME, true},
      {Qt::Key_PageDown, false, VK_NEXT, true},
      {Qt::Key_Down, false, VK_DOWN, true},
      {Qt::Key_Delete, false, VK_DELETE, true},
      // The keypad operators; '/' and Enter are extended keys on the keypad.
      {Qt::Key_Asterisk, true, VK_MULTIPLY, false},
      {Qt::Key_Plus, true, VK_ADD, false},
      {Qt::Key_Minus, true, VK_SUBTRACT, false},
      {Qt::Key_Slash, true, VK_DIVIDE, true},
      {Qt::Key_Enter, true, VK_RETURN, true},
      {Qt::Key_Return, false, VK_RETURN, false},
      // The main keyboard's '*', '+' and '-' are not the keypad's.
      {Qt::Key_Asterisk, false, 0, false},
      {Qt::Key_Plus, false, 0, false},
      {Qt::Key_Minus, false, 0, false},
      {Qt::Key_5, false, '5', false},
      {Qt::Key_A, false, 'A', false},
      {Qt::Key_Z, false, 'Z', false},
      {Qt::Key_F1, false, 0x70, false},
      {Qt::Key_F8, false, VK_F8, false},
      {Qt::Key_F12, false, VK_F12, false},
      {Qt::Key_F24, false, VK_F24, false},
      {Qt::Key_Escape, false, VK_ESCAPE, false},
      {Qt::Key_NumLock, false, VK_NUMLOCK, true},
      {Qt::Key_NumLock, true, VK_NUMLOCK, true},
      {Qt::Key_Meta, false, 0, false},
  };
  for (const Case& c : cases) {
    const KeyStroke k = press(c.key, c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    SCOPED_TRACE(testing::Message() << "Qt key 0x" << std::hex << c.key << " keypad " << c.keypad);
    EXPECT_EQ(k.vk, c.vk);
    // Looks at this one bit only; the other flags are compared in SystemKeysAndModifiers.
    EXPECT_EQ((k.flags & kKeyFlagExtended) != 0, c.extended);
    // Holds for the whole table because it has no row for F10 or Alt. F10 arrives as a system key
    // even when pressed alone, so a row for it would fail here.
    EXPECT_EQ(k.message, KeyMessage::KeyDown);
    // Qt passes the keypad mark as a modifier, but it must not count as one. If it did, the filter
    // would let keypad keys pass as modified keys instead of routing them.
    EXPECT_FALSE(k.hasModifier());
  }
}

// Alt without Ctrl makes a system key, and so does F10 with no modifier or with Ctrl. Ctrl
// together with Alt gives an ordinary key-down, which is also how AltGr arrives.
TEST(KeyStroke, SystemKeysAndModifiers) {
  struct Case {
    const char* name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
    KeyMessage message;
    uint32_t flags;  // without the extended bit
    // The state after the event, which can differ from the event's own modifiers. A press of Shift
    // comes with no modifier yet counts as held, and its release still names Shift yet counts as
    // let go.
    bool ctrl, shift, alt;
  };
  const auto down = QEvent::KeyPress;
  const auto up = QEvent::KeyRelease;
  // The alt field and kKeyFlagAltDown are not the same thing. Alt+A sets both, while Ctrl+Alt+A
  // sets alt but leaves the flags at 0. A release adds the was-down and released bits, so letting
  // go of F9 under Alt carries three bits.
  const Case cases[] = {
      {"F10 alone is a system key", down, Qt::Key_F10, Qt::NoModifier, KeyMessage::SysKeyDown, 0, false, false, false},
      {"Ctrl+F10 too", down, Qt::Key_F10, Qt::ControlModifier, KeyMessage::SysKeyDown, 0, true, false, false},
      {"Alt+F9", down, Qt::Key_F9, Qt::AltModifier, KeyMessage::SysKeyDown, kKeyFlagAltDown, false, false, true},
      {"Alt+letter", down, Qt::Key_A, Qt::AltModifier, KeyMessage::SysKeyDown, kKeyFlagAltDown, false, false, true},
      {"Shift+Alt+letter", down, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, KeyMessage::SysKeyDown, kKeyFlagAltDown, false, true, true},
      {"Ctrl+Alt is no system key", down, Qt::Key_A, Qt::AltModifier | Qt::ControlModifier, KeyMessage::KeyDown, 0, true, false, true},
      {"AltGr counts as Ctrl+Alt", down, Qt::Key_Q, Qt::GroupSwitchModifier, KeyMessage::KeyDown, 0, true, false, true},
      {"Ctrl+F12", down, Qt::Key_F12, Qt::ControlModifier, KeyMessage::KeyDown, 0, true, false, false},
      {"Shift+F8", down, Qt::Key_F8, Qt::ShiftModifier, KeyMessage::KeyDown, 0, false, true, false},
      {"pressing Shift holds Shift", down, Qt::Key_Shift, Qt::NoModifier, KeyMessage::KeyDown, 0, false, true, false},
      {"pressing Ctrl holds Ctrl", down, Qt::Key_Control, Qt::NoModifier, KeyMessage::KeyDown, 0, true, false, false},
      {"pressing Alt is a system key", down, Qt::Key_Alt, Qt::NoModifier, KeyMessage::SysKeyDown, kKeyFlagAltDown, false, false, true},
      {"releasing Shift lets it go", up, Qt::Key_Shift, Qt::ShiftModifier, KeyMessage::KeyUp, kKeyFlagWasDown | kKeyFlagReleased, false, false, false},
      {"release of F8", up, Qt::Key_F8, Qt::NoModifier, KeyMessage::KeyUp, kKeyFlagWasDown | kKeyFlagReleased, false, false, false},
      {"release with Alt", up, Qt::Key_F9, Qt::AltModifier, KeyMessage::SysKeyUp, kKeyFlagAltDown | kKeyFlagWasDown | kKeyFlagReleased, false, false, true},
      {"keypad with Shift", down, Qt::Key_Home, Qt::KeypadModifier | Qt::ShiftModifier, KeyMessage::KeyDown, 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the event directly because press() can make only key presses, and some rows are
    // releases.
    const KeyStroke k = keyStrokeFromEvent(QKeyEvent(c.type, c.key, c.mods));
    EXPECT_EQ(k.message, c.message);
    // The extended bit is masked out because the rows do not state it. The remaining bits must
    // match exactly, so a stray flag fails the row.
    EXPECT_EQ(k.flags & ~kKeyFlagExtended, c.flags);
    EXPECT_EQ(k.ctrl, c.ctrl);
    EXPECT_EQ(k.shift, c.shift);
    EXPECT_EQ(k.alt, c.alt);
  }
}

// Compares a first press of F9 with an auto-repeated one. Both are key-downs, so only the flag and
// the count tell them apart.
TEST(KeyStroke, AutoRepeatSetsPreviousStateAndKeepsCount) {
  const KeyStroke first = press(Qt::Key_F9);
  EXPECT_EQ(first.repeat, 1);
  EXPECT_EQ(first.flags & kKeyFlagWasDown, 0u);

  // The empty text is there only to reach the two arguments after it: true marks the auto-repeat
  // and 3 is the number of presses the event stands for.
  const KeyStroke repeated =
      keyStrokeFromEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString(), true, 3));
  EXPECT_EQ(repeated.repeat, 3);
  // Comparing with the flag itself rather than with 1 keeps the check right wherever the bit sits
  // in the word.
  EXPECT_EQ(repeated.flags & kKeyFlagWasDown, kKeyFlagWasDown);
  EXPECT_EQ(repeated.message, KeyMessage::KeyDown);
}

}  // namespace
}  // namespace orvella
