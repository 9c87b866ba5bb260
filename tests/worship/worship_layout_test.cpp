/*
 * Tests the step that turns an item's content into styled, measured characters, a line table and
 * section or speaker markers, and the previews and section strips derived from that result. Most
 * cases use a stub with fixed glyph widths, so the wrap points can be worked out by counting
 * characters. Later tests repeat the wraps with pinned real fonts and check the widths against the
 * font's own metrics. Small helpers read markers and line texts back out, and one shared check
 * verifies that the line table leaves no gap or overlap.
 */
#include "worship/worship_layout.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "render/text_layout.h"
#include "worship/worship_page_place.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

constexpr int kAdvance = 10;

// Every glyph kAdvance pixels wide, so line widths are a count of characters.
class StubMetrics : public CharMetricsSource {
 public:
  // Blanks count like any other glyph, so "ab cd" is 50 pixels wide. Line ends go through the real
  // function and so keep the metrics they have in real use.
  void measure(stCharAttr* ch) override {
    ++calls;
    if (ch->code == 0x0D) {
      GetCharMetrics(ch, false);  // a line end needs no font
      return;
    }
    ch->boxWidth = kAdvance;
    ch->boxHeight = 20;
    ch->originX = 0;
    ch->advance = kAdvance;
    ch->originY = 16;
  }
  int calls = 0;
};

WorshipSettings settings() {
  WorshipSettings s;
  SetDefaultStyles(&s, 1, kLanguageEnglish);
  return s;
}

// Output 1000 wide: lines wrap at 670 pixels, 67 stub characters.
constexpr WorshipOutput kOutput{1000, 1.0f, 1.0f};

// Lays out one fresh item with its own stub, so neither markers nor measurements carry over from
// another case. Pass settings only where the style matters; otherwise the defaults apply.
WorshipDef laidOut(int32_t kind, const QString& content, const WorshipSettings& s = settings()) {
  WorshipDef item;
  ResetWorshipItem(&item, 0, 0, kind);
  item.content = content;
  StubMetrics metrics;
  LayoutWorshipItem(&item, s, kOutput, metrics);
  return item;
}

// Copies just the used front of the fixed array, so slots past markerCount do not take part in
// comparisons.
std::vector<int32_t> markers(const WorshipDef& item) {
  return {item.markers, item.markers + item.markerCount};
}
// For hymns and gospel songs these are line counts of sections; for readings they are speaker
// roles.
std::vector<int32_t> values(const WorshipDef& item) {
  return {item.markerValues, item.markerValues + item.markerCount};
}

// Leaves out line ends, so the result can be compared with plain text. The loop includes l.last,
// which is the line's final character.
QString lineText(const WorshipDef& item, int line) {
  QString text;
  const WorshipDef::Line l = item.lineTable[size_t(line)];
  for (int32_t c = l.first; c <= l.last; ++c) {
    const int32_t code = item.characters[size_t(c)].code;
    if (code != 0x0D) text += QChar(char16_t(code));
  }
  return text;
}

// The line table covers every character once, in order, each line ending at a line end but the
// last; there is one height per line.
void expectConsistentLines(const WorshipDef& item) {
  // A failed ASSERT returns from this helper only, not from the calling test, but it does keep the
  // loop below from indexing tables of the wrong size.
  ASSERT_EQ(item.lineTable.size(), size_t(item.lineCount));
  ASSERT_EQ(item.lineHeights.size(), size_t(item.lineCount));
  int32_t next = 0;
  for (int l = 0; l < item.lineCount; ++l) {
    const WorshipDef::Line line = item.lineTable[size_t(l)];
    EXPECT_EQ(line.first, next) << "line " << l;
    EXPECT_GE(line.last, line.first);
    if (l + 1 < item.lineCount) {
      // The braces make a copy of the code, because EXPECT_EQ takes references and a reference
      // cannot bind to a packed field.
      EXPECT_EQ(int32_t{item.characters[size_t(line.last)].code}, 0x0D) << "line " << l;
    }
    next = line.last + 1;
  }
  // After the loop, next is one past the last character covered. For an item without lines both
  // sides are 0.
  EXPECT_EQ(size_t(next), item.characters.size());
}

TEST(WorshipLayout, HymnSections) {
  struct Case {
    const char* name;
    QString content;
    int lines;
    std::vector<int32_t> markers;
    std::vector<int32_t> counts;
  };
  // Two blanks or a line break end a line, and a line that begins with a digit opens a section. "1
  // a  b  2 c  d" thus gives four lines with sections at 0 and 2, two lines each. The first line
  // opens a section even without a digit, and four blanks in a row leave an empty line in between.
  const Case cases[] = {
      {"two verses", "1 a  b  2 c  d", 4, {0, 2}, {2, 2}},
      {"no digits", "a  b  c", 3, {0}, {3}},
      {"every line a verse", "1 a  2 b  3 c", 3, {0, 1, 2}, {1, 1, 1}},
      {"digit inside a line", "a 2  b", 2, {0}, {2}},
      {"first line without a digit", "a  1 b  c", 3, {0, 1}, {1, 2}},
      {"empty line", "a    b", 3, {0}, {3}},
      {"CR LF and LF end lines", "1 a\r\nb\r\n2 c\nd", 4, {0, 2}, {2, 2}},
      {"trimmed", " \r\n 1 a  b \r\n  ", 2, {0}, {2}},
  };
  for (const Case& c : cases) {
    for (int32_t kind : {kWorshipHymn, kWorshipGospel}) {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      const WorshipDef item = laidOut(kind, c.content);
      EXPECT_EQ(item.lineCount, c.lines);
      EXPECT_EQ(markers(item), c.markers);
      EXPECT_EQ(values(item), c.counts);
      expectConsistentLines(item);
    }
  }
  // No line feed survives as a character.
  const WorshipDef feeds = laidOut(kWorshipHymn, "a\r\nb\nc");
  // A CR LF pair has to end up as a single 0x0D; a leftover 0x0A would count as an extra character
  // in its line.
  for (const stCharAttr& ch : feeds.characters) EXPECT_NE(int32_t{ch.code}, 0x0A);
}

TEST(WorshipLayout, EmptyContentGivesNothing) {
  // The second content is nothing but blanks and line breaks, which trimming removes completely,
  // so it must behave like an empty string for every kind.
  for (const QString& content : {QString(), QString("   \r\n  ")}) {
    for (int32_t kind = 0; kind < kWorshipKindCount; ++kind) {
      SCOPED_TRACE(kind);
      const WorshipDef item = laidOut(kind, content);
      EXPECT_TRUE(item.characters.empty());
      EXPECT_EQ(item.lineCount, 0);
      EXPECT_TRUE(item.lineTable.empty() && item.lineHeights.empty());
      EXPECT_EQ(item.markerCount, 0);
    }
  }
}

TEST(WorshipLayout, RelayoutReplacesWhatTheItemHeld) {
  const WorshipSettings s = settings();
  WorshipDef item = laidOut(kWorshipHymn, "1 a  b  2 c", s);
  // As read from a schedule file: stored markers, and a content edited since.
  item.markerCount = kMaxWorshipMarkers;
  // Fills every slot with a wrong line number, so any marker the layout fails to replace or clear
  // is visible.
  std::fill(std::begin(item.markers), std::end(item.markers), 99);
  item.content = "1 x  2 y  3 z";
  StubMetrics metrics;
  // Running twice shows that the layout replaces its earlier result. If it appended, the character
  // count would grow with the second run.
  LayoutWorshipItem(&item, s, kOutput, metrics);
  LayoutWorshipItem(&item, s, kOutput, metrics);
  EXPECT_EQ(markers(item), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(values(item), (std::vector<int32_t>{1, 1, 1}));
  // Three lines of three characters plus the two line ends between them; the last line has none.
  EXPECT_EQ(item.characters.size(), 11u);
  // Slot 3 lies past the three new markers, so the old 99 must have been cleared as well.
  EXPECT_EQ(item.markers[3], 0);
  expectConsistentLines(item);
}

TEST(WorshipLayout, MoreThanTwentySectionsJoinTheLast) {
  QStringList verses;
  // The remainder keeps each number to one digit; even "0 v" begins with a digit and opens a
  // section. 25 verses of two lines make 50 lines.
  for (int i = 1; i <= 25; ++i) verses << QString("%1 v  w").arg(i % 10);
  const WorshipDef item = laidOut(kWorshipHymn, verses.join("  "));
  EXPECT_EQ(item.lineCount, 50);
  ASSERT_EQ(item.markerCount, kMaxWorshipMarkers);
  EXPECT_EQ(item.markers[19], 38);
  EXPECT_EQ(item.markerValues[19], 12);
  EXPECT_EQ(std::accumulate(item.markerValues, item.markerValues + 20, 0), 50);
}

TEST(WorshipLayout, CharactersTakeTheItemsStyle) {
  WorshipSettings s = settings();
  // Only the hymn gets a style of its own, so the Bible item must fall back to the shared one.
  s.play.useSeparate[kWorshipHymn] = 1;
  // Each value is derived from the style's index, so a field taken from the wrong style shows as a
  // wrong number.
  for (int i = 0; i < kWorshipStyleCount; ++i) {
    s.play.styles[i].widthPercent = 50 + i;
    s.play.styles[i].letterSpacing = i;
    s.play.styles[i].leading = 2 * i;
    s.play.styles[i].shear = 3 * i;
    s.play.styles[i].layerSet.layers[stLayerSet::kFill].color = 0xFF000010u + uint32_t(i);
    s.fonts[i].pointSize = 40 + i;
  }
  struct Case {
    int32_t kind;
    int style;
  };
  for (const Case c : {Case{kWorshipHymn, kWorshipHymn}, Case{kWorshipBible, kSharedWorshipStyle}}) {
    SCOPED_TRACE(c.kind);
    const WorshipDef item = laidOut(c.kind, "ab", s);
    ASSERT_EQ(item.characters.size(), 2u);
    const stCharAttr ch = item.characters[1];
    EXPECT_EQ(int32_t{ch.code}, 'b');
    EXPECT_EQ(int32_t{ch.font.desc.pointSize}, 40 + c.style);
    EXPECT_EQ(faceName(ch.font.desc), faceName(s.fonts[c.style]));
    EXPECT_EQ(int32_t{ch.font.widthPercent}, 50 + c.style);
    EXPECT_EQ(int32_t{ch.font.letterSpacing}, c.style);
    EXPECT_EQ(int32_t{ch.font.leading}, 2 * c.style);
    EXPECT_EQ(int32_t{ch.font.shear}, 3 * c.style);
    EXPECT_EQ(uint32_t{ch.color}, 0xFF000010u + uint32_t(c.style));
    EXPECT_EQ(int32_t{ch.blink}, 0);
    EXPECT_EQ(int32_t{ch.advance}, kAdvance);
  }
}

TEST(WorshipLayout, ReadingsAndPassagesWrapAtTwoThirdsOfTheOutput) {
  const QString word = "abcd ";  // 5 stub characters
  struct Case {
    const char* name;
    QString content;
    QStringList lines;
  };
  // Thirteen words with the blanks between them take 13 * 5 - 1 = 64 characters; a fourteenth
  // would make 69, so it moves to the next line. The blank at the wrap is dropped. A word wider
  // than the limit is not split and gets a line to itself. In Chinese text 66 characters are 660
  // pixels, and one more would reach the limit of 670.
  const Case cases[] = {
      {"short verse", "In the beginning", {"In the beginning"}},
      // 14 words of 5 characters: 70 characters, more than the 67 that fit.
      {"long verse", word.repeated(14).trimmed(), {word.repeated(13).trimmed(), "abcd"}},
      {"very long word", QString("x").repeated(200), {QString("x").repeated(200)}},
      {"very long word after a short one", "ab " + QString("x").repeated(100), {"ab", QString("x").repeated(100)}},
      {"line ends kept", "ab  cd", {"ab", "cd"}},
      // Chinese has no blanks: it breaks between characters, 66 to a line.
      {"Chinese verse", QString(u'天').repeated(100), {QString(u'天').repeated(66), QString(u'天').repeated(34)}},
  };
  for (const Case& c : cases) {
    for (int32_t kind : {kWorshipBible, kWorshipReading}) {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      const WorshipDef item = laidOut(kind, c.content);
      QStringList lines;
      for (int l = 0; l < item.lineCount; ++l) lines << lineText(item, l);
      EXPECT_EQ(lines, c.lines);
      expectConsistentLines(item);
    }
  }
}

// A hymn or gospel line wider than the output's safe area (900 of the 1000 pixels: 90 stub
// characters) wraps at blanks into lines of about equal width, as a verse does; shorter lines
// and the sections stay as they were, and a wrapped line that begins with a digit starts none.
TEST(WorshipLayout, HymnLinesWiderThanTheSafeAreaWrapIntoEvenLines) {
  const QString word = "abcd ";
  struct Case {
    const char* name;
    QString content;
    QStringList lines;
    std::vector<int32_t> markers;
    std::vector<int32_t> counts;
  };
  // 18 words take 89 characters, or 890 pixels, and stay on one line. 19 take 940, so they split
  // into 10 and 9 words rather than 18 and 1. 50 words take 2490 pixels, which needs three lines,
  // shared out as 17, 17 and 16. In the digit case the second verse is 91 characters long; its
  // wrapped half begins with "2000" but stays in section 1, which therefore counts three lines.
  const Case cases[] = {
      {"fits", word.repeated(18).trimmed(), {word.repeated(18).trimmed()}, {0}, {1}},
      {"a little too wide", word.repeated(19).trimmed(),
       {word.repeated(10).trimmed(), word.repeated(9).trimmed()}, {0}, {2}},
      {"three widths", word.repeated(50).trimmed(),
       {word.repeated(17).trimmed(), word.repeated(17).trimmed(), word.repeated(16).trimmed()}, {0}, {3}},
      {"one long word", QString("x").repeated(120), {QString("x").repeated(120)}, {0}, {1}},
      {"a wrapped line begins with a digit", "1 a  2 " + word.repeated(9) + "2000 " + word.repeated(8).trimmed() + "  b",
       {"1 a", "2 " + word.repeated(9).trimmed(), "2000 " + word.repeated(8).trimmed(), "b"}, {0, 1}, {1, 3}},
      // Chinese has no blanks: it breaks between characters.
      {"a Chinese line", QString(u'天').repeated(120), {QString(u'天').repeated(60), QString(u'天').repeated(60)},
       {0}, {2}},
      {"a Chinese line wrapped before a digit", QString(u'天').repeated(60) + "2" + QString(u'天').repeated(59),
       {QString(u'天').repeated(60), "2" + QString(u'天').repeated(59)}, {0}, {2}},
  };
  for (const Case& c : cases) {
    for (int32_t kind : {kWorshipHymn, kWorshipGospel}) {
      SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
      const WorshipDef item = laidOut(kind, c.content);
      QStringList lines;
      for (int l = 0; l < item.lineCount; ++l) lines << lineText(item, l);
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(markers(item), c.markers);
      EXPECT_EQ(values(item), c.counts);
      expectConsistentLines(item);
    }
  }
}

TEST(WorshipLayout, ReadingSpeakerParts) {
  const QString leader = "사회 : 하나님이 세상을";
  const QString people = "회중 : 이처럼 사랑하사";
  const QString all = "다같이 : 아멘";
  struct Case {
    const char* name;
    QStringList lines;
    std::vector<int32_t> markers;
    std::vector<int32_t> roles;
  };
  const Case cases[] = {
      {"three roles", {leader, people, all}, {0, 1, 2}, {kRoleLeader, kRoleCongregation, kRoleAll}},
      {"first line without a prefix", {"교독문 1", leader, "계속되는 줄", people}, {1, 3}, {0, 1}},
      {"no blank before the colon", {"사회: 하나님이", "회중:이처럼", "다같이: 아멘"}, {}, {}},
      {"colon elsewhere", {"사회 하 : 나님", "회중 a: b"}, {}, {}},
      {"prefix alone without a colon", {"사회 ", "다같이 "}, {}, {}},
      {"prefix words only", {"사회", "회중 :"}, {1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two blanks used for joining are what the layout reads as line ends. The texts are too
    // short to wrap, so lines and list entries match one to one.
    const WorshipDef item = laidOut(kWorshipReading, c.lines.join("  "));
    EXPECT_EQ(item.lineCount, c.lines.size());
    EXPECT_EQ(markers(item), c.markers);
    EXPECT_EQ(values(item), c.roles);
  }
  // Bible passages get no speaker parts.
  EXPECT_EQ(laidOut(kWorshipBible, leader).markerCount, 0);

  QStringList many;
  for (int i = 0; i < 25; ++i) many << (i % 2 ? people : leader);
  const WorshipDef item = laidOut(kWorshipReading, many.join("  "));
  ASSERT_EQ(item.markerCount, kMaxWorshipMarkers);
  EXPECT_EQ(item.markers[19], 19);
}

TEST(WorshipLayout, SpeakerPartsFollowWrappedLines) {
  // The leader's text wraps onto a second line, so the congregation starts at line 2.
  const QString leader = QString("사회 : ") + QString("abcd ").repeated(14).trimmed();
  // The prefix adds 5 characters to the 69 of the words, 74 in all, which is more than the 67 that
  // fit. Markers must therefore be line numbers counted after wrapping, not before.
  const WorshipDef item = laidOut(kWorshipReading, leader + "  " + "회중 : 아멘");
  EXPECT_EQ(item.lineCount, 3);
  EXPECT_EQ(markers(item), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(values(item), (std::vector<int32_t>{kRoleLeader, kRoleCongregation}));
}

QString preview(const std::vector<PreviewPage>& pages) {
  QStringList out;
  for (const PreviewPage& p : pages)
    out << QString("%1.%2@%3 %4").arg(p.section).arg(p.firstLineInSection).arg(p.firstLine).arg(p.text);
  return out.join(" | ");
}

TEST(WorshipLayout, PreviewPagesSplitAtLinesPerPageAndSections) {
  struct Case {
    const char* name;
    QString content;
    int32_t linesPerPage;
    QString pages;
  };
  const Case cases[] = {
      {"sections of 3 and 2, two a page", "1 a  b  c  2 d  e", 2, "0.0@0 1 a\r\nb | 0.2@2 c | 1.0@3 2 d\r\ne"},
      {"one section of 7, three a page", "a  b  c  d  e  f  g", 3, "0.0@0 a\r\nb\r\nc | 0.3@3 d\r\ne\r\nf | 0.6@6 g"},
      {"more a page than lines", "1 a  2 b", 12, "0.0@0 1 a | 1.0@1 2 b"},
      {"no lines per page counts as one", "a  b", 0, "0.0@0 a | 0.1@1 b"},
      {"empty lines trimmed at the ends", "a    b", 2, "0.0@0 a | 0.2@2 b"},
      {"empty", "", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preview(previewPages(laidOut(kWorshipGospel, c.content), c.linesPerPage)), c.pages);
  }
  // Only hymns and gospel songs have preview pages; Bible passages and readings give an empty
  // list.
  EXPECT_TRUE(previewPages(laidOut(kWorshipBible, "a  b"), 2).empty());
  EXPECT_TRUE(previewPages(laidOut(kWorshipReading, "a  b"), 2).empty());
}

TEST(WorshipLayout, PreviewItemData) {
  // The section fills the top 8 bits, the first line within it the next 8, and the item's line the
  // low 16: 3, 2 and 17 give 0x03, 0x02 and 0x0011. In the second case 260 is 0x104, of which only
  // 0x04 is kept, so it cannot spill into the section bits.
  EXPECT_EQ((PreviewPage{{}, 3, 2, 17}.itemData()), 0x03020011u);
  // A section longer than the 8 bits of its field keeps the section bits and the absolute line.
  EXPECT_EQ((PreviewPage{{}, 1, 260, 300}.itemData()), 0x0104012Cu);

  const std::vector<PreviewPage> pages = previewPages(laidOut(kWorshipHymn, "1 a  b  c  2 d  e"), 2);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].itemData(), (0u << 24) | (2u << 16) | 2u);
  EXPECT_EQ(pages[2].itemData(), (1u << 24) | (0u << 16) | 3u);
}

TEST(WorshipLayout, SectionStrip) {
  const WorshipDef hymn = laidOut(kWorshipHymn, "1 a  b  c  2 d  e");
  const WorshipDef single = laidOut(kWorshipHymn, "a  b");
  const WorshipDef bible = laidOut(kWorshipBible, "a  b");
  struct Case {
    const char* name;
    const WorshipDef* item;
    int32_t k;
    bool active;
    SectionStrip strip;
  };
  const Case cases[] = {
      {"first section, active", &hymn, 0, true, {true, 3, 0, 1, true}},
      {"second section, inactive", &hymn, 1, false, {true, 2, 3, -1, true}},
      {"one section", &single, 0, true, {true, 2, 0, 1, false}},
      {"no such section", &hymn, 2, true, {}},
      {"negative section", &hymn, -1, true, {}},
      {"Bible item", &bible, 0, true, {}},
      {"no item", nullptr, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SectionStrip s = sectionStrip(c.k, c.item, 1, c.active);
    EXPECT_EQ(s.shown, c.strip.shown);
    EXPECT_EQ(s.cellCount, c.strip.cellCount);
    EXPECT_EQ(s.base, c.strip.base);
    EXPECT_EQ(s.markedCell, c.strip.markedCell);
    EXPECT_EQ(s.pairLabels, c.strip.pairLabels);
  }
}

TEST(WorshipLayout, ScheduleModelLaysItemsOut) {
  const WorshipSettings s = settings();
  StubMetrics metrics;
  // The hooks take the settings and metrics by address and the model takes the hooks the same way,
  // so each object is declared before its user and outlives it.
  WorshipLayoutHooks hooks(&s, &metrics);
  // The output has to be known before items are laid out, as the wrap widths derive from it.
  hooks.setOutput(kOutput);
  ScheduleModel model(&hooks);
  ASSERT_TRUE(model.append(makeResultItem({7, {"7", "hymn", "1 a  b  2 c"}}, {kWorshipHymn, "[HYMN]", {}}, 0, 0)));
  model.relayoutAll();
  const WorshipDef& item = model.item(0);
  EXPECT_EQ(item.lineCount, 3);
  EXPECT_EQ(markers(item), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(values(item), (std::vector<int32_t>{2, 1}));
}

// The widest line of the item laid out at scale 1, measured as the wraps measure: from the first
// character's position to its line end's, or to the caret after the last line.
double widestLine(const WorshipDef& item) {
  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds{};
  LayoutTextLines(&positions, &lines, 0, 0, &bounds, item.characters, 1.0f, 1.0f);
  double widest = 0;
  for (const TextLine& line : lines) {
    // A line that ends with a line end is measured up to that character, which leaves its own
    // width out. The last line has none, so its end is the caret position one past the final
    // character; positions must hold that extra entry.
    const size_t end = item.characters[size_t(line.last)].code == 0x0D ? size_t(line.last) : size_t(line.last) + 1;
    widest = std::max(widest, positions[end].x() - positions[size_t(line.first)].x());
  }
  return widest;
}

// The real font: Hangul measured with the pinned face, and the wrap holds with its widths.
class WorshipLayoutFont : public testing::Test {
 protected:
  void SetUp() override { test::pinTestFonts(); }
  // The metrics kept per format and code are the font's own.
  static void expectFontMetrics(const WorshipDef& item) {
    for (const stCharAttr& ch : item.characters) {
      // Measures a copy again straight from the font, keeping its format and code, and compares
      // every byte. A kept metric that belonged to another format or code would differ here.
      stCharAttr expected = ch;
      GetCharMetrics(&expected, false);
      EXPECT_EQ(std::memcmp(&ch, &expected, sizeof ch), 0) << "code " << int32_t{ch.code};
      if (ch.code != 0x0D && ch.code != ' ') {
        EXPECT_GT(int32_t{ch.advance}, 10);
      }
    }
  }
};

TEST_F(WorshipLayoutFont, MetricsAreKeptPerFormat) {
  WorshipSettings s = settings();
  s.play.useSeparate[kWorshipHymn] = 1;
  ASSERT_TRUE(setFaceName(s.fonts[kWorshipHymn], test::kTestSans));
  ASSERT_TRUE(setFaceName(s.fonts[kSharedWorshipStyle], test::kTestSans));
  s.fonts[kWorshipHymn].pointSize = 72;
  s.fonts[kSharedWorshipStyle].pointSize = 32;
  FontCharMetrics metrics;
  // One metrics object serves all three passes with the same text at 72, 32 and again 72 points.
  // If sizes were not told apart, the Bible pass would get the hymn's widths; the third pass
  // checks that the first values are still right after the second.
  for (int32_t kind : {kWorshipHymn, kWorshipBible, kWorshipHymn}) {
    WorshipDef item;
    ResetWorshipItem(&item, 0, 0, kind);
    item.content = "Amazing grace  how sweet the sound";
    LayoutWorshipItem(&item, s, {1920, 1.0f, 1.0f}, metrics);
    SCOPED_TRACE(kind);
    expectFontMetrics(item);
  }
}

TEST_F(WorshipLayoutFont, HangulReadingWrapsWithTheFontsWidths) {
  WorshipSettings s = settings();
  ASSERT_TRUE(setFaceName(s.fonts[kSharedWorshipStyle], test::kTestHangul));
  s.fonts[kSharedWorshipStyle].pointSize = 72;
  WorshipDef item;
  ResetWorshipItem(&item, 0, 0, kWorshipReading);
  // Trimming removes the blank after the last repeat, so exactly two blanks separate the parts.
  // The congregation's short line does not wrap, which is why its marker must be the item's last
  // line.
  item.content = QString("사회 : ") + QString("하나님이 세상을 이처럼 사랑하사 ").repeated(4).trimmed() + "  회중 : 아멘";
  FontCharMetrics metrics;
  const WorshipOutput output{1920, 1.0f, 1.0f};
  LayoutWorshipItem(&item, s, output, metrics);

  ASSERT_GT(item.lineCount, 2);
  expectConsistentLines(item);
  EXPECT_EQ(item.markers[0], 0);
  EXPECT_EQ(item.markers[1], item.lineCount - 1);
  EXPECT_EQ(values(item), (std::vector<int32_t>{kRoleLeader, kRoleCongregation}));
  expectFontMetrics(item);
  // 0.67 * 1920 is 1286.4, cut down to 1286 pixels.
  EXPECT_LT(widestLine(item), static_cast<int>(0.67 * output.width));
}

// A Chinese passage and a Chinese hymn line, wider than their wraps allow, break between
// characters into lines that fit, never putting closing punctuation at a line's start; the
// hymn's page then keeps its size on the output instead of being made smaller.
TEST_F(WorshipLayoutFont, ChineseBreaksBetweenCharactersIntoLinesThatFit) {
  const WorshipOutput output{1920, 1.0f, 1.0f};
  const QString passage = u"起初，神创造天地。地是空虚混沌，渊面黑暗；神的灵运行在水面上。神说：要有光，就有了光。"_qs;
  const QString hymn = u"1 奇异恩典，何等甘甜，我罪已得赦免；前我失丧，今被寻回，瞎眼今得看见。"_qs;
  // Each case carries the limit of its own wrap: two thirds of the output for the passage, the
  // safe width for the hymn. Only the hymn has a section marker.
  const struct {
    int32_t kind;
    QString content;
    double maxWidth;
    std::vector<int32_t> markers;
  } cases[] = {
      {kWorshipBible, passage, double(static_cast<int>(0.67 * output.width)), {}},
      {kWorshipHymn, hymn, worshipSafeWidth(output.width), {0}},  // one section
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    WorshipSettings s = settings();
    ASSERT_TRUE(setFaceName(s.fonts[kSharedWorshipStyle], test::kTestCff));
    s.fonts[kSharedWorshipStyle].pointSize = 72;
    WorshipDef item;
    ResetWorshipItem(&item, 0, 0, c.kind);
    item.content = c.content;
    FontCharMetrics metrics;
    LayoutWorshipItem(&item, s, output, metrics);

    ASSERT_GT(item.lineCount, 1);
    expectConsistentLines(item);
    expectFontMetrics(item);
    EXPECT_LE(widestLine(item), c.maxWidth);
    QString joined;
    for (int l = 0; l < item.lineCount; ++l) {
      const QString line = lineText(item, l);
      // front() needs a line with at least one character, which holds because the contents have no
      // double blanks or line breaks that would leave an empty line.
      EXPECT_FALSE(QStringLiteral("，。；：").contains(line.front())) << line.toStdString();
      joined += line;
    }
    // Breaking between characters adds line ends and must lose nothing, so the lines put together
    // give back the content.
    EXPECT_EQ(joined, c.content);
    EXPECT_EQ(markers(item), c.markers);

    // Placing works on the page through a pointer and can change its characters, so it gets a copy
    // and the item stays as laid out.
    std::vector<stCharAttr> page = item.characters;
    std::vector<QPointF> placed;
    placeWorshipPage(&page, &placed, s.play.styles[kSharedWorshipStyle], {output.width, 1080}, 1.0f, 1.0f);
    for (const stCharAttr& ch : page) EXPECT_EQ(int32_t{ch.font.desc.pointSize}, 72);
  }
}

}  // namespace
}  // namespace orvella
