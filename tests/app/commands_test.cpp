#include "app/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "app/view_context_menu.h"

namespace orvella {
namespace {

// A second row for an id, two controls in one place or one key position taken twice would each
// leave one of them out of the ribbon or the shortcuts without a word.
TEST(CommandTable, EachIdHasOneRowAndEachPlaceAndKeyPositionOneCommand) {
  std::set<int> ids, keyPositions, quickAccess;
  std::set<std::pair<int, int>> places;  // (kind or tab, order)
  for (const CommandInfo& c : commandTable()) {
    EXPECT_TRUE(ids.insert(c.id).second) << "two rows for " << c.id;
    EXPECT_EQ(findCommand(c.id), &c) << c.id;
    for (const Shortcut& s : c.keys) {
      if (s.position) {
        EXPECT_TRUE(keyPositions.insert(s.position).second) << "key position " << int{s.position};
      }
    }
    if (c.quickAccess) {
      EXPECT_TRUE(quickAccess.insert(c.quickAccess).second) << c.id;
    }
    const RibbonPlace& p = c.ribbon;
    if (p.kind == RibbonKind::kNone) continue;
    const int where = isRibbonControl(p.kind) ? p.tab : 100 + static_cast<int>(p.kind);
    const int order = p.kind == RibbonKind::kTab ? p.tab : p.order;
    EXPECT_TRUE(places.insert({where, order}).second) << c.id << " shares its place";
  }
  EXPECT_EQ(findCommand(0), nullptr);
}

// A group whose controls are not next to each other in their tab would show twice.
TEST(CommandTable, EachGroupsControlsFollowOneAnother) {
  std::vector<const CommandInfo*> controls;
  for (const CommandInfo& c : commandTable())
    if (isRibbonControl(c.ribbon.kind)) controls.push_back(&c);
  std::sort(controls.begin(), controls.end(), [](const CommandInfo* a, const CommandInfo* b) {
    return std::pair(a->ribbon.tab, a->ribbon.order) < std::pair(b->ribbon.tab, b->ribbon.order);
  });
  std::set<std::pair<int, int>> closed;
  for (size_t i = 0; i < controls.size(); ++i) {
    const RibbonPlace& p = controls[i]->ribbon;
    EXPECT_GE(p.tab, 0) << controls[i]->id;
    EXPECT_NE(p.group, 0) << controls[i]->id;
    EXPECT_FALSE(closed.count({p.tab, p.group})) << "group " << p.group << " resumes at " << controls[i]->id;
    if (i + 1 < controls.size() && (controls[i + 1]->ribbon.tab != p.tab || controls[i + 1]->ribbon.group != p.group))
      closed.insert({p.tab, p.group});
  }
}

// Every popup entry and context menu entry takes its caption and icon from a row.
TEST(CommandTable, EveryEntryOfAPopupOrAContextMenuHasARow) {
  std::vector<int> entries;
  for (const CommandInfo& c : commandTable())
    for (int id : popupEntries(c.id)) entries.push_back(id);
  ContextMenuFacts everything;
  everything.hasSelection = true;
  everything.selectedCount = 2;
  everything.singleUnrotatedText = everything.singleGroup = everything.singleTimer = everything.singleAnimation = true;
  for (const ContextMenuFacts& facts : {everything, ContextMenuFacts{}})
    for (int id : contextMenuCommands(facts))
      if (id != kMenuSeparator) entries.push_back(id);
  EXPECT_FALSE(entries.empty());
  for (int id : entries) EXPECT_NE(findCommand(id), nullptr) << id;
  // The popups that open on their entries' states have entries.
  for (const CommandInfo& c : commandTable()) {
    if (c.enabling == Enabling::kAnyEntry) {
      EXPECT_FALSE(popupEntries(c.id).empty()) << c.id;
    }
  }
}

}  // namespace
}  // namespace orvella
