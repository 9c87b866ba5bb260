/*
 * Tables of inputs and expected results pin down how key codes, typed characters, frame modes and
 * colour values are classified or turned into text. Num Lock, the held keys and the main frame
 * mode are process-wide state that the helpers consult, so a test installs the state it wants
 * before the call and the fixture clears it afterwards. Key codes alone are often ambiguous, and
 * many rows differ just in the extended flag, Num Lock or the key held down.
 */
#include "platform/key_helpers.h"

#include <initializer_list>
#include <set>

#include <gtest/gtest.h>

#include "platform/key_state.h"
#include "platform/key_stroke.h"
#include "platform/main_frame_mode.h"
#include "platform/virtual_keys.h"

namespace orvella {
namespace {

class KeyHelpers : public testing::Test {
 protected:
  // Runs after a failed assertion too, so fake providers and a changed frame mode do not leak into
  // the next test.
  void TearDown() override {
    setNumLockProvider({});
    setKeyStateProvider({});
    setMainFrameMode(kModeEdit);
  }
  // Replaces the previously held set instead of adding to it. The lambda owns its own std::set, so
  // the provider stays valid after the initializer list is gone.
  void holdKeys(std::initializer_list<int> keys) {
    setKeyStateProvider([down = std::set<int>(keys)](int vk) { return down.count(vk) != 0; });
  }
};

TEST_F(KeyHelpers, FunctionKeysF8ToF11) {
  // An unmapped key also yields VK_MULTIPLY, the same result as F11. The mapped flag is what tells
  // F11 from F12 or a letter, so callers need IsMappedFunctionKey as well.
  struct Case { int vk; bool mapped; int to; };
  const Case cases[] = {
      {0x76 /* F7 */, false, VK_MULTIPLY},
      {VK_F8, true, VK_PRIOR},
      {VK_F9, true, VK_NEXT},
      {VK_F10, true, VK_RETURN},
      {VK_F11, true, VK_MULTIPLY},
      {VK_F12, false, VK_MULTIPLY},
      {'A', false, VK_MULTIPLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    EXPECT_EQ(IsMappedFunctionKey(c.vk), c.mapped);
    EXPECT_EQ(MapFunctionKey(c.vk), c.to);
  }
}

TEST_F(KeyHelpers, IsNumPadKey) {
  // Enter is the odd one out: it counts as a keypad key with the extended flag set and Num Lock
  // off, but not with Num Lock on. Delete and Home count without the flag, while divide is
  // expected to count with it.
  struct Case { const char* name; int vk; bool extended; bool numLock; bool expected; };
  const Case cases[] = {
      {"digit 0", VK_NUMPAD0, false, true, true},
      {"digit 9", VK_NUMPAD9, false, true, true},
      {"clear (5, Num Lock off)", VK_CLEAR, false, false, true},
      {"multiply", VK_MULTIPLY, false, true, true},
      {"add", VK_ADD, false, true, true},
      {"subtract", VK_SUBTRACT, false, true, true},
      {"decimal", VK_DECIMAL, false, true, true},
      {"divide (extended)", VK_DIVIDE, true, true, true},
      {"separator is not one", VK_SEPARATOR, false, true, false},
      {"keypad Delete", VK_DELETE, false, false, true},
      {"cursor-block Delete", VK_DELETE, true, false, false},
      {"keypad Home", VK_HOME, false, false, true},
      {"cursor-block Home", VK_HOME, true, false, false},
      {"keypad Insert", VK_INSERT, false, false, true},
      {"keypad Page Down", VK_NEXT, false, false, true},
      {"main Enter", VK_RETURN, false, false, false},
      {"keypad Enter, Num Lock on", VK_RETURN, true, true, false},
      {"keypad Enter, Num Lock off", VK_RETURN, true, false, true},
      {"letter", 'A', false, false, false},
      {"main digit", '5', false, true, false},
      {"F12", VK_F12, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setNumLockProvider([on = c.numLock] { return on; });
    EXPECT_EQ(IsNumPadKey(c.vk, 1, c.extended ? kKeyFlagExtended : 0), c.expected);
  }
}

// The keypad and the cursor block send the same codes for these keys, so the extended flag is the
// one thing that separates them.
TEST_F(KeyHelpers, EveryKeypadNavigationKeyCountsOnlyWithoutExtendedFlag) {
  for (int vk : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_INSERT,
                 VK_DELETE}) {
    SCOPED_TRACE(vk);
    EXPECT_TRUE(IsNumPadKey(vk, 1, 0));
    EXPECT_FALSE(IsNumPadKey(vk, 1, kKeyFlagExtended));
  }
}

TEST_F(KeyHelpers, IsNumPadCharTestsOnlyItsOwnKey) {
  // A character counts when the keypad key that types it is down; another held keypad key does not
  // help, so '5' with VK_NUMPAD3 held is false. Enter is decided by the extended flag: it passes
  // with no key held and fails with VK_RETURN held but no flag.
  struct Case { const char* name; char16_t ch; std::initializer_list<int> down; uint32_t flags; bool expected; };
  const Case cases[] = {
      {"'5' from the keypad", u'5', {VK_NUMPAD5}, 0, true},
      {"'5' from the main keyboard while keypad 3 is held", u'5', {VK_NUMPAD3}, 0, false},
      {"'0'", u'0', {VK_NUMPAD0}, 0, true},
      {"'9' while keypad 0 is held", u'9', {VK_NUMPAD0}, 0, false},
      {"'/'", u'/', {VK_DIVIDE}, 0, true},
      {"'*'", u'*', {VK_MULTIPLY}, 0, true},
      {"'-'", u'-', {VK_SUBTRACT}, 0, true},
      {"'+'", u'+', {VK_ADD}, 0, true},
      {"'.'", u'.', {VK_DECIMAL}, 0, true},
      {"'+' while keypad '-' is held", u'+', {VK_SUBTRACT}, 0, false},
      {"'.' while keypad 1 is held", u'.', {VK_NUMPAD1}, 0, false},
      {"keypad Enter", u'\r', {}, kKeyFlagExtended, true},
      {"main Enter", u'\r', {VK_RETURN}, 0, false},
      {"letter", u'a', {'A'}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    holdKeys(c.down);
    EXPECT_EQ(IsNumPadChar(c.ch, 1, c.flags), c.expected);
  }
}

TEST_F(KeyHelpers, IsAutoPlayoutModeOnlyWhileOutputRuns) {
  for (int mode : {0, 1, 2, 3}) {
    setMainFrameMode(mode);
    // Checks the stored mode first, so a failure in the next line points at the mode test and not
    // at the setter.
    EXPECT_EQ(mainFrameMode(), mode);
    EXPECT_EQ(IsAutoPlayoutMode(), mode == 2) << mode;
  }
}

TEST_F(KeyHelpers, FormatHexColorEveryFormat) {
  // Red sits in the low byte but is printed first: 0xAB123456 gives 56, 34, 12. When red is below
  // 16 a space precedes the six digits, so 0x10100F gives " 0F1010"; small green or blue values
  // add none.
  struct Case { uint32_t colorref; const char* text; };
  const Case cases[] = {
      {0x000000, "Hex= 000000"},
      {0xFFFFFF, "Hex=FFFFFF"},
      {0x0000FF, "Hex=FF0000"},  // pure red
      {0xFF0000, "Hex= 0000FF"},  // pure blue
      // Each channel at 0x0A (below 16) or 0xA0, red in the low byte.
      {0xA0A0A0, "Hex=A0A0A0"},
      {0x0AA0A0, "Hex=A0A00A"},
      {0xA00AA0, "Hex=A00AA0"},
      {0x0A0AA0, "Hex=A00A0A"},
      {0xA0A00A, "Hex= 0AA0A0"},
      {0x0AA00A, "Hex= 0AA00A"},
      {0xA00A0A, "Hex= 0A0AA0"},
      {0x0A0A0A, "Hex= 0A0A0A"},
      // 15 and 16 either side of the zero, and the top byte ignored.
      {0x10100F, "Hex= 0F1010"},
      {0xAB123456, "Hex=563412"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatHexColor(c.colorref), QString::fromLatin1(c.text)) << std::hex << c.colorref;
  }
}

}  // namespace
}  // namespace orvella
