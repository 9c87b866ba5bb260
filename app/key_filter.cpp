#include "app/key_filter.h"

#include "platform/key_helpers.h"
#include "platform/main_frame_mode.h"
#include "platform/virtual_keys.h"

namespace orvella {
namespace {

// The keys that still work while output runs, besides F12 and the system keys.
bool worksDuringOutput(int vk) {
  return vk == VK_MULTIPLY || vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_F11;
}

// The keypad keys that type a character while Num Lock is on.
bool typesOnKeypad(int vk) {
  return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_MULTIPLY || vk == VK_ADD ||
         vk == VK_SUBTRACT || vk == VK_DECIMAL || vk == VK_DIVIDE;
}

}  // namespace

KeyFilterResult filterKey(const KeyStroke& key, int mode, bool modalDialogActive) {
  const bool plainKeyDown = key.message == KeyMessage::KeyDown && !key.hasModifier();
  if (plainKeyDown) {
    if (key.vk == VK_F12) return KeyFilterResult::Route;
    // A dialog keeps what types in it, and Enter and Esc, even while output runs.
    if (mode == kModeOutput && !worksDuringOutput(key.vk))
      return modalDialogActive && !IsMappedFunctionKey(key.vk) ? KeyFilterResult::Pass
                                                               : KeyFilterResult::Swallow;
    if (IsNumPadKey(key.vk, key.repeat, key.flags))
      return modalDialogActive && typesOnKeypad(key.vk) ? KeyFilterResult::Pass
                                                        : KeyFilterResult::Route;
  }
  if ((plainKeyDown || key.message == KeyMessage::SysKeyDown) && IsMappedFunctionKey(key.vk)) {
    return KeyFilterResult::Route;
  }
  return KeyFilterResult::Pass;
}

}  // namespace orvella
