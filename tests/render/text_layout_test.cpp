/*
 * Checks how characters are measured, placed on lines, wrapped to a width and given margins for
 * their effects. Most layout tests use characters with metrics written by hand, so the expected
 * coordinates can be worked out without a font; the MeasuredText tests take their metrics from the
 * pinned test fonts. Data runs from GetCharMetrics, which fills a character's box, through
 * LayoutTextLines, which turns boxes into positions, to FindLineBreaks, which reads those
 * positions and puts line ends into the characters. Breaking does not update the positions, so a
 * wrapped text has to be laid out again before its positions are used.
 */
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

// The five metrics of a character as a plain value, so that one comparison covers them all and a
// failed check prints them. The origin is the distance from the pen to the ink's left side and
// from the baseline up to its top.
struct Box {
  int32_t width, height, originX, originY, advance;
  bool operator==(const Box&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << b.width << ", " << b.height << ", " << b.originX << ", " << b.originY << ", "
              << b.advance << "}";
  }
};

// The stored metrics, copied: the record is packed, and comparisons bind references.
Box metricsOf(const stCharAttr& ch) { return {ch.boxWidth, ch.boxHeight, ch.originX, ch.originY, ch.advance}; }

// A character with its metrics given, so that layout is tested without any font.
stCharAttr glyphChar(int32_t code, int32_t pointSize, Box box) {
  stCharAttr ch = blankCharAttr();
  ch.code = code;
  // The point size matters even with the box given: the layout takes a line's ascent and descent
  // from the size table, not from the boxes.
  ch.font.desc.pointSize = pointSize;
  ch.boxWidth = box.width;
  ch.boxHeight = box.height;
  ch.originX = box.originX;
  ch.originY = box.originY;
  ch.advance = box.advance;
  return ch;
}

// The character comes back unmeasured; its box is filled in only when the test calls
// GetCharMetrics.
stCharAttr fontChar(int32_t code, const QString& face, int32_t pointSize) {
  stCharAttr ch = blankCharAttr();
  ch.code = code;
  EXPECT_TRUE(setFaceName(ch.font.desc, face));
  ch.font.desc.pointSize = pointSize;
  return ch;
}

stTextParams params(std::initializer_list<std::pair<int, int32_t>> set) {
  stTextParams p;
  // The settings are cleared first, so each one that the list does not name is 0, which means no
  // effect.
  zeroFill(p);
  for (const auto& [k, v] : set) p.settings[k] = v;
  return p;
}

// The tolerance absorbs the rounding of products with the float 1.3333f, which the layout holds as
// fractions of a pixel.
void expectPoint(const QPointF& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x(), x, 1e-3) << what;
  EXPECT_NEAR(p.y(), y, 1e-3) << what;
}

// The slant is about a tenth of the shear in 16.16 fixed point: 2 gives 0.2 x 65536 = 13107. The
// exact values are pinned: 5 and 10 end one below 32768 and 65536, while -5 gives exactly -32768.
TEST(TextLayout, ShearMatrixIsTheSlantInFixedPoint) {
  const struct {
    int shear;
    int32_t eM21;
  } cases[] = {{0, 0}, {2, 13107}, {5, 32767}, {10, 65535}, {-2, -13107}, {-5, -32768}};
  for (const auto& c : cases) {
    GlyphMatrix m;
    // A value left over from before shows that the function writes this field even for a shear of
    // 0.
    m.eM21 = 12345;
    MakeShearMatrix(&m, c.shear);
    EXPECT_EQ(m.eM11, 65536) << c.shear;
    EXPECT_EQ(m.eM12, 0) << c.shear;
    EXPECT_EQ(m.eM21, c.eM21) << c.shear;
    EXPECT_EQ(m.eM22, 65536) << c.shear;
  }
  EXPECT_EQ(ToFixed16(-0.5), -32768);
  // A value too large for 32 bits stops at the largest integer instead of wrapping round.
  EXPECT_EQ(ToFixed16(1e12), std::numeric_limits<int32_t>::max());
}

// The table is indexed by point size from 0 to 999 and holds pixels: size 72, which is 96 pixels
// high, has ascent 82 and descent 14.
TEST(TextLayout, FontSizeTableKeepsTheMeasuredRowsAndClampsSizes) {
  const struct {
    int size;
    uint16_t ascent, descent;
  } rows[] = {{0, 0, 0},       {1, 2, 0},       {10, 11, 2},     {12, 13, 2},     {24, 27, 5},
              {36, 40, 7},     {48, 54, 9},     {72, 82, 14},    {100, 114, 20},  {144, 164, 28},
              {200, 228, 39},  {500, 572, 99},  {999, 1143, 198}};
  for (const auto& r : rows) {
    EXPECT_EQ(g_FontSizeMetrics[r.size].ascent, r.ascent) << r.size;
    EXPECT_EQ(g_FontSizeMetrics[r.size].descent, r.descent) << r.size;
  }
  // Neither column may shrink as the size grows, or a larger font could get a lower line than a
  // smaller one.
  for (int size = 1; size < 1000; ++size) {
    EXPECT_GE(g_FontSizeMetrics[size].ascent, g_FontSizeMetrics[size - 1].ascent) << size;
    EXPECT_GE(g_FontSizeMetrics[size].descent, g_FontSizeMetrics[size - 1].descent) << size;
  }
  // Sizes from damaged records never index past the table.
  EXPECT_EQ(fontSizeMetric(1500).ascent, 1143);
  EXPECT_EQ(fontSizeMetric(std::numeric_limits<int32_t>::max()).descent, 198);
  // A negative size takes row 0, so its ascent is 0.
  EXPECT_EQ(fontSizeMetric(-4).ascent, 0);
}

// The y passed in is the first line's baseline. The glyph lands at 10 + 5 = 15 and 100 - 70 = 30,
// and the caret at 10 + 50 = 60 with the glyph's y. The extra position for the caret makes two
// entries for one character.
TEST(TextLayout, OneLineOfOneCharacterSitsOnTheTop) {
  const std::vector<stCharAttr> chars = {glyphChar('A', 72, {40, 70, 5, 70, 50})};
  std::vector<QPointF> pos;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&pos, &lines, 10, 100, &bounds, chars, 1, 1);
  ASSERT_EQ(pos.size(), 2u);
  expectPoint(pos[0], 15, 100 - 70, "glyph: its ink top 70 above the baseline at the top");
  expectPoint(pos[1], 60, 30, "caret after the pen's advance");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, 0);
  EXPECT_EQ(lines[0].last, 0);
  // The line box reaches the table's ascent 82 above the baseline and 1.3333 x 72 in all.
  EXPECT_NEAR(lines[0].height, 72 * 1.3333f, 1e-3);
  // The top is 100 - 82 = 18 and the bottom 18 + 95.9976, rounded to 114. The right side is where
  // the ink ends, 15 + 40 = 55, not the caret's 60.
  EXPECT_EQ(bounds, (RectI{10, 18, 55, 114}));
}

// The pen goes from 0 to 9 after A and to 29 after B: 18 for the advance and 2 for the spacing,
// half of 4 at 50 percent. B's ink starts at 9 - 2 = 7, left of its pen.
TEST(TextLayout, MixedSizesSpacingAndLeadingOverTwoLines) {
  stCharAttr b = glyphChar('B', 20, {16, 20, -2, 22, 18});
  b.font.letterSpacing = 4;
  b.font.widthPercent = 50;
  stCharAttr cr = glyphChar('\r', 10, {0, 13, 0, 11, 0});
  cr.font.leading = 3;
  const std::vector<stCharAttr> chars = {glyphChar('A', 10, {8, 10, 1, 10, 9}), b, cr,
                                         glyphChar('C', 10, {8, 12, 0, 10, 9})};
  std::vector<QPointF> pos;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&pos, &lines, 0, 50, &bounds, chars, 1, 1);

  // Line 1 takes the ascent 23 and descent 4 of its largest size (20), plus the leading 3 of its
  // last character; letter spacing counts at the character's width percentage.
  expectPoint(pos[0], 1, 40, "A");
  expectPoint(pos[1], 7, 28, "B");
  expectPoint(pos[2], 29, 39, "line end");
  const float v = 50 + (20 * 1.3333f - 23) + 7;
  expectPoint(pos[3], 0, v + 11 - 10, "C on the second baseline");
  expectPoint(pos[4], 9, v + 1, "caret");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].height, v - 27, 1e-3);
  EXPECT_EQ(lines[0].last, 2);
  EXPECT_EQ(lines[1].first, 3);
  // The last line is the bare 1.3333 x 10; the descent is added only to a line that has another
  // one after it.
  EXPECT_NEAR(lines[1].height, 10 * 1.3333f, 1e-3);
  // The right side is the end of B's ink, 7 + 16 = 23, although the pen got to 29. The bottom is
  // 60.67 + 13.33 = 74.
  EXPECT_EQ(bounds, (RectI{0, 27, 23, 74}));

  // At twice the width, advances and spacing double; heights do not change.
  LayoutTextLines(&pos, &lines, 0, 50, &bounds, chars, 2, 1);
  expectPoint(pos[1], 2 * 9 - 4, 28, "B at sx 2");
  expectPoint(pos[2], 2 * (9 + 18 + 2), 39, "line end at sx 2");
}

// The caret after a final line end goes to the next line's left edge, at that line's top. No
// TextLine is added for it, so code that looks up the caret's line must allow for one past the
// last.
TEST(TextLayout, ATextEndingInALineEndPutsTheCaretOnTheNextLine) {
  const Box a{40, 70, -5, 70, 50};
  const Box ret{0, 96, 0, 82, 0};
  std::vector<QPointF> pos;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&pos, &lines, 10, 100, &bounds,
                  std::vector{glyphChar('A', 72, a), glyphChar('\r', 72, ret)}, 1, 1);
  expectPoint(pos[2], 10, 100 + (72 * 1.3333f - 82) + 14, "caret below a single line");
  // Ink left of the pen widens the bounds to the left, truncated.
  EXPECT_EQ(bounds, (RectI{5, 18, 45, 114}));

  const Box small{8, 10, 1, 10, 9};
  const Box smallRet{0, 13, 0, 11, 0};
  LayoutTextLines(&pos, &lines, 0, 0, &bounds,
                  std::vector{glyphChar('A', 10, small), glyphChar('\r', 10, smallRet),
                              glyphChar('B', 10, small), glyphChar('\r', 10, smallRet)},
                  1, 1);
  const float v = 10 * 1.3333f - 11 + 2;
  expectPoint(pos[2], 1, v + 11 - 10, "B");
  // One more line of 13.333 + 2 further down. The count below stays at 2 because the line under
  // the last line end holds no character.
  expectPoint(pos[4], 0, v + 10 * 1.3333f + 2, "caret below a later line");
  EXPECT_EQ(lines.size(), 2u);
}

// With no characters the call returns without touching its outputs, so the old position, line and
// bounds are still there. A caller that reuses its vectors must not take them for the result of an
// empty text.
TEST(TextLayout, EmptyAndLineEndOnlyTexts) {
  std::vector<QPointF> pos = {QPointF(1, 2)};
  std::vector<TextLine> lines = {{5, 6, 7}};
  RectI bounds{1, 2, 3, 4};
  LayoutTextLines(&pos, &lines, 0, 0, &bounds, {}, 1, 1);
  EXPECT_EQ(pos.size(), 1u);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(bounds, (RectI{1, 2, 3, 4}));

  // A text of one line end is an empty rectangle at the left edge, not one turned inside out.
  LayoutTextLines(&pos, &lines, 100, 100, &bounds, std::vector{glyphChar('\r', 72, {0, 96, 0, 82, 0})},
                  1, 1);
  EXPECT_EQ(bounds.l, 100);
  EXPECT_EQ(bounds.r, 100);
  EXPECT_GT(bounds.height(), 0);
}

// Signed overflow is undefined in C++, so extreme stored values must not reach plain integer sums.
// No coordinates are checked, just that the structure holds: one line end gives two lines, and
// three characters give three positions and a caret.
TEST(TextLayout, MetricsFromADamagedFileLayOutWithoutOverflow) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  stCharAttr a = glyphChar('A', kMax, {kMax, kMax, kMin, kMin, kMax});
  a.font.letterSpacing = kMax;
  a.font.widthPercent = kMax;
  stCharAttr ret = glyphChar('\r', kMin, {kMin, kMin, kMax, kMax, kMin});
  ret.font.leading = kMax;
  std::vector<QPointF> pos;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&pos, &lines, 0, 0, &bounds, std::vector{a, ret, a}, 1, 1);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(pos.size(), 4u);
}

// Characters 10 pixels apart, laid out by hand: each is its index x 10.
struct Wrap {
  // The positions have one entry more than chars, for the caret, as after a real layout.
  std::vector<stCharAttr> chars;
  std::vector<QPointF> positions;
};

Wrap wrapText(const QString& text) {
  Wrap w;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The bar stands for a line end, so that test texts stay readable on one line. The positions
    // run on across it and do not return to 0 for the next paragraph.
    stCharAttr ch = glyphChar(text[i] == u'|' ? u'\r' : text[i].unicode(), 12, {8, 10, 0, 10, 10});
    // The face name is there so that a test can see whether a line end made by wrapping keeps the
    // font.
    setFaceName(ch.font.desc, u"Kept Face");
    w.chars.push_back(ch);
    w.positions.emplace_back(10.0 * double(i), 0);
  }
  // The caret's x closes the last word; without it the width of a final word could not be
  // measured.
  w.positions.emplace_back(10.0 * double(text.size()), 0);
  return w;
}

// The text as UTF-8, each line end as '|'.
std::string textOf(const std::vector<stCharAttr>& chars) {
  QString s;
  for (const stCharAttr& ch : chars) s += ch.code == '\r' ? QChar(u'|') : QChar(char16_t(ch.code));
  return s.toStdString();
}

// A break turns a space into a line end, so the length stays the same. "aa bb cc dd" at 45: bb
// ends at 50, which is too far, so the space at 20 becomes the break. The next line starts at 30
// and cc ends at 80, 50 away, so the space at 50 breaks too, and likewise the one at 80. At 60 the
// first line holds 50, and one break is enough.
TEST(TextLayout, LineBreaksWrapEveryLineAtSpaces) {
  const struct {
    const char* text;
    int maxWidth;
    const char* wrapped;
  } cases[] = {
      {"aa bb", 100, "aa bb"},
      // A first word wider than the width breaks after that word.
      {"aaaaa bb cc", 30, "aaaaa|bb|cc"},
      // Every line is measured from its own start, so each one gets wrapped.
      {"aa bb cc dd", 45, "aa|bb|cc|dd"},
      {"aa bb cc dd", 60, "aa bb|cc dd"},
      // Paragraphs wrap on their own; the line end is a candidate of its paragraph.
      {"aaaa bb|cc dd", 55, "aaaa|bb|cc dd"},
      // The last words of a text without a final line end are measured to the caret.
      {"aaaa bbbb", 60, "aaaa|bbbb"},
      {"aaaa bbbb", 100, "aaaa bbbb"},
  };
  for (const auto& c : cases) {
    Wrap w = wrapText(c.text);
    FindLineBreaks(w.positions, &w.chars, c.maxWidth);
    EXPECT_EQ(textOf(w.chars), c.wrapped) << c.text << " at " << c.maxWidth;
  }

  // A break is a measured line end with its font kept.
  Wrap w = wrapText("aaaaa bb");
  FindLineBreaks(w.positions, &w.chars, 30);
  // Index 5 was the space after the five letters; the line end has taken its place.
  const stCharAttr& br = w.chars[5];
  EXPECT_EQ(int32_t{br.code}, '\r');
  EXPECT_EQ(metricsOf(br), (Box{0, 16, 0, 13, 0}));  // 12 pt: 16 pixels, ascent 13
  EXPECT_EQ(faceName(br.font.desc), "Kept Face");
  EXPECT_EQ(int32_t{br.font.desc.pointSize}, 12);

  // Positions that do not cover the text change nothing.
  Wrap shortPositions = wrapText("aaaaa bb");
  // Three positions for eight characters cannot measure the words, so the text stays whole instead
  // of being read past the end of the positions.
  shortPositions.positions.resize(3);
  FindLineBreaks(shortPositions.positions, &shortPositions.chars, 30);
  EXPECT_EQ(textOf(shortPositions.chars), "aaaaa bb");
}

// A run of characters that no space splits and no line holds breaks between characters where
// line breaking allows it; 4 characters fit in 45 pixels.
TEST(TextLayout, RunsTooWideForALineBreakBetweenCharacters) {
  // These breaks are inserted between characters and make the text longer, unlike those at spaces.
  // Four characters take 40 of the 45 pixels. Before a full stop the break moves back one
  // character, so 創。 stays together, and an opening bracket moves on to the next line. "extra-" is
  // 60 wide and still whole, because nothing before the hyphen allows a break.
  const struct {
    const char* name;
    const char* text;
    const char* wrapped;
  } cases[] = {
      {"Chinese", "起初神創造天地", "起初神創|造天地"},
      {"closing punctuation stays with the character before it", "起初神創。造天地", "起初神|創。造天|地"},
      {"opening punctuation goes with the character after it", "起初神「創造」天地", "起初神|「創造」|天地"},
      {"each paragraph on its own", "起初神創造天地|地是空虛", "起初神創|造天地|地是空虛"},
      {"a short word before the run shares its line", "1 起初神創造天地", "1 起初|神創造天|地"},
      {"Korean words that fit keep their spaces", "가나 다라 마바", "가나|다라|마바"},
      // Rather than running off the page.
      {"a Korean word wider than the line", "가나다라마바사", "가나다라|마바사"},
      {"an English word breaks only after a hyphen", "extra-long", "extra-|long"},
  };
  for (const auto& c : cases) {
    Wrap w = wrapText(c.text);
    FindLineBreaks(w.positions, &w.chars, 45);
    EXPECT_EQ(textOf(w.chars), c.wrapped) << c.name;
  }

  // The inserted line end is measured in the font of the character it follows.
  Wrap w = wrapText("起初神創造");
  // The fourth character, the last one that fits, gets another size than its neighbours, so the
  // line end's height tells whose font it took.
  w.chars[3].font.desc.pointSize = 24;
  FindLineBreaks(w.positions, &w.chars, 45);
  // Five characters and one inserted line end; it stands at index 4, right after the larger
  // character.
  ASSERT_EQ(w.chars.size(), 6u);
  const stCharAttr& br = w.chars[4];
  EXPECT_EQ(int32_t{br.code}, '\r');
  EXPECT_EQ(metricsOf(br), (Box{0, 32, 0, 27, 0}));  // 24 pt: 32 pixels, ascent 27
  EXPECT_EQ(faceName(br.font.desc), "Kept Face");
}

TEST(TextLayout, EffectMargins) {
  using P = stTextParams;
  // The first eight values are lengths in pixels; the rectangles are left, top, right and bottom
  // on the page.
  struct Margins {
    int32_t dx, dy, edge, outline, border, edgeSoftness, borderSoftness, shadowSoftness;
    RectI shadow, body, inner, all;
  };
  // The glyph is 30 by 40 at 10, 20 throughout. An edge or outline setting is worth 1.5 pixels a
  // step, rounded, so 1 gives 2 and 2 gives 3; a softness step is worth 3. In the last case the
  // border 2 and the shadow softness 3 widen the shadow by 5, and the offset 2 moves it down: 20 -
  // 5 + 2 = 17 at the top and 60 + 5 + 2 = 67 at the bottom.
  const struct {
    const char* name;
    stTextParams params;
    float sx, sy;
    Margins expect;
  } cases[] = {
      {"no effects: the union is the glyph", params({}), 1, 1,
       {0, 0, 0, 0, 0, 0, 0, 0, {10, 20, 40, 60}, {10, 20, 40, 60}, {10, 20, 40, 60}, {10, 20, 40, 60}}},
      {"edge 2 is 3 pixels wide", params({{P::kEdgeSize, 2}}), 1, 1,
       {0, 0, 3, 0, 3, 0, 0, 0, {7, 17, 43, 63}, {7, 17, 43, 63}, {7, 17, 43, 63}, {7, 17, 43, 63}}},
      {"edge and softness at twice the size", params({{P::kEdgeSize, 2}, {P::kEdgeSoftness, 1}}), 2, 2,
       {0, 0, 6, 0, 6, 6, 6, 0, {4, 14, 46, 66}, {-2, 8, 52, 72}, {-2, 8, 52, 72}, {-2, 8, 52, 72}}},
      {"a shadow offset of 1 at 0.4 stays 1", params({{P::kShadowOffsetX, 1}, {P::kShadowOffsetY, -1}}),
       0.4f, 0.4f,
       {1, -1, 0, 0, 0, 0, 0, 0, {11, 19, 41, 59}, {10, 20, 40, 60}, {10, 20, 40, 60}, {10, 19, 41, 60}}},
      {"an extruded shadow has no softness",
       params({{P::kEdgeSize, 1}, {P::kEdgeSoftness, 4}, {P::kShadowType, 1}, {P::kShadowOffsetX, 3},
               {P::kShadowSoftness, 4}}),
       1, 1,
       {3, 0, 2, 0, 2, 0, 0, 0, {11, 18, 45, 62}, {8, 18, 42, 62}, {8, 18, 42, 62}, {8, 18, 45, 62}}},
      {"an extruded shadow without x offset keeps them",
       params({{P::kOutlineSize, 1}, {P::kEdgeSoftness, 1}, {P::kShadowType, 1}, {P::kShadowOffsetY, 2},
               {P::kShadowSoftness, 1}}),
       1, 1,
       {0, 2, 0, 2, 2, 0, 3, 3, {5, 17, 45, 67}, {5, 15, 45, 65}, {7, 17, 43, 63}, {5, 15, 45, 67}}},
  };
  for (const auto& c : cases) {
    stEffectBox b;
    // The false keeps the rectangles in page coordinates; the next test passes true and gets them
    // relative to the image.
    GetEffectMargins(10, 20, 30, 40, &c.params, c.sx, c.sy, false, &b);
    const Margins got{b.shadowDx,       b.shadowDy,       b.edgeWidth,  b.outlineWidth,
                      b.borderWidth,    b.edgeSoftness,   b.borderSoftness, b.shadowSoftness,
                      b.shadowRect,     b.bodyRect,       b.innerRect,  b.unionRect};
    const Margins& e = c.expect;
    EXPECT_EQ(std::tie(got.dx, got.dy, got.edge, got.outline, got.border),
              std::tie(e.dx, e.dy, e.edge, e.outline, e.border)) << c.name;
    EXPECT_EQ(std::tie(got.edgeSoftness, got.borderSoftness, got.shadowSoftness),
              std::tie(e.edgeSoftness, e.borderSoftness, e.shadowSoftness)) << c.name;
    EXPECT_EQ(got.shadow, e.shadow) << c.name;
    EXPECT_EQ(got.body, e.body) << c.name;
    EXPECT_EQ(got.inner, e.inner) << c.name;
    EXPECT_EQ(got.all, e.all) << c.name;
    // The effects grow around the glyph and never move its own rectangle.
    EXPECT_EQ(b.glyphRect, (RectI{10, 20, 40, 60})) << c.name;
    EXPECT_EQ(b.width, b.unionRect.width()) << c.name;
    EXPECT_EQ(b.height, b.unionRect.height()) << c.name;
  }
}

TEST(TextLayout, EffectMarginsRelativeToTheImage) {
  using P = stTextParams;
  const stTextParams p = params({{P::kEdgeSize, 2}, {P::kOutlineSize, 1}, {P::kEdgeSoftness, 2},
                                 {P::kShadowOffsetX, 5}, {P::kShadowOffsetY, 3}, {P::kShadowSoftness, 4}});
  stEffectBox b;
  // The border is 3 + 2 = 5. With softness 6 the body reaches 11 past the glyph, from 89 to 131.
  // The shadow reaches 5 + 12 = 17 past it and moves by 5 and 3, so it runs from 88 to 142 and
  // from 36 to 100. It encloses the body, so it is the union, 54 by 64, and its corner 88, 36 is
  // taken off every shifted rectangle.
  GetEffectMargins(100, 50, 20, 30, &p, 1, 1, true, &b);
  EXPECT_EQ(b.edgeWidth, 3);
  EXPECT_EQ(b.outlineWidth, 2);
  EXPECT_EQ(b.edgeSoftness, 0);  // the outline takes the softness
  EXPECT_EQ(b.borderSoftness, 6);
  EXPECT_EQ(b.shadowSoftness, 12);
  EXPECT_EQ(b.shadowWidth, 54);
  EXPECT_EQ(b.shadowHeight, 64);
  EXPECT_EQ(b.bodyWidth, 42);
  EXPECT_EQ(b.bodyHeight, 52);
  // Shifted so that the union starts at 0, 0; the union's place stays in unionX and unionY.
  EXPECT_EQ(b.shadowRect, (RectI{0, 0, 54, 64}));
  EXPECT_EQ(b.bodyRect, (RectI{1, 3, 43, 55}));
  EXPECT_EQ(b.glyphRect, (RectI{12, 14, 32, 44}));
  EXPECT_EQ(b.unionRect, (RectI{0, 0, 54, 64}));
  // The inner rectangle is the body without the outline's 2 pixels on each side.
  EXPECT_EQ(b.innerRect, (RectI{3, 5, 41, 53}));
  // This one keeps the page coordinates, for callers that need the body's place after the shift.
  EXPECT_EQ(b.unshiftedBodyRect, (RectI{89, 39, 131, 91}));
  EXPECT_EQ(b.originX, 88);
  EXPECT_EQ(b.originY, 36);
  EXPECT_EQ(b.unionX, 88);
  EXPECT_EQ(b.unionY, 36);
  EXPECT_EQ(b.unionWidth, 54);
  EXPECT_EQ(b.unionHeight, 64);
  EXPECT_EQ(b.width, 54);
  EXPECT_EQ(b.height, 64);
  EXPECT_EQ(b.shadowLeft, 0);
  EXPECT_EQ(b.bodyLeft, 1);
  EXPECT_EQ(b.bodyTop, 3);

  // Settings from a damaged file cannot overflow the margins.
  stTextParams wild;
  for (int32_t& s : wild.settings) s = std::numeric_limits<int32_t>::max();
  GetEffectMargins(std::numeric_limits<int32_t>::max() - 10, 0, 100, 100, &wild, 50, 50, true, &b);
  // The edge setting is limited before it is scaled: the largest integer comes out as 1001 pixels
  // for each unit of scale, here 50050.
  EXPECT_EQ(b.edgeWidth, 50 * 1001);
  // The left side starts 10 below the largest integer, so adding 100 and the margins in plain
  // 32-bit sums would wrap and could turn the width negative.
  EXPECT_GE(b.width, 0);
}

// The turn is about the middle: 100 by 50 around (50, 25) becomes 50 by 100, so it spans 25 to 75
// and -25 to 75. Whole turns in either direction count as none and add no rounding.
TEST(TextLayout, ObjectBoundsWithEffectsScaleAndRotation) {
  const stTextParams none = params({});
  RectI r;
  GetObjectBounds(&r, &none, 0, 0, 100, 50, 0);
  EXPECT_EQ(r, (RectI{0, 0, 100, 50}));
  GetObjectBounds(&r, &none, 0, 0, 100, 50, 360);
  EXPECT_EQ(r, (RectI{0, 0, 100, 50}));
  GetObjectBounds(&r, &none, 0, 0, 100, 50, 90);
  EXPECT_EQ(r, (RectI{25, -25, 75, 75}));

  const stTextParams edge = params({{stTextParams::kEdgeSize, 2}});
  GetObjectBounds(&r, &edge, 0, 0, 100, 50, -720);
  EXPECT_EQ(r, (RectI{-3, -3, 103, 53}));
  GetObjectBounds(&r, &edge, 0, 0, 100, 50, 0, 2.0f, 2.0f);
  // The scale applies to the edge, 3 x 2 = 6 on each side, while the object's own 100 by 50 is
  // taken as already scaled.
  EXPECT_EQ(r, (RectI{-6, -6, 106, 56}));
}

TEST(TextLayout, SharedCharsPointAtTheFirstEqualCharacter) {
  // Code and colour are all that differ here, so equality rests on those two.
  const auto ch = [](int32_t code, uint32_t color) {
    stCharAttr c = glyphChar(code, 12, {});
    c.color = color;
    return c;
  };
  const std::vector<stCharAttr> chars = {ch('A', 0xffff0000), ch('B', 0xffff0000), ch('A', 0xffff0000),
                                         ch('A', 0xff0000ff), ch(' ', 0), ch(' ', 0),
                                         ch('A', 0xffff0000), ch('\r', 0), ch('\r', 0), ch(0, 0), ch(0, 0),
                                         ch('A', 0xff0000ff)};
  // The old entries and the wrong length show that the function replaces the list instead of
  // adding to it.
  std::vector<int32_t> shared = {9, 9};
  FindSharedChars(chars, &shared);
  // Entries are 1-based and name the first equal character, not the nearest: index 6 gives 1, not
  // 3. The blue A at 11 points to index 3, so it gives 4. Spaces, line ends and code 0 stay 0 even
  // when they repeat, as they have no image to share.
  EXPECT_EQ(shared, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 4}));
}

// The expected pixel values hold for the pinned fonts alone, so pinning comes before each
// measurement.
class MeasuredText : public ::testing::Test {
 protected:
  void SetUp() override { test::pinTestFonts(); }
};

TEST_F(MeasuredText, SpacesAndLineEndsTakeTheLineBox) {
  // The size is in points and becomes pixels at 4/3: 72 points are 96 pixels, which is the height
  // of the space's box.
  stCharAttr space = fontChar(' ', test::kTestSans, 72);
  GetCharMetrics(&space, true);
  GlyphFontSpec font;
  font.faceName = test::kTestSans;
  font.pixelSize = 96;
  GlyphMetrics glyph;
  ASSERT_EQ(measureGlyph(font, ' ', {}, &glyph), GlyphResult::Ok);
  // A space has no ink, so its box is as wide as its advance and as high as the line, with the
  // ascent from the size table. The advance is measured separately above, so the check does not
  // depend on GetCharMetrics.
  EXPECT_EQ(metricsOf(space), (Box{glyph.advance, 96, 0, 82, glyph.advance}));

  stCharAttr ret = fontChar('\r', test::kTestSans, 72);
  // A line end must take no width, so an advance left from an earlier character has to be cleared.
  ret.advance = 5;
  GetCharMetrics(&ret, true);
  EXPECT_EQ(metricsOf(ret), (Box{0, 96, 0, 82, 0}));

  // A size past the table still measures, with the last row's ascent.
  stCharAttr huge = fontChar('\r', test::kTestSans, 1500);
  GetCharMetrics(&huge, false);
  EXPECT_EQ(metricsOf(huge), (Box{0, 2000, 0, 1143, 0}));
}

// With false, GetCharMetrics measures the upright glyph at its normal width, whatever the
// character's style says.
TEST_F(MeasuredText, WidthAndShearApplyOnlyWhenAsked) {
  stCharAttr plain = fontChar('I', test::kTestSans, 72);
  GetCharMetrics(&plain, true);
  const Box upright = metricsOf(plain);
  EXPECT_EQ(upright, (Box{10, 70, 9, 70, 28}));  // DejaVu Sans "I" at 96 pixels

  stCharAttr styled = fontChar('I', test::kTestSans, 72);
  styled.font.widthPercent = 200;
  styled.font.shear = 10;
  // Copied before the shear is cleared below, so this character still carries both styles.
  stCharAttr ignored = styled;
  GetCharMetrics(&ignored, false);
  EXPECT_EQ(metricsOf(ignored), upright);

  styled.font.shear = 0;
  GetCharMetrics(&styled, true);
  const Box wide = metricsOf(styled);
  // The font is measured again at the new width, and rounding may move a value by a pixel from the
  // exact double.
  EXPECT_NEAR(wide.advance, 2 * upright.advance, 1);
  EXPECT_NEAR(wide.width, 2 * upright.width, 1);
  EXPECT_NEAR(wide.originX, 2 * upright.originX, 1);
  EXPECT_EQ(wide.height, upright.height);

  // A 45-degree slant leans the top right by the glyph's height; the foot stays.
  stCharAttr slanted = fontChar('I', test::kTestSans, 72);
  slanted.font.shear = 10;
  GetCharMetrics(&slanted, true);
  const Box leaning = metricsOf(slanted);
  // Shear 10 moves each row sideways by as much as it lies above the baseline, so a bar 10 wide
  // and 70 high gets about 80 wide.
  EXPECT_NEAR(leaning.width, upright.width + upright.height, 1);
  EXPECT_EQ(leaning.originX, upright.originX);
  EXPECT_EQ(leaning.advance, upright.advance);
}

// Scaling by 2 in both directions must give the box of the same letter at twice the point size,
// 144 instead of 72. The output pair is width, then height.
TEST_F(MeasuredText, ScaledMetricsAndTheFontForTheGlyphPasses) {
  stCharAttr ch = fontChar('W', test::kTestSans, 72);
  ch.font.widthPercent = 100;
  int32_t one[2], twice[2], wide[2];
  GlyphFontSpec font;
  GetScaledCharMetrics(&ch, 1, 1, one, &font);
  EXPECT_EQ(font.faceName, test::kTestSans);
  EXPECT_EQ(font.pixelSize, 96);
  EXPECT_EQ(font.width, 49);  // DejaVu Sans' average width at 96 pixels
  // The font is optional; a caller that needs just the size passes null.
  GetScaledCharMetrics(&ch, 2, 2, twice, nullptr);
  stCharAttr big = fontChar('W', test::kTestSans, 144);
  GetCharMetrics(&big, true);
  EXPECT_EQ(twice[0], metricsOf(big).width);
  EXPECT_EQ(twice[1], metricsOf(big).height);

  // Wider than high: the width grows by sx + 1 - sy.
  GetScaledCharMetrics(&ch, 2, 1, wide, &font);
  EXPECT_EQ(font.pixelSize, 96);
  // With sx 2 and sy 1 the factor is 2 + 1 - 1 = 2, so the average width 49 becomes 98 while the
  // pixel height stays at 96.
  EXPECT_EQ(font.width, 98);
  EXPECT_NEAR(wide[0], 2 * one[0], 1);
  EXPECT_EQ(wide[1], one[1]);
}

// The text in one face, measured and laid out on one line from x = 0, then wrapped to maxWidth;
// line ends come back as '|'.
std::string wrapMeasured(const QString& text, const QString& face, int32_t pointSize, int maxWidth) {
  std::vector<stCharAttr> chars;
  for (const QChar c : text) {
    stCharAttr ch = fontChar(c == u'|' ? u'\r' : c.unicode(), face, pointSize);
    // Measured without width and shear, which a plain character does not set in any case.
    GetCharMetrics(&ch, false);
    chars.push_back(ch);
  }
  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds;
  // Here the real layout starts again at x 0 after a line end, while wrapText's positions run on.
  // FindLineBreaks has to handle both, so it measures from the start of each line.
  LayoutTextLines(&positions, &lines, 0, 0, &bounds, chars, 1, 1);
  FindLineBreaks(positions, &chars, maxWidth);
  return textOf(chars);
}

// Spaced English and Korean wrap at their spaces with the fonts' own widths, and a word no space
// can split stays whole on its line.
TEST_F(MeasuredText, SpacedEnglishAndKoreanBreakAtTheirSpaces) {
  // The expected breaks follow from the glyph widths at the given size, so a new font, size or
  // width needs new texts here. Sizes are in points and widths in pixels.
  const struct {
    const char* name;
    QString face;
    int32_t pointSize;
    int maxWidth;
    const char* text;
    const char* wrapped;
  } cases[] = {
      {"English", test::kTestSans, 36, 600, "The quick brown fox jumps over the lazy dog and runs far away",
       "The quick brown fox|jumps over the lazy dog|and runs far away"},
      {"English paragraphs", test::kTestSans, 36, 500, "Amazing grace how sweet|the sound that saved a wretch like me",
       "Amazing grace how|sweet|the sound that|saved a wretch like|me"},
      {"an English word wider than the line", test::kTestSans, 36, 300,
       "So Supercalifragilisticexpialidocious it is", "So|Supercalifragilisticexpialidocious|it is"},
      {"Korean", test::kTestHangul, 48, 700, "하나님이 세상을 이처럼 사랑하사 독생자를 주셨으니",
       "하나님이 세상을 이처럼|사랑하사 독생자를|주셨으니"},
      {"Korean with punctuation", test::kTestHangul, 40, 640,
       "하나님이 이르시되, 빛이 있으라 하시니 빛이 있었고 (창세기 1장)",
       "하나님이 이르시되, 빛이|있으라 하시니 빛이 있었고|(창세기 1장)"},
      {"Korean paragraphs", test::kTestHangul, 48, 560,
       "태초에 하나님이 천지를 창조하시니라|땅이 혼돈하고 공허하며 흑암이 깊음 위에 있고",
       "태초에 하나님이|천지를 창조하시니라|땅이 혼돈하고|공허하며 흑암이|깊음 위에 있고"},
      {"Korean beside English", test::kTestHangul, 40, 520,
       "주 하나님 지으신 모든 세계 How Great Thou Art 내 마음 속에",
       "주 하나님 지으신 모든|세계 How Great|Thou Art 내 마음 속에"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrapMeasured(QString::fromUtf8(c.text), c.face, c.pointSize, c.maxWidth), c.wrapped) << c.name;
  }
}

// Three functions give a character's image box, and callers mix them, so they must agree to the
// pixel. The fractional point and the scale of 1.5 would bring out a difference in rounding.
TEST_F(MeasuredText, CharacterBoxesAgreeWithTheirLayout) {
  using P = stTextParams;
  const stTextParams p = params({{P::kEdgeSize, 3}, {P::kShadowOffsetX, 4}, {P::kShadowOffsetY, 4},
                                 {P::kShadowSoftness, 2}});
  stCharAttr ch = fontChar(0xAC00, test::kTestHangul, 48);
  stImage image{};
  GetCharImageBox(100.4f, 50.6f, &image, &ch, &p, 1.5f, 1.5f);
  int32_t rect[4];
  GetCharImageRect(rect, 100.4f, 50.6f, &ch, &p, 1.5f, 1.5f);
  // Working out the box allocates no pixels.
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(rect[0], image.x);
  EXPECT_EQ(rect[1], image.y);
  EXPECT_EQ(rect[2], image.width);
  EXPECT_EQ(rect[3], image.height);

  const QPointF at(100.4, 50.6);
  GlyphFontSpec font;
  stEffectBox box;
  GetCharLayout(&at, &ch, &p, 1.5f, 1.5f, &font, &box);
  EXPECT_EQ(box.unionX, image.x);
  EXPECT_EQ(box.unionY, image.y);
  EXPECT_EQ(box.width, image.width);
  EXPECT_EQ(box.height, image.height);
  // GetCharLayout gives rectangles relative to the image, so the union starts at 0; its place on
  // the page is in unionX and unionY.
  EXPECT_EQ(box.unionRect.l, 0);
  EXPECT_EQ(box.unionRect.t, 0);
  EXPECT_EQ(box.unshiftedBodyRect.l, 100 - box.borderWidth);  // x rounded to 100
  // 48 points are 64 pixels, and 1.5 times that is 96.
  EXPECT_EQ(font.pixelSize, 96);
  EXPECT_GT(box.glyphRect.width(), 50);  // a Hangul syllable, measured in its own font
}

}  // namespace
}  // namespace orvella
