// Beside the application tests: a QKeyEvent needs a QGuiApplication to own its input device.

#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/key_helpers.h"
#include "platform/key_stroke.h"
#include "platform/virtual_keys.h"

namespace orvella {
namespace {

// The test application runs offscreen, not on xcb, so the defaults are the ones learned from the
// events.
void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::KeypadModifier,
          bool autoRepeat = false) {
  noteKeyEvent(QKeyEvent(type, key, mods, QString(), autoRepeat));
}

TEST(KeyState, DefaultTracksPressesAndReleases) {
  EXPECT_FALSE(isKeyDown(VK_NUMPAD5));
  send(QEvent::KeyPress, Qt::Key_5);
  EXPECT_TRUE(isKeyDown(VK_NUMPAD5));
  EXPECT_FALSE(isKeyDown('5'));
  // X11's auto-repeat sends release/press pairs while the key is held.
  send(QEvent::KeyRelease, Qt::Key_5, Qt::KeypadModifier, true);
  send(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, true);
  EXPECT_TRUE(isKeyDown(VK_NUMPAD5));
  send(QEvent::KeyRelease, Qt::Key_5);
  EXPECT_FALSE(isKeyDown(VK_NUMPAD5));
  // Keys without a code change nothing.
  send(QEvent::KeyPress, Qt::Key_Meta, Qt::NoModifier);
  EXPECT_FALSE(isKeyDown(0));
}

TEST(KeyState, DefaultNumLockIsLearnedFromKeypadKeys) {
  struct Step { const char* name; int key; Qt::KeyboardModifiers mods; bool numLock; };
  const Step steps[] = {
      {"keypad Home", Qt::Key_Home, Qt::KeypadModifier, false},
      {"keypad digit", Qt::Key_7, Qt::KeypadModifier, true},
      {"keypad Home with Shift is Num Lock on", Qt::Key_Home, Qt::KeypadModifier | Qt::ShiftModifier, true},
      {"cursor block Home", Qt::Key_Home, Qt::NoModifier, true},
      {"keypad Clear", Qt::Key_Clear, Qt::KeypadModifier, false},
      {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, true},
      {"Num Lock key", Qt::Key_NumLock, Qt::NoModifier, false},
      {"Num Lock key again", Qt::Key_NumLock, Qt::NoModifier, true},
  };
  EXPECT_TRUE(numLockOn());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    send(QEvent::KeyPress, s.key, s.mods);
    send(QEvent::KeyRelease, s.key, s.mods);
    EXPECT_EQ(numLockOn(), s.numLock);
  }
}

// A key from the window system, as X delivers it: its scan code and the modifiers it was pressed
// under (Mod2 is Num Lock).
void sendNative(QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scanCode, bool numLock) {
  noteKeyEvent(QKeyEvent(type, key, mods, scanCode, 0, numLock ? 0x10 : 0));
}

TEST(KeyState, AKeyIsJudgedByTheNumLockItWasPressedUnder) {
  constexpr quint32 kNumLockKey = 77;
  constexpr quint32 kKeypadEnter = 104;
  // Nothing the program could learn says Num Lock went off (it starts on), yet the keypad Enter
  // was pressed with it off: it plays, from its shortcut override on.
  ASSERT_TRUE(numLockOn());
  sendNative(QEvent::ShortcutOverride, Qt::Key_Enter, Qt::KeypadModifier, kKeypadEnter, false);
  EXPECT_FALSE(numLockOn());
  EXPECT_TRUE(IsNumPadKey(VK_RETURN, 1, kKeyFlagExtended));
  sendNative(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, kKeypadEnter, false);
  sendNative(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier, kKeypadEnter, false);
  EXPECT_FALSE(numLockOn());

  // The Num Lock key carries the state before it; after it the state is the other one.
  sendNative(QEvent::KeyPress, Qt::Key_NumLock, Qt::NoModifier, kNumLockKey, false);
  EXPECT_TRUE(numLockOn());
  sendNative(QEvent::KeyRelease, Qt::Key_NumLock, Qt::NoModifier, kNumLockKey, true);
  EXPECT_TRUE(numLockOn());
  sendNative(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, kKeypadEnter, true);
  EXPECT_FALSE(IsNumPadKey(VK_RETURN, 1, kKeyFlagExtended)) << "Enter with Num Lock on types";

  // Off again, and the first keypad Enter after it plays.
  sendNative(QEvent::KeyPress, Qt::Key_NumLock, Qt::NoModifier, kNumLockKey, true);
  EXPECT_FALSE(numLockOn());
  sendNative(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, kKeypadEnter, false);
  EXPECT_TRUE(IsNumPadKey(VK_RETURN, 1, kKeyFlagExtended));

  // A key made inside the program carries no state: the last real key's stands.
  send(QEvent::KeyPress, Qt::Key_7);
  EXPECT_FALSE(numLockOn());

  // Setting a provider forgets what the keys told.
  setNumLockProvider({});
  EXPECT_TRUE(numLockOn());
}

TEST(KeyState, ProvidersReplaceAndRestoreTheDefaults) {
  setNumLockProvider([] { return false; });
  setKeyStateProvider([](int vk) { return vk == VK_ADD; });
  EXPECT_FALSE(numLockOn());
  EXPECT_TRUE(isKeyDown(VK_ADD));
  EXPECT_FALSE(isKeyDown(VK_NUMPAD1));

  setNumLockProvider({});
  setKeyStateProvider({});
  EXPECT_TRUE(numLockOn());
  EXPECT_FALSE(isKeyDown(VK_ADD));
}

}  // namespace
}  // namespace orvella
