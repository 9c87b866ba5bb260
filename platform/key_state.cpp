#include "platform/key_state.h"

#include <bitset>
#include <optional>
#include <utility>

#include <QKeyEvent>

#include "platform/key_stroke.h"
#include "platform/virtual_keys.h"
#include "platform/xkb_num_lock.h"

namespace orvella {
namespace {

std::function<bool()> gNumLockProvider;
std::function<bool(int)> gKeyStateProvider;

std::bitset<256> gKeysDown;
bool gLearnedNumLock = true;
// The state the last key from the window system was pressed under.
std::optional<bool> gKeyNumLock;

// Where no X server names it, Mod2: the bit X servers and xkbcommon keymaps give Num Lock.
constexpr quint32 kMod2Mask = 0x10;

bool isKeypadDigit(int vk) { return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL; }

// A keypad key that Num Lock turns into a digit: without the extended flag it came from the keypad.
bool isKeypadNavigation(const KeyStroke& key) {
  if ((key.flags & kKeyFlagExtended) != 0) return false;
  return key.vk == VK_CLEAR || (key.vk >= VK_PRIOR && key.vk <= VK_DOWN) || key.vk == VK_INSERT ||
         key.vk == VK_DELETE;
}

// A key is judged by the Num Lock state it was pressed under, which its event carries: asking
// the X server when the event is handled gives the state of that moment, and a Num Lock change
// in between would make a keypad Enter type instead of play, or the other way round. A key made
// inside the program (no scan code) carries nothing. The Num Lock key's own event carries the
// state before it; the state after it is the other one.
void noteNumLockOfKey(const QKeyEvent& event, const KeyStroke& key) {
  if (event.nativeScanCode() == 0) return;
  const bool on = (event.nativeModifiers() & xkbNumLockMask().value_or(kMod2Mask)) != 0;
  gKeyNumLock = key.vk == VK_NUMLOCK && event.type() != QEvent::KeyRelease ? !on : on;
}

}  // namespace

void setNumLockProvider(std::function<bool()> provider) {
  gNumLockProvider = std::move(provider);
  gKeyNumLock.reset();
}

void setKeyStateProvider(std::function<bool(int vk)> provider) {
  gKeyStateProvider = std::move(provider);
}

bool numLockOn() {
  if (gNumLockProvider) return gNumLockProvider();
  if (gKeyNumLock) return *gKeyNumLock;
  return xkbNumLock().value_or(gLearnedNumLock);
}

bool isKeyDown(int vk) {
  if (gKeyStateProvider) return gKeyStateProvider(vk);
  return vk > 0 && vk < static_cast<int>(gKeysDown.size()) && gKeysDown.test(static_cast<size_t>(vk));
}

void noteKeyEvent(const QKeyEvent& event) {
  const KeyStroke key = keyStrokeFromEvent(event);
  noteNumLockOfKey(event, key);
  if (event.type() == QEvent::ShortcutOverride) return;
  if (key.vk <= 0 || key.vk >= static_cast<int>(gKeysDown.size())) return;
  const bool press = event.type() == QEvent::KeyPress;
  // X11 repeats a held key as release/press pairs; the key stays down throughout.
  if (!press && event.isAutoRepeat()) return;
  gKeysDown.set(static_cast<size_t>(key.vk), press);
  if (!press || event.isAutoRepeat()) return;
  if (key.vk == VK_NUMLOCK) {
    gLearnedNumLock = !gLearnedNumLock;
  } else if (isKeypadDigit(key.vk)) {
    gLearnedNumLock = true;
  } else if (isKeypadNavigation(key) && !key.shift) {
    gLearnedNumLock = false;
  }
}

}  // namespace orvella
