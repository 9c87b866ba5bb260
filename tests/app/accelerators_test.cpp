/*
 * Checks the keyboard accelerators from two sides: looking a key up through acceleratorCommand,
 * and reading acceleratorTable entry by entry. The lookup test takes a sample of keys, among them
 * keys that must give no command, and then proves that no key stands twice in the table. The
 * second test fixes the table's full contents and order, so an added, dropped or moved entry has
 * to be entered in its list as well.
 */
#include "app/accelerators.h"

#include <gtest/gtest.h>

#include <set>

namespace orvella {
namespace {

// A command of 0 in the cases means that the lookup finds nothing for the key. Ctrl+Z and
// Alt+Backspace both give 57643: two keys may share one command, but one key may not have two
// commands.
TEST(Accelerators, KeysReachTheirCommandsAndEachKeyIsRegisteredOnce) {
  const struct {
    QKeySequence key;
    int command;
  } cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
      {QKeySequence(Qt::CTRL | Qt::Key_R), 508},  // the first entry wins over 8001
      {QKeySequence(Qt::CTRL | Qt::Key_M), 777},
      {QKeySequence(Qt::Key_Escape), 8104},
      {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Down), 237},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), 500},
      {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},  // no handler: does nothing
      {QKeySequence(Qt::Key_F5), 5004},
      {QKeySequence(Qt::Key_F1), 5000},
      {QKeySequence(Qt::CTRL | Qt::Key_1), 40046},
      {QKeySequence(Qt::Key_F8), 0},   // the play keys are taken before the table
      {QKeySequence(Qt::Key_Tab), 0},  // the view's own: fields keep their focus moves
  };
  // The key's text goes into the message because the line number is the same for each case.
  for (const auto& c : cases) EXPECT_EQ(acceleratorCommand(c.key), c.command) << c.key.toString().toStdString();

  // Keys are compared by their text. insert() gives false in second when the text is already in
  // the set, so a key entered twice fails at its second entry, with its name.
  std::set<QString> keys;
  for (const Accelerator& a : acceleratorTable())
    EXPECT_TRUE(keys.insert(a.key.toString()).second) << a.key.toString().toStdString();
}

// The whole table in its order: Ctrl+R's second entry (8001) never registers, and Tab and
// Shift+Tab (8105, 8106) stay the view's own keys.
TEST(Accelerators, TheTableHoldsEveryKeyOfTheListInItsOrder) {
  // Short names keep the list below readable; none marks the keys that work without a modifier.
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier,
                              none = Qt::NoModifier;
  // Modifiers and key are kept apart here and joined only for the comparison, for example ctrl |
  // shift with Key_B becomes Ctrl+Shift+B.
  const struct {
    Qt::KeyboardModifiers mods;
    Qt::Key key;
    int command;
  } expected[] = {
      {ctrl, Qt::Key_B, 510},          {ctrl, Qt::Key_L, 507},          {ctrl, Qt::Key_R, 508},
      {ctrl | shift, Qt::Key_B, 503},  {ctrl | shift, Qt::Key_C, 504},  {ctrl | shift, Qt::Key_X, 505},
      {ctrl | shift, Qt::Key_V, 506},  {ctrl | shift, Qt::Key_L, 501},  {ctrl | shift, Qt::Key_R, 500},
      {ctrl | shift, Qt::Key_T, 502},  {ctrl, Qt::Key_T, 509},          {ctrl, Qt::Key_PageUp, 1501},
      {alt, Qt::Key_PageUp, 1503},     {alt, Qt::Key_PageDown, 1502},   {ctrl, Qt::Key_PageDown, 1500},
      {ctrl, Qt::Key_Q, 780},          {ctrl, Qt::Key_M, 777},          {ctrl, Qt::Key_Left, 744},
      {ctrl | shift, Qt::Key_Down, 229}, {ctrl | alt, Qt::Key_Down, 231}, {alt, Qt::Key_Down, 205},
      {alt, Qt::Key_Left, 742},        {ctrl, Qt::Key_Up, 728},         {shift | alt, Qt::Key_Left, 236},
      {shift | alt, Qt::Key_Up, 238},  {ctrl, Qt::Key_F12, 241},        {ctrl, Qt::Key_C, 57634},
      {ctrl, Qt::Key_X, 57635},        {ctrl, Qt::Key_F, 57636},        {ctrl, Qt::Key_G, 209},
      {ctrl, Qt::Key_J, 8000},         {ctrl, Qt::Key_V, 57637},        {ctrl, Qt::Key_Y, 57644},
      {ctrl, Qt::Key_A, 57642},        {none, Qt::Key_Escape, 8104},    {ctrl, Qt::Key_D, 207},
      {alt, Qt::Key_Backspace, 57643}, {ctrl, Qt::Key_Z, 57643},        {ctrl, Qt::Key_U, 210},
      {ctrl, Qt::Key_N, 57600},        {ctrl, Qt::Key_O, 57601},        {ctrl, Qt::Key_P, 57607},
      {ctrl, Qt::Key_S, 57603},        {ctrl, Qt::Key_Right, 743},      {ctrl | shift, Qt::Key_Up, 228},
      {ctrl | alt, Qt::Key_Up, 230},   {alt, Qt::Key_Up, 204},          {alt, Qt::Key_Right, 741},
      {ctrl, Qt::Key_Down, 727},       {shift | alt, Qt::Key_Right, 235}, {shift | alt, Qt::Key_Down, 237},
      {ctrl, Qt::Key_E, 240},          {ctrl, Qt::Key_W, 243},          {ctrl, Qt::Key_3, 40052},
      {ctrl, Qt::Key_2, 40047},        {ctrl, Qt::Key_1, 40046},        {none, Qt::Key_F5, 5004},
      {none, Qt::Key_F6, 5007},        {none, Qt::Key_F7, 5005},        {none, Qt::Key_F1, 5000},
      {none, Qt::Key_F4, 5003},        {none, Qt::Key_F3, 5002},        {none, Qt::Key_F2, 5001},
  };
  const std::vector<Accelerator>& table = acceleratorTable();
  // This must stop the test on a difference: the loop runs to the table's size and would read past
  // the end of expected if the table were longer.
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t i = 0; i < table.size(); ++i) {
    const QKeySequence key(expected[i].mods | expected[i].key);
    // The index is printed here, since a wrong key usually means a shifted order; the command
    // check below prints the key instead.
    EXPECT_EQ(table[i].key, key) << i;
    EXPECT_EQ(table[i].command, expected[i].command) << key.toString().toStdString();
  }
}

}  // namespace
}  // namespace orvella
