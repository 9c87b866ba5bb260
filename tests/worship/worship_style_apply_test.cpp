/*
 * Checks how edits on a style tab reach the settings and the characters of items already in the
 * schedule. Each test builds a fixture with one item per kind, applies a change, then looks at
 * three things: the stored block, the attributes carried by every affected character, and the log
 * of what the model asked of the play page. The log shows that the engine stops before the
 * schedule is locked, and that only Bible and reading items are laid out again. Hymns and gospel
 * songs have their characters rewritten in place.
 */
#include "worship/worship_style_apply.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "records/fixed_string.h"
#include "worship/worship_layout.h"

namespace orvella {
namespace {

// Gives every character the same 10 by 20 box, so the layout does not depend on the fonts
// installed on the machine running the tests.
class StubMetrics : public CharMetricsSource {
 public:
  void measure(stCharAttr* ch) override {
    ch->boxWidth = ch->advance = 10;
    ch->boxHeight = 20;
    ch->originX = 0;
    ch->originY = 16;
  }
};

// The real layout over stub metrics, recording what the model asks of the play page: the engine
// must be stopped before anything is locked, and nothing is laid out under the lock.
class Hooks : public WorshipLayoutHooks {
 public:
  // The base class is constructed before metrics_, so it may keep this address but must not
  // measure through it in its constructor.
  explicit Hooks(const WorshipSettings* settings) : WorshipLayoutHooks(settings, &metrics_) {}
  void layoutItem(WorshipDef& item) override {
    EXPECT_FALSE(locked_) << "laid out under the lock";
    WorshipLayoutHooks::layoutItem(item);
    log.push_back("layout " + item.title);
  }
  void stopEngine() override {
    EXPECT_FALSE(locked_);
    log.push_back("stop");
  }
  void lockSchedule() override {
    // Looks for a stop since the log was last cleared, so a test must clear the log before the
    // change it examines. The fault is recorded instead of failing here, because items are also
    // added while the fixture is being built, when no stop is expected.
    if (log.isEmpty() || !log.contains("stop")) log.push_back("lock before stop");
    locked_ = true;
  }
  void unlockSchedule() override { locked_ = false; }
  QStringList log;

 private:
  StubMetrics metrics_;
  bool locked_ = false;
};

// One item of each kind, laid out in the default styles; the shared block and each kind's block
// get distinct colours and spacings so a test sees which one an item took.
struct StyleFixture {
  StyleFixture() {
    SetDefaultStyles(&settings, 1, kLanguageEnglish);
    // Block s gets colour 0xFF000010 + s, spacing s and point size 40 + s. Shared block 4 thus
    // shows as 0xFF000014, 4 and 44, and the hymn block as 0xFF000011, 1 and 41. This must come
    // before the items are added, as they are expected to start out with the shared values.
    for (int s = 0; s < kWorshipStyleCount; ++s) {
      settings.play.styles[s].layerSet.layers[stLayerSet::kFill].color = 0xFF000010u + uint32_t(s);
      settings.play.styles[s].letterSpacing = s;
      settings.fonts[s].pointSize = 40 + s;
    }
    // The order must follow the kind numbers, because item() uses the kind as the position in the
    // schedule.
    const struct { int32_t kind; const char* title; const char* content; } items[] = {
        {kWorshipBible, "bible", "In the beginning"},
        {kWorshipHymn, "hymn", "1 one  two  2 three"},
        {kWorshipGospel, "gospel", "1 a  b"},
        {kWorshipReading, "reading", "\uC0AC\uD68C : x  \uD68C\uC911 : y"},
    };
    for (const auto& i : items) {
      auto item = std::make_unique<WorshipDef>();
      ResetWorshipItem(item.get(), 0, 0, i.kind);
      item->table = i.kind == kWorshipBible ? "[KORNKRV]" : i.kind == kWorshipHymn ? "[HYMN]"
                  : i.kind == kWorshipGospel ? "[GOSPEL_JS]" : "[VERSICLE]";
      item->title = i.title;
      item->content = QString::fromUtf8(i.content);
      EXPECT_TRUE(model.append(std::move(item)));
    }
    // Drops the entries made while adding the items, so each test sees only its own changes.
    hooks.log.clear();
  }
  const WorshipDef& item(int32_t kind) const { return model.item(size_t(kind)); }
  // Every character of the item has the colour and spacing.
  bool allChars(int32_t kind, uint32_t color, int32_t spacing) const {
    const WorshipDef& it = item(kind);
    // An item without characters fails, since the loop below would otherwise pass without having
    // checked anything.
    if (it.characters.empty()) return false;
    for (const stCharAttr& ch : it.characters)
      if (ch.color != color || ch.font.letterSpacing != spacing) return false;
    return true;
  }
  uint32_t fill(int s) const { return settings.play.styles[s].layerSet.layers[stLayerSet::kFill].color; }

  // The order of these three members matters: the hooks point to the settings and the model to the
  // hooks, so each is built after what it uses and destroyed before it.
  WorshipSettings settings;
  Hooks hooks{&settings};
  ScheduleModel model{&hooks};
};

TEST(WorshipStyleApply, ApplySeparatelyMovesOnlyTheTabsKindToItsOwnBlock) {
  for (int32_t tab = 0; tab < kWorshipKindCount; ++tab) {
    StyleFixture f;
    // A copy, not a reference: the item in the model is changed by the call below.
    const WorshipDef before = f.item(kWorshipHymn);
    ASSERT_TRUE(ApplyStyleChange(f.settings, f.model, tab, true)) << tab;
    EXPECT_EQ(int32_t{f.settings.play.useSeparate[tab]}, 1);
    ASSERT_FALSE(f.hooks.log.isEmpty());
    EXPECT_EQ(f.hooks.log.front(), "stop") << tab;
    EXPECT_FALSE(f.hooks.log.contains("lock before stop"));
    for (int32_t kind = 0; kind < kWorshipKindCount; ++kind) {
      // Only the tab's own kind moves to its block; the other three must still show the shared
      // one. With the hymn tab, the hymn turns to colour 0xFF000011 and size 41 but keeps spacing
      // 4.
      const int s = kind == tab ? kind : kSharedWorshipStyle;
      // A hymn or gospel song keeps the spacing it was laid out with: only its character format
      // and colour change.
      const bool wrapping = kind == kWorshipBible || kind == kWorshipReading;
      EXPECT_TRUE(f.allChars(kind, f.fill(s), wrapping ? s : kSharedWorshipStyle)) << "tab " << tab << " kind " << kind;
      for (const stCharAttr& ch : f.item(kind).characters)
        ASSERT_EQ(int32_t{ch.font.desc.pointSize}, 40 + s) << "tab " << tab << " kind " << kind;
    }
    // Only wrapping kinds are laid out again; a hymn keeps its lines and markers but takes the
    // block's character format.
    const bool wraps = tab == kWorshipBible || tab == kWorshipReading;
    // One layout at most, because the schedule holds a single item of each kind and the other
    // kinds keep their block.
    EXPECT_EQ(f.hooks.log.filter("layout").size(), wraps ? 1 : 0) << f.hooks.log.join(", ").toStdString();
    if (tab == kWorshipHymn) {
      const WorshipDef& hymn = f.item(kWorshipHymn);
      EXPECT_EQ(hymn.lineCount, before.lineCount);
      EXPECT_EQ(hymn.markerCount, 2);
      EXPECT_EQ(int32_t{hymn.characters.front().font.desc.pointSize}, 41);
    }

    // Setting it again changes nothing and stops nothing; clearing it goes back to the shared block.
    f.hooks.log.clear();
    // The return value tells whether anything changed, and an unchanged flag must not interrupt a
    // running engine.
    EXPECT_FALSE(ApplyStyleChange(f.settings, f.model, tab, true));
    EXPECT_TRUE(f.hooks.log.isEmpty());
    ASSERT_TRUE(ApplyStyleChange(f.settings, f.model, tab, false));
    // The spacing holds for both sorts of item: wrapping kinds get 4 back through a new layout,
    // while songs never lost it.
    EXPECT_TRUE(f.allChars(tab, f.fill(kSharedWorshipStyle), kSharedWorshipStyle)) << tab;
  }
}

TEST(WorshipStyleApply, SpacingReachesEveryItemOfTheCurrentStyle) {
  struct Case {
    const char* name;
    bool bibleSeparate;
    int tab;
    std::vector<int32_t> changedKinds;
  };
  const Case cases[] = {
      {"all flags clear, hymn tab: every kind", false, kWorshipHymn, {0, 1, 2, 3}},
      {"Bible separate, Bible tab: only the Bible", true, kWorshipBible, {0}},
      {"Bible separate, hymn tab: all but the Bible", true, kWorshipHymn, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    StyleFixture f;
    // Part of the setup; its log entries are cleared so that the stop found below belongs to the
    // spacing change.
    if (c.bibleSeparate) ApplyStyleChange(f.settings, f.model, kWorshipBible, true);
    f.hooks.log.clear();
    // Taken after the flag is set, because the flag decides the block: the Bible tab gives 0 when
    // separate, while the hymn tab gives shared block 4.
    const int s = currentStyleIndex(f.settings.play, c.tab);
    // Neither 7 nor -3 occurs in the fixture's blocks, so finding both on a character proves that
    // this call put them there.
    ASSERT_TRUE(ApplySpacing(f.settings, f.model, c.tab, 7, -3)) << c.name;
    EXPECT_EQ(f.hooks.log.front(), "stop") << c.name;
    EXPECT_EQ(int32_t{f.settings.play.styles[s].letterSpacing}, 7);
    EXPECT_EQ(int32_t{f.settings.play.styles[s].leading}, -3);
    for (int32_t kind = 0; kind < kWorshipKindCount; ++kind) {
      const bool changed = std::find(c.changedKinds.begin(), c.changedKinds.end(), kind) != c.changedKinds.end();
      const stCharAttr& ch = f.item(kind).characters.front();
      // Songs must take the new spacing here even without a layout, unlike a switch of block,
      // which leaves their spacing as it was.
      EXPECT_EQ(ch.font.letterSpacing == 7 && ch.font.leading == -3, changed) << c.name << " kind " << kind;
    }
    // The hymn and gospel song kept their layout: only the wrapping kinds were laid out.
    for (const QString& line : f.hooks.log.filter("layout"))
      EXPECT_TRUE(line == "layout bible" || line == "layout reading") << c.name << line.toStdString();
  }
}

TEST(WorshipStyleApply, SpacingIsKeptInRangeAndAnUnchangedValueDoesNothing) {
  struct Case {
    int32_t sp, ld, wantSp, wantLd;
  };
  // Both values are limited to -20..20 independently of each other. The shared block starts with
  // spacing 4 and leading 0, so every row changes something on the first call.
  const Case cases[] = {{35, 0, 20, 0}, {-35, 21, -20, 20}, {20, -20, 20, -20}, {-1, 5, -1, 5}};
  for (const Case& c : cases) {
    StyleFixture f;
    ApplySpacing(f.settings, f.model, kWorshipBible, c.sp, c.ld);
    const stWorshipStyle& style = f.settings.play.styles[kSharedWorshipStyle];
    EXPECT_EQ(int32_t{style.letterSpacing}, c.wantSp) << c.sp;
    EXPECT_EQ(int32_t{style.leading}, c.wantLd) << c.ld;
    EXPECT_EQ(int32_t{f.item(kWorshipHymn).characters.front().font.letterSpacing}, c.wantSp) << c.sp;
    f.hooks.log.clear();
    // The comparison must use the limited value: 35 was stored as 20, and comparing 35 itself with
    // 20 would stop the engine for nothing.
    EXPECT_FALSE(ApplySpacing(f.settings, f.model, kWorshipBible, c.sp, c.ld)) << "the same clamped value again";
    EXPECT_TRUE(f.hooks.log.isEmpty());
  }
}

TEST(WorshipStyleApply, AFaceChangeRewritesHymnCharactersWithoutANewLayout) {
  StyleFixture f;
  stFontDesc font = f.settings.fonts[kSharedWorshipStyle];
  // Changes only the local copy; the settings and the items follow when it is passed to ApplyFont.
  ASSERT_TRUE(setFontFace(&font, "NanumGothic", 0x81, 2));
  font.pointSize = 60;
  const WorshipDef before = f.item(kWorshipHymn);
  ApplyFont(f.settings, f.model, kWorshipHymn, font);
  EXPECT_EQ(f.hooks.log.front(), "stop");
  EXPECT_EQ(packedFixedToString<32>(&f.settings.fonts[kSharedWorshipStyle].faceName), "NanumGothic");
  // No kind has its own block in this test, so a font set from the hymn tab reaches all four
  // items.
  for (int32_t kind = 0; kind < kWorshipKindCount; ++kind) {
    for (const stCharAttr& ch : f.item(kind).characters) {
      ASSERT_EQ(packedFixedToString<32>(&ch.font.desc.faceName), "NanumGothic") << kind;
      ASSERT_EQ(int32_t{ch.font.desc.pointSize}, 60);
      ASSERT_EQ(int{ch.font.desc.charset}, 0x81);
    }
  }
  const WorshipDef& hymn = f.item(kWorshipHymn);
  EXPECT_EQ(hymn.lineCount, before.lineCount);
  // Markers are compared by content up to each count, so both a moved and a lost marker would
  // show.
  EXPECT_EQ(std::vector<int32_t>(hymn.markers, hymn.markers + hymn.markerCount),
            std::vector<int32_t>(before.markers, before.markers + before.markerCount));
  // The two layouts are the Bible and the reading, whose line breaks depend on the character
  // sizes.
  EXPECT_EQ(f.hooks.log.filter("layout").size(), 2) << f.hooks.log.join(", ").toStdString();
}

TEST(WorshipStyleApply, AFaceTooLongForTheFieldIsRefused) {
  stFontDesc font{};
  ASSERT_TRUE(setFontFace(&font, "DejaVu Sans", 0, 2));
  // The field holds 32 units including the terminator, so 31 characters fit and 32 do not. The
  // name is refused, not shortened, and a refusal must leave both the old face and the old charset
  // in place.
  EXPECT_FALSE(setFontFace(&font, QString(32, QChar('x')), 0x81, 1));
  EXPECT_FALSE(setFontFace(&font, QString(), 0x81, 1));
  EXPECT_EQ(packedFixedToString<32>(&font.faceName), "DejaVu Sans");
  EXPECT_EQ(int{font.charset}, 0);
  EXPECT_TRUE(setFontFace(&font, QString(31, QChar('x')), 0x81, 1));
}

TEST(WorshipStyleApply, AttributesRecolourOnlyTheItemsOfTheCurrentStyle) {
  StyleFixture f;
  ApplyStyleChange(f.settings, f.model, kWorshipReading, true);
  f.hooks.log.clear();
  // Working on copies keeps the stored block unchanged until ApplyAttributes, so the checks below
  // see what that call did.
  stLayerSet layers = f.settings.play.styles[kWorshipReading].layerSet;
  stTextParams params = f.settings.play.styles[kWorshipReading].textParams;
  layers.layers[stLayerSet::kFill].color = 0x80123456u;
  params.settings[stTextParams::kEdgeSize] = 9;
  // Read before the change; the hymn uses the shared block, so its colour must survive an edit to
  // the reading's block.
  const uint32_t hymnColour = f.item(kWorshipHymn).characters.front().color;
  ApplyAttributes(f.settings, f.model, kWorshipReading, layers, params);
  EXPECT_EQ(f.hooks.log.front(), "stop");
  EXPECT_EQ(int32_t{f.settings.play.styles[kWorshipReading].textParams.settings[stTextParams::kEdgeSize]}, 9);
  EXPECT_EQ(f.fill(kWorshipReading), 0x80123456u);
  for (const stCharAttr& ch : f.item(kWorshipReading).characters) ASSERT_EQ(uint32_t{ch.color}, 0x80123456u);
  EXPECT_EQ(uint32_t{f.item(kWorshipHymn).characters.front().color}, hymnColour);
  EXPECT_TRUE(f.hooks.log.filter("layout").isEmpty()) << "a colour needs no new layout";
}

}  // namespace
}  // namespace orvella
