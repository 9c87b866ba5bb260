/*
 * Runs filterKey over a table of key strokes and compares its verdict (route, swallow or pass)
 * with the one each row expects. The loop turns a row into a KeyStroke and hands the mode and the
 * modal flag over as arguments. Num Lock has no argument, so it goes in through a provider
 * installed before the call. That provider is shared state outside the test, which is why the test
 * ends by restoring the default.
 */
#include "app/key_filter.h"

#include <gtest/gtest.h>

#include "platform/key_state.h"
#include "platform/virtual_keys.h"

namespace orvella {
namespace {

// Holds only the flag bits that belong to the key itself. The Alt bit depends on the row's message
// and modifier, so the loop adds it later.
struct Key { const char* name; int vk; uint32_t flags; };
const Key kF8{"F8", VK_F8, 0};
const Key kF9{"F9", VK_F9, 0};
const Key kF10{"F10", VK_F10, 0};
const Key kF11{"F11", VK_F11, 0};
const Key kF12{"F12", VK_F12, 0};
const Key kPadDigit{"keypad 5", VK_NUMPAD5, 0};
// Has the same virtual key as kHome, and only the extended flag tells them apart. In mode 1 with
// Num Lock off this one is routed while kHome passes.
const Key kPadHome{"keypad Home", VK_HOME, 0};
const Key kHome{"cursor Home", VK_HOME, kKeyFlagExtended};
// For Enter the flag works the other way round from Home: the keypad's key is the extended one and
// the main keyboard's is not.
const Key kPadEnter{"keypad Enter", VK_RETURN, kKeyFlagExtended};
const Key kEnter{"main Enter", VK_RETURN, 0};
const Key kEscape{"Esc", VK_ESCAPE, 0};
const Key kLetter{"letter", 'A', 0};
const Key kPadMul{"keypad *", VK_MULTIPLY, 0};
const Key kPadAdd{"keypad +", VK_ADD, 0};
const Key kPadSub{"keypad -", VK_SUBTRACT, 0};

// A row holds one modifier, so combinations such as Ctrl+Shift cannot be written here. The
// enumerators index the names in modName, so both lists must keep the same order.
enum Mod { None, Ctrl, Shift, Alt };
const char* modName(Mod m) {
  static const char* const names[] = {"none", "Ctrl", "Shift", "Alt"};
  return names[m];
}
// The enum's value is the array index, so KeyMessage has to count from 0 in the order of these
// names. A fifth value would read past the end.
const char* messageName(KeyMessage m) {
  static const char* const names[] = {"key", "system key", "key up", "system key up"};
  return names[static_cast<int>(m)];
}

constexpr auto kDown = KeyMessage::KeyDown;
constexpr auto kSys = KeyMessage::SysKeyDown;
constexpr auto kUp = KeyMessage::KeyUp;
constexpr bool kOn = true;    // Num Lock
constexpr bool kOff = false;
constexpr bool kModal = true;
constexpr auto kRoute = KeyFilterResult::Route;
constexpr auto kSwallow = KeyFilterResult::Swallow;
constexpr auto kPass = KeyFilterResult::Pass;

// The rows fill this by position. The modal flag stands last and has a default, so rows outside a
// dialog can leave it out.
struct Case {
  KeyMessage message;
  Mod mod;
  Key key;
  bool numLock;
  // The table uses 0 and 1 for editing and playing and 2 for running output.
  int mode;
  KeyFilterResult expected;
  bool modal = false;
};

TEST(KeyFilter, Table) {
  // Many rows differ from a neighbour in one column, to pin down what that column decides. Keypad
  // Enter in mode 1 is routed with Num Lock off and passes with it on; keypad 5 in mode 2 is
  // swallowed, but passes once the modal flag is set.
  const Case cases[] = {
      // Edit and play mode: the play keys without a modifier are routed, the rest passes.
      {kDown, None, kF8, kOn, 0, kRoute},
      {kDown, None, kF9, kOn, 1, kRoute},
      {kDown, None, kF10, kOn, 0, kRoute},
      {kDown, None, kF11, kOn, 1, kRoute},
      {kDown, None, kF12, kOn, 0, kRoute},
      {kDown, None, kF12, kOn, 1, kRoute},
      {kDown, None, kPadDigit, kOn, 0, kRoute},
      {kDown, None, kPadDigit, kOn, 1, kRoute},
      {kDown, None, kPadHome, kOff, 1, kRoute},
      {kDown, None, kHome, kOff, 1, kPass},
      {kDown, None, kPadEnter, kOff, 0, kRoute},
      {kDown, None, kPadEnter, kOff, 1, kRoute},
      {kDown, None, kPadEnter, kOn, 0, kPass},
      {kDown, None, kPadEnter, kOn, 1, kPass},
      {kDown, None, kEnter, kOff, 0, kPass},
      {kDown, None, kEnter, kOff, 1, kPass},
      {kDown, None, kLetter, kOn, 0, kPass},
      {kDown, None, kLetter, kOn, 1, kPass},
      {kDown, None, kPadMul, kOn, 0, kRoute},
      {kDown, None, kPadAdd, kOn, 1, kRoute},
      {kDown, None, kPadSub, kOn, 1, kRoute},
      // Output running: unmodified keys are dropped, except keypad * + -, F11 and F12.
      {kDown, None, kLetter, kOn, 2, kSwallow},
      {kDown, None, kF8, kOn, 2, kSwallow},
      {kDown, None, kF9, kOn, 2, kSwallow},
      {kDown, None, kF10, kOn, 2, kSwallow},
      {kDown, None, kF11, kOn, 2, kRoute},
      {kDown, None, kF12, kOn, 2, kRoute},
      {kDown, None, kPadMul, kOn, 2, kRoute},
      {kDown, None, kPadAdd, kOn, 2, kRoute},
      {kDown, None, kPadSub, kOn, 2, kRoute},
      {kDown, None, kPadDigit, kOn, 2, kSwallow},
      {kDown, None, kPadEnter, kOff, 2, kSwallow},
      {kDown, None, kEnter, kOn, 2, kSwallow},
      {kDown, None, kEscape, kOn, 2, kSwallow},
      // Any modifier: a key-down passes, whatever the mode.
      {kDown, Ctrl, kF12, kOn, 0, kPass},
      {kDown, Ctrl, kF12, kOn, 2, kPass},
      {kDown, Shift, kF12, kOn, 1, kPass},
      {kDown, Ctrl, kF8, kOn, 0, kPass},
      {kDown, Shift, kF9, kOn, 2, kPass},
      {kDown, Ctrl, kPadDigit, kOn, 0, kPass},
      {kDown, Shift, kPadEnter, kOff, 1, kPass},
      {kDown, Ctrl, kPadAdd, kOn, 2, kPass},
      {kDown, Shift, kLetter, kOn, 2, kPass},
      {kDown, Ctrl, kLetter, kOn, 2, kPass},
      // System keys: F8 to F11 are routed with or without modifiers, in every mode.
      {kSys, Alt, kF9, kOn, 0, kRoute},
      {kSys, Alt, kF9, kOn, 2, kRoute},
      {kSys, Alt, kF8, kOn, 1, kRoute},
      {kSys, Alt, kF11, kOn, 2, kRoute},
      {kSys, None, kF10, kOn, 0, kRoute},
      {kSys, None, kF10, kOn, 2, kRoute},
      {kSys, Ctrl, kF10, kOn, 1, kRoute},
      {kSys, Alt, kF12, kOn, 0, kPass},
      {kSys, Alt, kF12, kOn, 2, kPass},
      {kSys, Alt, kPadDigit, kOn, 1, kPass},
      {kSys, Alt, kPadEnter, kOff, 1, kPass},
      {kSys, Alt, kLetter, kOn, 2, kPass},
      // Releases are never taken.
      {kUp, None, kF12, kOn, 1, kPass},
      {kUp, None, kLetter, kOn, 2, kPass},
      // Under a modal dialog the play keys still play; what types, and Enter and Esc, reach the
      // dialog, also while output runs.
      {kDown, None, kF12, kOn, 0, kRoute, kModal},
      {kDown, None, kF12, kOn, 2, kRoute, kModal},
      {kDown, None, kF9, kOn, 0, kRoute, kModal},
      {kDown, None, kF11, kOn, 2, kRoute, kModal},
      {kDown, None, kF8, kOn, 2, kSwallow, kModal},
      {kSys, Alt, kF9, kOn, 1, kRoute, kModal},
      {kDown, None, kPadHome, kOff, 1, kRoute, kModal},
      {kDown, None, kPadEnter, kOff, 1, kRoute, kModal},
      {kDown, None, kPadDigit, kOn, 0, kPass, kModal},
      {kDown, None, kPadDigit, kOn, 2, kPass, kModal},
      {kDown, None, kPadSub, kOn, 1, kPass, kModal},
      {kDown, None, kPadMul, kOn, 2, kPass, kModal},
      {kDown, None, kEnter, kOn, 2, kPass, kModal},
      {kDown, None, kEscape, kOn, 2, kPass, kModal},
      {kDown, None, kLetter, kOn, 2, kPass, kModal},
      {kDown, Ctrl, kF12, kOn, 0, kPass, kModal},
  };
  for (const Case& c : cases) {
    // The table has no row names, so a failure is found by this text. The row for Ctrl+F12 in mode
    // 2 reads "key, Ctrl, F12, Num Lock on, mode 2".
    SCOPED_TRACE(testing::Message() << messageName(c.message) << ", " << modName(c.mod) << ", "
                                    << c.key.name << ", Num Lock " << (c.numLock ? "on" : "off")
                                    << ", mode " << c.mode << (c.modal ? ", modal" : ""));
    // Must come before filterKey, or the row would be judged by the previous row's Num Lock. The
    // lambda keeps its own copy of the value and does not refer to the row.
    setNumLockProvider([on = c.numLock] { return on; });
    KeyStroke k;
    k.vk = c.key.vk;
    // The Alt bit goes only with a system key-down made with Alt: the Alt+F9 rows get it, while
    // the system F10 rows with Ctrl or no modifier keep flags of 0.
    k.flags = c.key.flags | (c.message == kSys && c.mod == Alt ? kKeyFlagAltDown : 0);
    k.message = c.message;
    k.ctrl = c.mod == Ctrl;
    k.shift = c.mod == Shift;
    k.alt = c.mod == Alt;
    EXPECT_EQ(filterKey(k, c.mode, c.modal), c.expected);
  }
  // An empty provider brings the default back. Otherwise the last row's answer, Num Lock on, would
  // stay in force for tests that run later in the same process.
  setNumLockProvider({});
}

}  // namespace
}  // namespace orvella
