#pragma once

#include <cstdint>

#include <QString>

// Key classification for the play keys, shared by the key routing, the editor view, the text
// object and the play page. `flags` are the key flags of the message (see platform/key_stroke.h).

// F8 to F11, the function keys that stand in for play keys.
bool IsMappedFunctionKey(int vk);
// F8 -> Page Up, F9 -> Page Down, F10 -> Enter, anything else -> keypad '*'.
int MapFunctionKey(int vk);

// A key-down from the numeric keypad: its digits and operators (not the separator), its
// navigation keys with Num Lock off (no extended flag), and its Enter while Num Lock is off.
bool IsNumPadKey(int vk, int repeat, uint32_t flags);
// A character typed on the keypad: its own key is held, or for a carriage return the extended
// flag is set.
bool IsNumPadChar(char16_t ch, int repeat, uint32_t flags);

// Output is running (main frame mode 2).
bool IsAutoPlayoutMode();

// "Hex=" and red, green, blue of a 0x00BBGGRR colour, two upper-case digits each; a red below 16
// is written " 0X", with a blank, as the colour dialog has always shown it.
QString FormatHexColor(uint32_t colorref);
