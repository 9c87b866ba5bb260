#include "platform/play_keys.h"

#include <gtest/gtest.h>

#include "platform/key_state.h"
#include "platform/virtual_keys.h"

namespace orvella {
namespace {

struct Key { const char* name; int vk; uint32_t flags; };

// The key table: what each key asks for in edit mode, in play mode and while output runs, and
// whether a text field being typed in keeps it. A routed key means one thing, whether it came
// from the keypad or from the function key that stands in for it.
TEST(PlayKeys, TheKeyTable) {
  using I = PlayIntent;
  const Key kF8{"F8", VK_F8, 0}, kF9{"F9", VK_F9, 0}, kF10{"F10", VK_F10, 0}, kF11{"F11", VK_F11, 0};
  const Key kF12{"F12", VK_F12, 0}, kPadEnter{"keypad Enter", VK_RETURN, kKeyFlagExtended};
  const Key kEnter{"main Enter", VK_RETURN, 0}, kPadMul{"keypad *", VK_MULTIPLY, 0};
  const Key kPadAdd{"keypad +", VK_ADD, 0}, kPadSub{"keypad -", VK_SUBTRACT, 0};
  const Key kPadPrior{"keypad Page Up", VK_PRIOR, 0}, kPadNext{"keypad Page Down", VK_NEXT, 0};
  const Key kPadHome{"keypad Home", VK_HOME, 0}, kHome{"cursor Home", VK_HOME, kKeyFlagExtended};
  const Key kPadEnd{"keypad End", VK_END, 0}, kEnd{"cursor End", VK_END, kKeyFlagExtended};
  const Key kPrior{"cursor Page Up", VK_PRIOR, kKeyFlagExtended}, kPadDivide{"keypad /", VK_DIVIDE, 0};
  const Key kPadClear{"keypad 5 (Num Lock off)", VK_CLEAR, 0}, kPadLeft{"keypad Left", VK_LEFT, 0};
  const Key kPadDigit{"keypad 5", VK_NUMPAD5, 0}, kLetter{"letter", 'A', 0};
  constexpr bool kOn = true, kOff = false;  // Num Lock
  constexpr bool kText = true;              // a text field being typed in keeps it
  const struct { Key key; bool numLock; PlayKey expected; } cases[] = {
      {kPadEnter, kOff, {I::kTake, kText}},     {kF10, kOn, {I::kTake, false}},
      {kPadEnter, kOn, {I::kNone, false}},      {kEnter, kOff, {I::kNone, false}},
      {kPadMul, kOn, {I::kStop, false}},        {kF11, kOn, {I::kStop, false}},
      {kF12, kOn, {I::kErase, false}},          {kPadAdd, kOn, {I::kFaster, false}},
      {kPadSub, kOff, {I::kSlower, false}},     {kPadPrior, kOff, {I::kPrevious, kText}},
      {kF8, kOn, {I::kPrevious, false}},        {kPadNext, kOff, {I::kNext, kText}},
      {kF9, kOn, {I::kNext, false}},            {kPadHome, kOff, {I::kFirst, kText}},
      {kPadEnd, kOff, {I::kLast, kText}},       {kHome, kOff, {I::kNone, false}},
      {kEnd, kOff, {I::kNone, false}},          {kPrior, kOff, {I::kNone, false}},
      {kPadDivide, kOn, {I::kMoveTo, false}},   {kPadDigit, kOn, {I::kNone, false}},
      {kPadClear, kOff, {I::kNone, false}},     {kPadLeft, kOff, {I::kNone, false}},
      {kLetter, kOn, {I::kNone, false}},
  };
  for (const auto& c : cases) {
    setNumLockProvider([on = c.numLock] { return on; });
    KeyStroke k;
    k.vk = c.key.vk;
    k.flags = c.key.flags;
    const PlayKey got = playKey(k);
    EXPECT_EQ(got.intent, c.expected.intent) << c.key.name << ", Num Lock " << (c.numLock ? "on" : "off");
    EXPECT_EQ(got.movesInText, c.expected.movesInText) << c.key.name << ", Num Lock " << (c.numLock ? "on" : "off");
  }
  setNumLockProvider({});
}

}  // namespace
}  // namespace orvella
