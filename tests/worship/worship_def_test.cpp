/*
 * Tests resetting a worship item, describing and editing its page effects, building an item from a
 * result row, and shortening a background path for display. The effect tests share a small builder
 * and compare whole structs or finished labels, so a stray change to another field shows up too.
 * The row tests check that kind, table, record id, texts and speeds all arrive in the new item,
 * and that unfit rows give no item.
 */
#include "worship/worship_def.h"

#include <cstring>
#include <utility>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using namespace Qt::StringLiterals;

// Handed to effectLabel as its name lookup. Made-up names such as "T34" show that the label really
// came from this callback.
QString name(int32_t type) {
  switch (type) {
    case 2: return "No transition";
    case 3: return "Cut In";
    default: return "T" + QString::number(type);
  }
}

// The empty braces zero the fields that have no parameter, such as holdSeconds and rollDelay, so
// two effects built here differ only in the six values passed.
stPageEffect effect(int32_t inType, int32_t inSpeed, int32_t inFade, int32_t outType, int32_t outSpeed,
                    int32_t outFade) {
  stPageEffect e{};
  e.inType = inType;
  e.inSpeed = inSpeed;
  e.inFade = inFade;
  e.outType = outType;
  e.outSpeed = outSpeed;
  e.outFade = outFade;
  return e;
}

TEST(WorshipDef, ResetGivesCutInAndNoTransitionAtTheChosenSpeeds) {
  WorshipDef item;
  // Leftovers give the reset something to clear; a fresh item would pass even if these fields were
  // left alone.
  item.title = "old";
  item.characters.resize(3);
  item.markerCount = 4;
  // Speeds are passed as zero-based list positions: 3 becomes speed 4 and 9 becomes speed 10.
  ResetWorshipItem(&item, 3, 9, kWorshipReading);
  EXPECT_TRUE(item.title.isEmpty() && item.table.isEmpty() && item.characters.empty());
  EXPECT_EQ(item.markerCount, 0);
  EXPECT_EQ(item.kind, kWorshipReading);
  const stPageEffect e = item.effect;
  EXPECT_EQ(e.inType, 3);
  EXPECT_EQ(e.inSpeed, 4);
  EXPECT_EQ(e.outType, 2);
  EXPECT_EQ(e.outSpeed, 10);
  EXPECT_EQ(e.holdSeconds + e.inFade + e.gapSeconds + e.outFade + e.repeatCount + e.rollDelay + e.discard, 0);

  // No selection (-1) or a selection past the list still gives a speed the tables hold.
  ResetWorshipItem(&item, -1, 40, kWorshipBible);
  EXPECT_EQ(item.effect.inSpeed, 1);
  EXPECT_EQ(item.effect.outSpeed, 10);
}

TEST(WorshipDef, EffectLabels) {
  struct Case {
    stPageEffect effect;
    QString label;
  };
  // Each half reads speed, colon, name, then ":F" when its fade is set, with the incoming half
  // first.
  const Case cases[] = {
      {effect(3, 4, 1, 2, 4, 0), "4:Cut In:F 4:No transition"},
      {effect(3, 4, 0, 2, 4, 1), "4:Cut In 4:No transition:F"},
      {effect(34, 10, 1, 7, 1, 1), "10:T34:F 1:T7:F"},
      // Roll, crawl and damaged types have no name in the list.
      {effect(0, 1, 0, 1, 1, 0), "1: 1:"},
  };
  for (const Case& c : cases) EXPECT_EQ(effectLabel(c.effect, name), c.label);
}

TEST(WorshipDef, EffectCommandsAndControls) {
  struct Case {
    const char* name;
    int command;
    // A signed step for the speed commands, the new type for the type commands, and a flag for the
    // fades.
    int value;
    stPageEffect before;
    stPageEffect after;
  };
  // In-speed 9 and out-speed 2 lie one step from the limits 10 and 1, so 9 + 3 = 12 has to stop at
  // 10 and 2 - 5 = -3 at 1.
  const stPageEffect base = effect(3, 9, 0, 2, 2, 0);
  const Case cases[] = {
      {"in-speed +3 stops at 10", 760, 3, base, effect(3, 10, 0, 2, 2, 0)},
      {"768 is the same", 768, -1, base, effect(3, 8, 0, 2, 2, 0)},
      {"out-speed -5 stops at 1", 761, -5, base, effect(3, 9, 0, 2, 1, 0)},
      {"huge steps do not overflow", 769, INT32_MAX, base, effect(3, 9, 0, 2, 10, 0)},
      {"fade in", 764, 1, base, effect(3, 9, 1, 2, 2, 0)},
      {"fade out, any non-zero", 765, 5, base, effect(3, 9, 0, 2, 2, 1)},
      {"in-type", 8200, 17, base, effect(17, 9, 0, 2, 2, 0)},
      {"out-type", 8201, 34, base, effect(3, 9, 0, 34, 2, 0)},
      {"type outside the table", 8201, 35, base, base},
      {"hold time is not for items", 762, 4, base, base},
      {"other command", 999, 1, base, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stPageEffect e = c.before;
    const bool changed = applyEffectCommand(e, c.command, c.value);
    EXPECT_EQ(std::memcmp(&e, &c.after, sizeof e), 0);
    // The return value must be true exactly when the effect differs afterwards, so a refused type
    // 35 reports false.
    EXPECT_EQ(changed, std::memcmp(&c.before, &c.after, sizeof e) != 0);
  }

  // Controls carry a list position or a state, not a step: position 0 gives speed 1 and 9 gives
  // speed 10. The out-fade is already 0, so setting it to 0 reports no change.
  stPageEffect e = base;
  EXPECT_TRUE(applyEffectControl(e, EffectControl::InSpeed, 0));
  EXPECT_TRUE(applyEffectControl(e, EffectControl::OutSpeed, 9));
  EXPECT_TRUE(applyEffectControl(e, EffectControl::InFade, 1));
  EXPECT_FALSE(applyEffectControl(e, EffectControl::OutFade, 0));
  const stPageEffect expected = effect(3, 1, 1, 2, 10, 0);
  EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);
}

TEST(WorshipDef, ItemsFromResultRows) {
  struct Case {
    WorshipSource source;
    QStringList columns;
    QString label, title, content;
    int32_t number, verse;
  };
  const QString longText(3000, u'말');
  // Bible rows have four columns, the others three. The label keeps the number as text, so
  // 99999999999 stays readable there although the number field becomes 0.
  const Case cases[] = {
      {{kWorshipBible, "[KORNKRV]", {}}, {u"창"_s, "1", "3", longText}, u"창:1:3"_s, u"창"_s, longText, 1, 3},
      {{kWorshipHymn, "[HYMN21C]", {}}, {"15", u"주 하나님"_s, "1 a  b"}, u"찬송가:15"_s, u"주 하나님"_s, "1 a  b", 15, 0},
      {{kWorshipGospel, "[USER]", u"청년부"_s}, {"7", "t", "c"}, u"청년부:7"_s, "t", "c", 7, 0},
      {{kWorshipReading, "[VERSICLE]", {}}, {"3", "t", "c"}, u"교독문:3"_s, "t", "c", 3, 0},
      // A number that is no int32 is 0, as the lists never show one.
      {{kWorshipHymn, "[HYMN]", {}}, {"99999999999", "t", "c"}, u"찬송가:99999999999"_s, "t", "c", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    const auto item = makeResultItem({41, c.columns}, c.source, 1, 2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->label, c.label);
    EXPECT_EQ(item->title, c.title);
    EXPECT_EQ(item->content, c.content);  // kept whole, however long
    EXPECT_EQ(item->number, c.number);
    EXPECT_EQ(item->verse, c.verse);
    EXPECT_EQ(item->recordId, 41);
    EXPECT_EQ(item->table, c.source.table);
    EXPECT_EQ(item->kind, c.source.kind);
    EXPECT_EQ(item->effect.inSpeed, 2);
    EXPECT_EQ(item->effect.outSpeed, 3);
  }
  // Refused in turn: a table name with text after its bracket, kind 4, and a Bible row without its
  // fourth column.
  EXPECT_FALSE(makeResultItem({1, {"1", "t", "c"}}, {kWorshipHymn, "[HYMN]; DROP", {}}, 0, 0));
  EXPECT_FALSE(makeResultItem({1, {"1", "t", "c"}}, {4, "[HYMN]", {}}, 0, 0));
  EXPECT_FALSE(makeResultItem({1, {u"창"_s, "1", "1"}}, {kWorshipBible, "[KORNKRV]", {}}, 0, 0));
}

TEST(WorshipDef, BackgroundColumnShowsTheFileName) {
  WorshipDef item;
  // Both kinds of slash separate folders, and a bare name or an empty path comes back unchanged.
  for (auto [path, shown] : {std::pair{"C:\\Pictures\\cross.jpg", "cross.jpg"},
                             std::pair{"/home/a/b c.png", "b c.png"}, std::pair{"plain.png", "plain.png"},
                             std::pair{"", ""}}) {
    item.background = path;
    EXPECT_EQ(backgroundLabel(item), shown) << path;
  }
}

}  // namespace
}  // namespace orvella
