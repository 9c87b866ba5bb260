/*
 * Tests how a laid-out worship item is cut into output pages and where a page is placed. Items are
 * built by hand with a known line table, so the expected cuts follow from line counts and markers
 * alone and no layout run is needed. The fixture supplies pinned fonts and default styles with
 * small page sizes, which single tests then adjust before asking for pages.
 */
#include "worship/worship_insert.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_def.h"
#include "worship/worship_layout.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

// An item of `lines` laid-out lines "A", "B", ... each ended by a line break, in the test face.
std::unique_ptr<WorshipDef> itemOf(int kind, int lines, const WorshipSettings& settings,
                                   std::vector<std::pair<int, int>> markers = {}) {
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 0, 0, kind);
  item->kind = kind;
  item->title = QStringLiteral("요");
  item->number = 3;
  item->verse = 16;
  // Line l holds its letter at index 2l and its line end at 2l + 1. The table's second number is
  // the last character itself, not one past it.
  for (int l = 0; l < lines; ++l) {
    const int first = static_cast<int>(item->characters.size());
    for (char16_t code : {char16_t(u'A' + l), char16_t(u'\r')}) {
      stCharAttr ch;
      ch.code = code;
      ch.font.desc = settings.fonts[0];
      setFaceName(ch.font.desc, test::kTestSans);
      ch.font.desc.pointSize = 20;
      ch.color = 0xFFFFFFFF;
      item->characters.push_back(ch);
    }
    item->lineTable.push_back({first, static_cast<int>(item->characters.size()) - 1});
  }
  item->lineCount = lines;
  // The pairs must fit the item's marker arrays, as the loop copies them without a limit.
  item->markerCount = static_cast<int>(markers.size());
  for (size_t k = 0; k < markers.size(); ++k) {
    item->markers[k] = markers[k].first;
    item->markerValues[k] = markers[k].second;
  }
  return item;
}

std::vector<std::pair<int, int>> spans(const std::vector<WorshipProjectPage>& pages) {
  std::vector<std::pair<int, int>> out;
  for (const WorshipProjectPage& p : pages) out.emplace_back(p.firstLine, p.nextLine);
  return out;
}

struct InsertFixture {
  WorshipSettings settings;
  FontCharMetrics metrics;
  InsertFixture() {
    test::pinTestFonts();
    SetDefaultStyles(&settings, 1, kLanguageEnglish);
    for (stWorshipStyle& s : settings.play.styles) {
      // Two lines a page keeps the cuts short, and reference mode 0 leaves a page with only the
      // item's own characters.
      s.linesPerPage = 2;
      s.referenceMode = 0;
    }
    // For a reading with markers this number counts speaker parts, not lines.
    settings.play.styles[kWorshipReading].linesPerPage = 1;
  }
};

TEST(WorshipInsert, PagesAreCutAsTheRoadCutsThem) {
  InsertFixture f;
  struct Case {
    const char* name;
    int kind;
    int lines;
    std::vector<std::pair<int, int>> markers;
    int readingParts;
    std::vector<std::pair<int, int>> pages;
  };
  const Case cases[] = {
      {"bible 7 lines by 2", kWorshipBible, 7, {}, 1, {{0, 2}, {2, 4}, {4, 6}, {6, 7}}},
      {"hymn never crosses a section", kWorshipHymn, 7, {{0, 3}, {3, 4}}, 1, {{0, 2}, {2, 3}, {3, 5}, {5, 7}}},
      {"reading by speaker parts", kWorshipReading, 7, {{0, 0}, {2, 1}, {5, 2}}, 1, {{0, 2}, {2, 5}, {5, 7}}},
      {"reading two persons a page", kWorshipReading, 7, {{0, 0}, {2, 1}, {5, 2}}, 2, {{0, 5}, {5, 7}}},
      {"reading without markers by two", kWorshipReading, 5, {}, 1, {{0, 2}, {2, 4}, {4, 5}}},
      {"no lines, no pages", kWorshipBible, 0, {}, 1, {}},
  };
  for (const Case& c : cases) {
    f.settings.play.styles[kWorshipReading].linesPerPage = c.readingParts;
    auto item = itemOf(c.kind, c.lines, f.settings, c.markers);
    EXPECT_EQ(spans(worshipProjectPages(*item, f.settings.play, 1920, f.metrics)), c.pages) << c.name;
  }
}

TEST(WorshipInsert, SpeakerColoursTheReferenceOnlyOnTheFirstPageAndNoTrailingBreak) {
  InsertFixture f;
  // The index is the role stored as a marker's value. Both colours differ from the white that the
  // characters start with, so a match proves they were recoloured.
  f.settings.play.roleColors[0] = 0xFF111111;
  f.settings.play.roleColors[1] = 0xFF222222;
  auto reading = itemOf(kWorshipReading, 4, f.settings, {{0, 0}, {2, 1}});
  const auto parts = worshipProjectPages(*reading, f.settings.play, 1920, f.metrics);
  ASSERT_EQ(parts.size(), 2u);
  // Copied out: the records are packed.
  const uint32_t leader = parts[0].chars.front().color;
  const uint32_t congregation = parts[1].chars.front().color;
  EXPECT_EQ(leader, 0xFF111111u);
  EXPECT_EQ(congregation, 0xFF222222u);
  for (const WorshipProjectPage& p : parts) EXPECT_NE(p.chars.back().code & 0xFFFF, 0x0D);
  // "A\rB": the break between the lines stays, the last one goes.
  EXPECT_EQ(parts[0].chars.size(), 3u);

  // Four lines at two a page would give two pages of three characters each, so a longer first page
  // means that the reference was added there. The second page must open with the third line, "C".
  f.settings.play.styles[kWorshipBible].referenceMode = 1;
  auto bible = itemOf(kWorshipBible, 4, f.settings);
  const auto pages = worshipProjectPages(*bible, f.settings.play, 1920, f.metrics);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_GT(pages[0].chars.size(), pages[1].chars.size());
  EXPECT_EQ(pages[1].chars.front().code & 0xFFFF, u'C');
}

TEST(WorshipInsert, NarrowTextIsCentredWideTextKeepsItsLeftAndTheBottomSitsOnTheStyle) {
  InsertFixture f;
  // Bible items take the shared style here, so its x and y decide the place.
  stWorshipStyle& style = f.settings.play.styles[kSharedWorshipStyle];
  style.x = 40;
  style.y = 900;
  auto item = itemOf(kWorshipBible, 2, f.settings);
  const WorshipProjectPage narrow = BuildWorshipPage(*item, f.settings.play, 0, 1920, f.metrics);
  // One-letter lines at 20 points are far narrower than 1920, which puts a centred start well
  // right of the style's x. The style's y is the bottom edge, so the anchor lies above 900.
  EXPECT_GT(narrow.anchor.x(), 40 + 800);
  EXPECT_LT(narrow.anchor.y(), 900);
  // A width of 5 is less than one letter needs, so the left edge stays at x = 40. The height does
  // not depend on the output's width.
  const WorshipProjectPage wide = BuildWorshipPage(*item, f.settings.play, 0, 5, f.metrics);
  EXPECT_DOUBLE_EQ(wide.anchor.x(), 40);
  EXPECT_DOUBLE_EQ(wide.anchor.y(), narrow.anchor.y());
}

}  // namespace
}  // namespace orvella
