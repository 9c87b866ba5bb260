#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "platform/font_match.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

using test::kTestCff;
using test::kTestHangul;
using test::kTestSans;

class RecordingSink : public GlyphOutlineSink {
 public:
  void begin(const GlyphMetrics& m, const GlyphMetrics& o) override {
    measured = m;
    metrics = o;
    ++begins;
  }
  void moveTo(QPointF p) override {
    ++moves;
    points.push_back(p);
  }
  void lineTo(QPointF p) override {
    ++lines;
    points.push_back(p);
  }
  void quadTo(QPointF c, QPointF e) override {
    ++quads;
    points.push_back(c);
    points.push_back(e);
  }
  void cubicTo(QPointF c1, QPointF c2, QPointF e) override {
    ++cubics;
    points.push_back(c1);
    points.push_back(c2);
    points.push_back(e);
  }
  void closeFigure() override { ++closes; }

  GlyphMetrics measured;
  GlyphMetrics metrics;  // of the outline
  int begins = 0, moves = 0, lines = 0, quads = 0, cubics = 0, closes = 0;
  std::vector<QPointF> points;
};

GlyphFontSpec fontSpec(const QString& face, int32_t px, int32_t width = 0) {
  GlyphFontSpec s;
  s.faceName = face;
  s.pixelSize = px;
  s.width = width;
  return s;
}

GlyphMetrics measure(const GlyphFontSpec& font, uint32_t code, const GlyphMatrix& m = {}) {
  GlyphMetrics metrics;
  EXPECT_EQ(measureGlyph(font, code, m, &metrics), GlyphResult::Ok) << font.faceName.toStdString();
  return metrics;
}

QStringList gLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { gLog << message; }

class Glyphs : public ::testing::Test {
 protected:
  void SetUp() override { test::pinTestFonts(); }
};

TEST_F(Glyphs, AnInstalledFamilyIsUsedAsItIs) {
  const FontFile file = matchFontFace("dejavu sans", 0, 0);
  EXPECT_TRUE(file.path.endsWith("/DejaVuSans.ttf")) << file.path.toStdString();
  EXPECT_FALSE(file.substituted);
}

TEST_F(Glyphs, AFaceThatIsNotInstalledFallsBackForItsCharsetAndIsNotedOnce) {
  gLog.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureLog);
  // A Windows Korean face with the Hangeul charset: the substitute must cover Korean.
  const QString face = QString::fromUtf8("\xea\xb5\xb4\xeb\xa6\xbc (no such font)");
  const FontFile first = matchFontFace(face, 129, 0);
  const FontFile again = matchFontFace(face, 129, 0);
  GlyphFontSpec korean = fontSpec(face, 48);
  korean.charset = 129;
  const GlyphMetrics hangul = measure(korean, 0xAC00);
  qInstallMessageHandler(previous);

  EXPECT_FALSE(first.path.isEmpty());
  EXPECT_TRUE(first.substituted);
  EXPECT_EQ(again.path, first.path);
  ASSERT_EQ(gLog.size(), 1) << gLog.join("\n").toStdString();
  EXPECT_TRUE(gLog[0].contains(face)) << gLog[0].toStdString();
  EXPECT_GT(hangul.boxWidth, 20);  // a real syllable, not the missing-glyph box of a Latin font
  EXPECT_GT(hangul.boxHeight, 20);
}

// Well-known Windows faces that are missing resolve as the kind of face and the language they
// stand for, whatever charset the record carries.
TEST_F(Glyphs, MissingWindowsFacesResolveAsTheirKindAndLanguage) {
  const struct {
    const char* face;
    const char* generic;
    uint8_t charset;
  } cases[] = {{"\xea\xb6\x81\xec\x84\x9c", "serif", 129},  // 궁서
               {"Gulim", "sans-serif", 129},
               {"SimHei", "sans-serif", 134},
               {"\xe5\xae\x8b\xe4\xbd\x93", "serif", 134}};  // 宋体
  for (const auto& c : cases) {
    const FontFile alias = matchFontFace(QString::fromUtf8(c.face), 0, 0);
    const FontFile generic = matchFontFace(QString::fromLatin1(c.generic), c.charset, 0);
    EXPECT_TRUE(alias.substituted) << c.face;
    EXPECT_EQ(alias.path, generic.path) << c.face;
    EXPECT_EQ(alias.index, generic.index) << c.face;
  }
}

TEST_F(Glyphs, APinnedFaceResolvesToItsFileAndIndexAndARepinTakesEffect) {
  const FontFile cff = matchFontFace(kTestCff, 0, 0);
  EXPECT_EQ(cff.path, test::kNotoSansCjkFile);
  EXPECT_EQ(cff.index, test::kNotoSansCjkKrIndex);

  const QString face = QStringLiteral("Orvella Repinned Face");
  pinFontFace(face, test::kDejaVuSansFile, 0);
  const GlyphMetrics before = measure(fontSpec(face, 100), 'A');
  pinFontFace(face, test::kNotoSansCjkFile, test::kNotoSansCjkKrIndex);
  const GlyphMetrics after = measure(fontSpec(face, 100), 'A');
  EXPECT_EQ(before.advance, measure(fontSpec(kTestSans, 100), 'A').advance);
  EXPECT_EQ(after.advance, measure(fontSpec(kTestCff, 100), 'A').advance);
  EXPECT_NE(before.advance, after.advance);
}

TEST_F(Glyphs, MetricsAreTheTransformedControlBoxRoundedOutwards) {
  // DejaVu Sans "I" is the box x 201..403, y 0..1493 of a 2048 em, advance 604.
  const GlyphMetrics upright = measure(fontSpec(kTestSans, 96), 'I');
  EXPECT_EQ(upright.originX, 9);    // floor(9.42)
  EXPECT_EQ(upright.boxWidth, 10);  // ceil(18.89) - 9
  EXPECT_EQ(upright.originY, 70);   // ceil(69.98)
  EXPECT_EQ(upright.boxHeight, 70);
  EXPECT_EQ(upright.advance, 28);   // 28.31

  // y negated: the box hangs below the baseline.
  GlyphMatrix flip;
  flip.eM22 = -65536;
  const GlyphMetrics flipped = measure(fontSpec(kTestSans, 96), 'I', flip);
  EXPECT_EQ(flipped.originY, 0);
  EXPECT_EQ(flipped.boxHeight, 70);
  EXPECT_EQ(flipped.originX, 9);
  // One load serves both: the metrics under the measuring matrix and the outline's own.
  RecordingSink both;
  ASSERT_EQ(outlineGlyph(fontSpec(kTestSans, 96), 'I', {}, flip, both), GlyphResult::Ok);
  EXPECT_EQ(both.measured.originY, 70);
  EXPECT_EQ(both.metrics.originY, 0);
  EXPECT_EQ(both.metrics.boxHeight, 70);

  // A 45-degree slant moves the top right by the height: the box widens by it.
  GlyphMatrix slant;
  slant.eM21 = 65536;
  const GlyphMetrics slanted = measure(fontSpec(kTestSans, 96), 'I', slant);
  EXPECT_EQ(slanted.originX, 9);
  EXPECT_NEAR(slanted.boxWidth, 10 + 70, 1);
  EXPECT_EQ(slanted.advance, upright.advance);
}

TEST_F(Glyphs, AWidthScalesTheFontHorizontallyAgainstItsAverageWidth) {
  const int32_t average = fontAverageCharWidth(fontSpec(kTestSans, 96));
  // DejaVu Sans' OS/2 average is 1038 of 2048.
  EXPECT_EQ(average, 49);
  EXPECT_EQ(fontAverageCharWidth(fontSpec(kTestSans, 960)), 487);

  const GlyphMetrics natural = measure(fontSpec(kTestSans, 96), 'W');
  EXPECT_EQ(measure(fontSpec(kTestSans, 96, average), 'W').advance, natural.advance);
  const GlyphMetrics wide = measure(fontSpec(kTestSans, 96, 2 * average), 'W');
  EXPECT_NEAR(wide.advance, 2 * natural.advance, 1);
  EXPECT_NEAR(wide.boxWidth, 2 * natural.boxWidth, 1);
  EXPECT_EQ(wide.boxHeight, natural.boxHeight);
}

TEST_F(Glyphs, TrueTypeOutlinesAreQuadraticAndCffOutlinesCubic) {
  RecordingSink trueType;
  ASSERT_EQ(outlineGlyph(fontSpec(kTestSans, 96), 'O', {}, {}, trueType), GlyphResult::Ok);
  EXPECT_EQ(trueType.begins, 1);
  EXPECT_EQ(trueType.moves, 2);  // outer and inner contour
  EXPECT_EQ(trueType.closes, 2);
  EXPECT_GT(trueType.quads, 4);
  EXPECT_EQ(trueType.cubics, 0);

  RecordingSink cff;
  ASSERT_EQ(outlineGlyph(fontSpec(kTestCff, 96), 'O', {}, {}, cff), GlyphResult::Ok);
  EXPECT_EQ(cff.moves, 2);
  EXPECT_EQ(cff.closes, 2);
  EXPECT_GE(cff.cubics, 8);
  EXPECT_EQ(cff.quads, 0);

  // Every point lies inside the outward-rounded box the metrics give.
  for (const RecordingSink* s : {&trueType, &cff}) {
    const GlyphMetrics& m = s->metrics;
    for (const QPointF& p : s->points) {
      EXPECT_GE(p.x(), m.originX);
      EXPECT_LE(p.x(), m.originX + m.boxWidth);
      EXPECT_LE(p.y(), m.originY);
      EXPECT_GE(p.y(), m.originY - m.boxHeight);
    }
  }
}

TEST_F(Glyphs, BlankAndMissingGlyphs) {
  RecordingSink space;
  ASSERT_EQ(outlineGlyph(fontSpec(kTestSans, 96), ' ', {}, {}, space), GlyphResult::Ok);
  EXPECT_EQ(space.moves + space.lines + space.quads + space.cubics + space.closes, 0);
  EXPECT_EQ(space.metrics.boxWidth, 0);
  EXPECT_GT(space.metrics.advance, 0);

  // A lone surrogate is never looked up as a code point: it is the missing glyph, like any code
  // the face lacks. Only the low 16 bits are the character.
  const GlyphMetrics missing = measure(fontSpec(kTestSans, 96), 0xFFFF);
  for (uint32_t code : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x1DC00u}) {
    const GlyphMetrics m = measure(fontSpec(kTestSans, 96), code);
    EXPECT_EQ(m.boxWidth, missing.boxWidth) << std::hex << code;
    EXPECT_EQ(m.advance, missing.advance) << std::hex << code;
  }
  EXPECT_GT(missing.boxWidth, 0);  // DejaVu draws a box for it
  EXPECT_EQ(measure(fontSpec(kTestSans, 96), 0x10041).advance, measure(fontSpec(kTestSans, 96), 'A').advance);
}

// Korean typed into a Latin face is drawn from a font that has it, not as the face's empty box.
TEST_F(Glyphs, CharactersTheFaceLacksComeFromAFontThatHasThem) {
  constexpr uint32_t kHan = 0xD55C;  // 한
  const FontFile fallback = matchFontForCharacter(kHan, 0);
  ASSERT_FALSE(fallback.path.isEmpty()) << "no installed font has Hangul";
  const QString direct = QStringLiteral("Orvella Fallback Direct");
  pinFontFace(direct, fallback.path, fallback.index);

  RecordingSink viaLatin, viaItsFont;
  ASSERT_EQ(outlineGlyph(fontSpec(kTestSans, 72), kHan, {}, {}, viaLatin), GlyphResult::Ok);
  ASSERT_EQ(outlineGlyph(fontSpec(direct, 72), kHan, {}, {}, viaItsFont), GlyphResult::Ok);
  EXPECT_EQ(viaLatin.points, viaItsFont.points);
  EXPECT_EQ(viaLatin.metrics.advance, viaItsFont.metrics.advance);
  EXPECT_GT(viaLatin.closes, 2);  // more than the box's two figures

  // No font has a noncharacter: it stays the face's own missing glyph.
  EXPECT_TRUE(matchFontForCharacter(0xFFFF, 0).path.isEmpty());
}

TEST_F(Glyphs, RefusedSizesAndMissingFilesFailCleanly) {
  GlyphMetrics m;
  m.advance = 99;
  EXPECT_EQ(measureGlyph(fontSpec(kTestSans, 0), 'A', {}, &m), GlyphResult::BadGlyph);
  EXPECT_EQ(m.advance, 0);
  EXPECT_EQ(measureGlyph(fontSpec(kTestSans, kMaxGlyphPixelSize + 1), 'A', {}, &m), GlyphResult::BadGlyph);
  EXPECT_EQ(measureGlyph(fontSpec(kTestSans, -5), 'A', {}, &m), GlyphResult::BadGlyph);
  EXPECT_EQ(fontAverageCharWidth(fontSpec(kTestSans, 0)), 0);

  const QString face = QStringLiteral("Orvella Missing File");
  pinFontFace(face, QStringLiteral("/nonexistent/font.ttf"), 0);
  EXPECT_EQ(measureGlyph(fontSpec(face, 20), 'A', {}, &m), GlyphResult::NoFont);
  RecordingSink sink;
  EXPECT_EQ(outlineGlyph(fontSpec(face, 20), 'A', {}, {}, sink), GlyphResult::NoFont);
  EXPECT_EQ(sink.begins, 0);
  EXPECT_EQ(fontAverageCharWidth(fontSpec(face, 20)), 0);

  // Absurd transforms from damaged records saturate instead of overflowing.
  GlyphMatrix huge;
  huge.eM11 = huge.eM21 = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(measureGlyph(fontSpec(kTestSans, kMaxGlyphPixelSize), 'W', huge, &m), GlyphResult::Ok);
  EXPECT_GT(m.boxWidth, 0);
}

}  // namespace
}  // namespace orvella
