// Beside the application tests: a QKeyEvent needs a QGuiApplication to own its input device.

#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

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
