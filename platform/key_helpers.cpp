/*
 * Tells keypad input from the same keys elsewhere on the keyboard, and formats a colour as text.
 * Key-downs are judged by key code and extended flag, typed characters mostly by whether the
 * matching keypad key is held. The answers therefore depend on key_state being current when they
 * are asked.
 */
#include "platform/key_helpers.h"

#include "platform/key_state.h"
#include "platform/key_stroke.h"
#include "platform/main_frame_mode.h"
#include "platform/virtual_keys.h"

bool IsMappedFunctionKey(int vk) { return vk >= VK_F8 && vk <= VK_F11; }

int MapFunctionKey(int vk) {
  switch (vk) {
    case VK_F8: return VK_PRIOR;
    case VK_F9: return VK_NEXT;
    case VK_F10: return VK_RETURN;
    // F11 shares this branch with unmapped keys, so check IsMappedFunctionKey first.
    default: return VK_MULTIPLY;
  }
}

bool IsNumPadKey(int vk, int /*repeat*/, uint32_t flags) {
  const bool extended = (flags & orvella::kKeyFlagExtended) != 0;
  switch (vk) {
    case VK_CLEAR:
    case VK_NUMPAD0: case VK_NUMPAD1: case VK_NUMPAD2: case VK_NUMPAD3: case VK_NUMPAD4:
    case VK_NUMPAD5: case VK_NUMPAD6: case VK_NUMPAD7: case VK_NUMPAD8: case VK_NUMPAD9:
    case VK_MULTIPLY: case VK_ADD: case VK_SUBTRACT: case VK_DECIMAL: case VK_DIVIDE:
      return true;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      // The separate navigation keys send the same codes with the extended flag set.
      return !extended;
    case VK_RETURN:
      return extended && !orvella::numLockOn();
    default:
      return false;
  }
}

bool IsNumPadChar(char16_t ch, int /*repeat*/, uint32_t flags) {
  // For '7' this asks for VK_NUMPAD0 + 7, so a 7 from the main row alone gives false.
  if (ch >= u'0' && ch <= u'9') return orvella::isKeyDown(VK_NUMPAD0 + (ch - u'0'));
  switch (ch) {
    case u'/': return orvella::isKeyDown(VK_DIVIDE);
    case u'*': return orvella::isKeyDown(VK_MULTIPLY);
    case u'-': return orvella::isKeyDown(VK_SUBTRACT);
    case u'+': return orvella::isKeyDown(VK_ADD);
    case u'.': return orvella::isKeyDown(VK_DECIMAL);
    case u'\r': return (flags & orvella::kKeyFlagExtended) != 0;
    default: return false;
  }
}

bool IsAutoPlayoutMode() { return orvella::mainFrameMode() == orvella::kModeOutput; }

QString FormatHexColor(uint32_t colorref) {
  auto channel = [](uint32_t value) {
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
  };
  const uint32_t red = colorref & 0xFF;
  const uint32_t green = (colorref >> 8) & 0xFF;
  const uint32_t blue = (colorref >> 16) & 0xFF;
  // Red sits in the low byte: 0x00102A05 gives "Hex= 052A10".
  return QStringLiteral("Hex=") + (red < 16 ? QStringLiteral(" ") : QString()) + channel(red) +
         channel(green) + channel(blue);
}
