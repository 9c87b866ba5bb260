/*
 * Decodes a key stroke into a play intent by reducing the function keys and the keypad keys to one
 * table of virtual-key codes; a key that passes neither test asks for nothing.
 */
#include "platform/play_keys.h"

#include "platform/key_helpers.h"
#include "platform/virtual_keys.h"

namespace orvella {

PlayKey playKey(const KeyStroke& key) {
  if (key.vk == VK_F12) return {PlayIntent::kErase, false};
  const bool mapped = IsMappedFunctionKey(key.vk);
  if (!mapped && !IsNumPadKey(key.vk, key.repeat, key.flags)) return {};
  const auto intent = [](int vk) {
    switch (vk) {
      case VK_RETURN: return PlayIntent::kTake;
      case VK_MULTIPLY: return PlayIntent::kStop;
      case VK_ADD: return PlayIntent::kFaster;
      case VK_SUBTRACT: return PlayIntent::kSlower;
      case VK_PRIOR: return PlayIntent::kPrevious;
      case VK_NEXT: return PlayIntent::kNext;
      case VK_HOME: return PlayIntent::kFirst;
      case VK_END: return PlayIntent::kLast;
      case VK_DIVIDE: return PlayIntent::kMoveTo;
      default: return PlayIntent::kNone;
    }
  };
  if (mapped) return {intent(MapFunctionKey(key.vk)), false};
  const PlayIntent asked = intent(key.vk);
  const bool textKey = key.vk == VK_RETURN || key.vk == VK_PRIOR || key.vk == VK_NEXT || key.vk == VK_HOME ||
                       key.vk == VK_END;
  return {asked, textKey && asked != PlayIntent::kNone};
}

}  // namespace orvella
