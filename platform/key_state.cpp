#include "platform/key_state.h"

#include <bitset>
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

bool isKeypadDigit(int vk) { return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL; }

// A keypad key that Num Lock turns into a digit: without the extended flag it came from the keypad.
bool isKeypadNavigation(const KeyStroke& key) {
  if ((key.flags & kKeyFlagExtended) != 0) return false;
  return key.vk == VK_CLEAR || (key.vk >= VK_PRIOR && key.vk <= VK_DOWN) || key.vk == VK_INSERT ||
         key.vk == VK_DELETE;
}

}  // namespace

void setNumLockProvider(std::function<bool()> provider) { gNumLockProvider = std::move(provider); }

void setKeyStateProvider(std::function<bool(int vk)> provider) {
  gKeyStateProvider = std::move(provider);
}

bool numLockOn() {
  if (gNumLockProvider) return gNumLockProvider();
  return xkbNumLock().value_or(gLearnedNumLock);
}

bool isKeyDown(int vk) {
  if (gKeyStateProvider) return gKeyStateProvider(vk);
  return vk > 0 && vk < static_cast<int>(gKeysDown.size()) && gKeysDown.test(static_cast<size_t>(vk));
}

void noteKeyEvent(const QKeyEvent& event) {
  const KeyStroke key = keyStrokeFromEvent(event);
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
