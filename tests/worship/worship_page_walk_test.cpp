/*
 * Checks where paging lands in a schedule when it starts from a given item and line. Each test
 * builds its own small schedule with fixed page sizes, then compares the walk's answer with a
 * hand-computed target, or with no target where the schedule ends. The forward and backward walks
 * run from tables of start positions, and the rule for an item's last page is also checked alone,
 * because paging back into an item lands there.
 */
#include "worship/worship_page_walk.h"

#include <gtest/gtest.h>

#include "tests/worship/worship_item_fixture.h"
#include "worship/worship_def.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

using test::worshipItem;

// The case tables refer to these items by position and line number, so changing the order, a line
// count or a marker here shifts the expected targets. Two lines per page is the general setting;
// Reading gets one, which makes a page one marked part, while the Reading without markers still
// moves by two lines (0, 2, 4).
struct Fixture {
  WorshipSettings settings;
  Schedule schedule;
  Fixture() {
    SetDefaultStyles(&settings, 1, 0x09);
    for (stWorshipStyle& s : settings.play.styles) s.linesPerPage = 2;
    settings.play.styles[kWorshipReading].linesPerPage = 1;
    schedule.push_back(worshipItem(kWorshipBible, 5));                                  // 0: pages at 0, 2, 4
    schedule.push_back(worshipItem(kWorshipHymn, 8, {{0, 3}, {3, 5}}));                 // 1: 0-2 | 3-7
    schedule.push_back(worshipItem(kWorshipReading, 6, {{0, 0}, {2, 1}, {4, 2}}));      // 2: three parts
    schedule.push_back(worshipItem(kWorshipReading, 5));                                // 3: no markers
  }
};

using Target = std::optional<WorshipPageTarget>;
Target jump(int item, int line) { return WorshipPageTarget{item, line, false, false}; }
Target other(int item, int line, bool fromStart) { return WorshipPageTarget{item, line, fromStart, true}; }

// Once the first check has passed, an empty a means b is empty too, so neither optional is
// dereferenced without a value.
bool same(const Target& a, const Target& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->item == b->item && a->line == b->line && a->playFromStart == b->playFromStart && a->otherItem == b->otherItem;
}

std::string show(const Target& t) {
  if (!t) return "none";
  return std::to_string(t->item) + ":" + std::to_string(t->line) + (t->playFromStart ? " start" : "") +
         (t->otherItem ? " other" : "");
}

TEST(WorshipPageWalk, PageDownStepsByPagesSectionsAndParts) {
  Fixture f;
  struct Case { const char* name; int item; int line; Target want; };
  const Case cases[] = {
      {"bible next page", 0, 2, jump(0, 4)},
      {"bible last page goes to next item", 0, 4, other(1, 0, true)},
      {"hymn within section", 1, 0, jump(1, 2)},
      {"hymn stops at the next section", 1, 2, jump(1, 3)},
      {"hymn last section pages", 1, 5, jump(1, 7)},
      {"hymn end goes on", 1, 7, other(2, 0, true)},
      {"reading by parts", 2, 0, jump(2, 2)},
      {"reading last part", 2, 4, other(3, 0, true)},
      {"plain reading by two", 3, 0, jump(3, 2)},
      {"last item end", 3, 4, std::nullopt},
      {"item outside", 9, 0, std::nullopt},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // tells which one failed.
  for (const Case& c : cases) {
    const Target got = nextWorshipPage(f.schedule, f.settings.play, c.item, c.line);
    EXPECT_TRUE(same(got, c.want)) << c.name << ": got " << show(got) << ", want " << show(c.want);
  }
}

TEST(WorshipPageWalk, PageUpGoesBackAPageOrToThePreviousItemsLastPage) {
  Fixture f;
  struct Case { const char* name; int item; int line; Target want; };
  const Case cases[] = {
      {"bible back a page", 0, 4, jump(0, 2)},
      {"first page of first item", 0, 0, std::nullopt},
      {"hymn inside a section", 1, 6, jump(1, 4)},
      {"hymn never crosses back over a section start", 1, 4, jump(1, 3)},
      {"hymn section start goes to the previous section's last page", 1, 3, jump(1, 2)},
      {"hymn first section goes to the bible's last page", 1, 0, other(0, 4, false)},
      {"reading back a part", 2, 4, jump(2, 2)},
      {"reading off a marker goes to the first part", 2, 3, jump(2, 0)},
      {"reading first part: hymn's last page", 2, 0, other(1, 7, false)},
      {"plain reading first page: reading ends on its 'all' part", 3, 0, other(2, 4, false)},
      {"past the end: the last item's last page", 7, 0, other(3, 4, false)},
  };
  for (const Case& c : cases) {
    const Target got = previousWorshipPage(f.schedule, f.settings.play, c.item, c.line);
    EXPECT_TRUE(same(got, c.want)) << c.name << ": got " << show(got) << ", want " << show(c.want);
  }
  // An index past the end falls back to the last item, as the row for item 7 shows; an empty
  // schedule has none to fall back to.
  EXPECT_FALSE(previousWorshipPage({}, f.settings.play, 0, 0).has_value());
}

TEST(WorshipPageWalk, TheLastPageStartsAtTheLastFullPageBoundary) {
  Fixture f;
  EXPECT_EQ(lastWorshipPageLine(f.settings.play, *worshipItem(kWorshipBible, 4)), 2);
  EXPECT_EQ(lastWorshipPageLine(f.settings.play, *worshipItem(kWorshipBible, 1)), 0);
  EXPECT_EQ(lastWorshipPageLine(f.settings.play, *worshipItem(kWorshipBible, 0)), 0);
  EXPECT_EQ(lastWorshipPageLine(f.settings.play, *worshipItem(kWorshipHymn, 6, {{0, 2}, {2, 4}})), 4);
  EXPECT_EQ(lastWorshipPageLine(f.settings.play, *worshipItem(kWorshipReading, 4, {{0, 0}, {2, 1}})), 2);
}

}  // namespace
}  // namespace orvella
