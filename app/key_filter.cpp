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

}  // namespace

KeyFilterResult filterKey(const KeyStroke& key, int mode, bool modalDialogActive) {
  if (modalDialogActive) return KeyFilterResult::Pass;
  const bool plainKeyDown = key.message == KeyMessage::KeyDown && !key.hasModifier();
  if (plainKeyDown) {
    if (key.vk == VK_F12) return KeyFilterResult::Route;
    if (mode == kModeOutput && !worksDuringOutput(key.vk)) return KeyFilterResult::Swallow;
    if (IsNumPadKey(key.vk, key.repeat, key.flags)) return KeyFilterResult::Route;
  }
  if ((plainKeyDown || key.message == KeyMessage::SysKeyDown) && IsMappedFunctionKey(key.vk)) {
    return KeyFilterResult::Route;
  }
  return KeyFilterResult::Pass;
}

}  // namespace orvella
