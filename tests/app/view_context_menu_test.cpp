/*
 * Compares the whole command list that contextMenuCommands gives for a set of facts, order and
 * separators included. The cases run in one loop, and as EXPECT_EQ does not stop at a failure, a
 * single run names each case that differs.
 */
#include "app/view_context_menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

constexpr int S = kMenuSeparator;

TEST(ViewContextMenu, EntriesFollowWhatIsSelected) {
  struct Case {
    const char* name;
    ContextMenuFacts facts;
    std::vector<int> want;
  };
  // The facts are given by position, so reordering the bool fields of ContextMenuFacts would
  // change these cases without a compile error. The second value is the number of selected
  // objects.
  ContextMenuFacts text{true, 1, true, false, false, false, false};
  ContextMenuFacts several{true, 3, false, false, false, false, false};
  ContextMenuFacts group{true, 1, false, true, false, false, false};
  ContextMenuFacts timer{true, 1, false, false, true, false, false};
  ContextMenuFacts animation{true, 1, false, false, false, true, false};
  ContextMenuFacts animationPanesOpen = animation;
  // This single change from the animation case takes 40031 off the menu, while 40025 stays.
  animationPanesOpen.playPanesOpen = true;
  const Case cases[] = {
      {"no selection: never Insert Timer/Counter",
       {},
       {57637, 57642, S, 243, 8001, 240, 242, 245, S, 806, 807, 40016, S, 8102, 8103}},
      {"one unrotated text", text, {57635, 57634, 57637, S, 40022, 40023, S, 40019, S, 784, 785, 786, 787}},
      {"several objects", several, {57635, 57634, 57637, S, 209, S, 40019, S, 784, 785, 786, 787}},
      {"one group", group, {57635, 57634, 57637, S, 210, S, 40019, S, 784, 785, 786, 787}},
      {"one timer", timer, {57635, 57634, 57637, S, 40019, S, 784, 785, 786, 787, S, 40024}},
      {"one animation", animation, {57635, 57634, 57637, S, 40019, S, 784, 785, 786, 787, S, 40025, 40031}},
      {"one animation, both play panes open",
       animationPanesOpen,
       {57635, 57634, 57637, S, 40019, S, 784, 785, 786, 787, S, 40025}},
  };
  for (const Case& c : cases) EXPECT_EQ(contextMenuCommands(c.facts), c.want) << c.name;
}

}  // namespace
}  // namespace orvella
