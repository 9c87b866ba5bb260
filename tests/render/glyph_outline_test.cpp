#include "render/glyph_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "render/text_layout.h"
#include "tests/support/test_fonts.h"

namespace {

using orvella::GlyphFontSpec;

struct Figures {
  int moves = 0;
  int lines = 0;
  int curves = 0;
  bool closed = true;  // every figure ends on its start point
};

Figures figuresOf(const QPainterPath& path) {
  Figures f;
  QPointF start, last;
  const auto endFigure = [&] {
    if (f.moves > 0 && last != start) f.closed = false;
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        endFigure();
        ++f.moves;
        start = last = e;
        break;
      case QPainterPath::LineToElement:
        ++f.lines;
        last = e;
        break;
      case QPainterPath::CurveToElement:
        ++f.curves;
        break;
      case QPainterPath::CurveToDataElement:
        last = e;
        break;
    }
  }
  endFigure();
  return f;
}

// The quadratic control point a cubic was raised from, seen from either end; the two agree only
// for a raised quadratic.
struct CurveCheck {
  int curves = 0;
  int raisedQuadratics = 0;
};

CurveCheck checkCurves(const QPainterPath& path) {
  CurveCheck c;
  for (int i = 1; i + 2 < path.elementCount(); ++i) {
    if (path.elementAt(i).type != QPainterPath::CurveToElement) continue;
    const QPointF p0 = path.elementAt(i - 1), c1 = path.elementAt(i), c2 = path.elementAt(i + 1),
                  end = path.elementAt(i + 2);
    const QPointF fromStart = (3 * c1 - p0) / 2;
    const QPointF fromEnd = (3 * c2 - end) / 2;
    ++c.curves;
    if (std::abs(fromStart.x() - fromEnd.x()) < 1e-3 && std::abs(fromStart.y() - fromEnd.y()) < 1e-3) {
      ++c.raisedQuadratics;
    }
  }
  return c;
}

class GlyphOutline : public ::testing::Test {
 protected:
  void SetUp() override { orvella::test::pinTestFonts(); }

  // The character's font as the text rasteriser sets it up, and its glyph box at scale 1.
  static CGlyphFont fontFor(const QString& face, int32_t code, int32_t pointSize, int32_t shear,
                            int32_t box[2]) {
    stCharAttr ch = orvella::blankCharAttr();
    ch.code = code;
    orvella::setFaceName(ch.font.desc, face);
    ch.font.desc.pointSize = pointSize;
    ch.font.shear = shear;
    GlyphFontSpec fontSpec;
    GetScaledCharMetrics(&ch, 1, 1, box, &fontSpec);
    CGlyphFont font;
    font.SetFont(&fontSpec);
    return font;
  }
};

TEST_F(GlyphOutline, AStraightLetterIsOneClosedFigureOfLinesInItsBox) {
  int32_t box[2];
  const CGlyphFont font = fontFor(orvella::test::kTestSans, 'I', 72, 0, box);
  QPainterPath path;
  EXPECT_EQ(BuildCharPath(&path, 'I', &font, 100, 50, 0), 1);
  EXPECT_EQ(path.fillRule(), Qt::WindingFill);
  const Figures f = figuresOf(path);
  EXPECT_EQ(f.moves, 1);
  EXPECT_EQ(f.curves, 0);
  EXPECT_GE(f.lines, 3);
  EXPECT_TRUE(f.closed);
  // The ink's top-left at (x, y), y growing downwards, inside the measured box.
  const QRectF ink = path.boundingRect();
  EXPECT_GE(ink.left(), 100.0);
  EXPECT_LT(ink.left(), 101.0);
  EXPECT_GE(ink.top(), 50.0);
  EXPECT_LT(ink.top(), 51.0);
  EXPECT_LE(ink.right(), 100.0 + box[0]);
  EXPECT_GT(ink.right(), 100.0 + box[0] - 1);
  EXPECT_LE(ink.bottom(), 50.0 + box[1]);
  EXPECT_GT(ink.bottom(), 50.0 + box[1] - 1);
}

TEST_F(GlyphOutline, TrueTypeCurvesAreRaisedQuadraticsAndCffCurvesStayCubic) {
  int32_t box[2];
  const CGlyphFont trueType = fontFor(orvella::test::kTestSans, 'O', 72, 0, box);
  QPainterPath o;
  BuildCharPath(&o, 'O', &trueType, 0, 0, 0);
  const CurveCheck quadratic = checkCurves(o);
  EXPECT_GT(quadratic.curves, 4);
  EXPECT_EQ(quadratic.raisedQuadratics, quadratic.curves);
  EXPECT_EQ(figuresOf(o).moves, 2);
  EXPECT_TRUE(figuresOf(o).closed);

  // Noto CJK is CFF: its cubic segments come through as they are, not as chords.
  const CGlyphFont cff = fontFor(orvella::test::kTestCff, 0xD55C, 72, 0, box);
  QPainterPath han;
  BuildCharPath(&han, 0xD55C, &cff, 0, 0, 0);
  const CurveCheck cubic = checkCurves(han);
  EXPECT_GT(cubic.curves, 4);
  EXPECT_LT(cubic.raisedQuadratics, cubic.curves);
  EXPECT_TRUE(figuresOf(han).closed);
  const QRectF ink = han.boundingRect();
  EXPECT_LE(ink.right(), box[0]);
  EXPECT_LE(ink.bottom(), box[1]);
}

TEST_F(GlyphOutline, AShearMovesEachPointRightByItsHeightAboveTheBaseline) {
  int32_t upright[2], leaning[2];
  const CGlyphFont font = fontFor(orvella::test::kTestSans, 'H', 72, 0, upright);
  const CGlyphFont sheared = fontFor(orvella::test::kTestSans, 'H', 72, 2, leaning);
  QPainterPath a, b;
  BuildCharPath(&a, 'H', &font, 10, 20, 0);
  BuildCharPath(&b, 'H', &sheared, 10, 20, 2);
  ASSERT_EQ(a.elementCount(), b.elementCount());
  ASSERT_GT(a.elementCount(), 4);
  // x2 - x1 = 0.2 (13107 / 65536) x (baseline - y) + a constant: so dx + 0.2 y is the same
  // for every point, and y does not change.
  const double k = 13107 / 65536.0;
  const double reference = b.elementAt(0).x - a.elementAt(0).x + k * a.elementAt(0).y;
  for (int i = 0; i < a.elementCount(); ++i) {
    EXPECT_NEAR(b.elementAt(i).y, a.elementAt(i).y, 1e-9) << i;
    EXPECT_NEAR(b.elementAt(i).x - a.elementAt(i).x + k * a.elementAt(i).y, reference, 1e-3) << i;
  }
  EXPECT_EQ(a.boundingRect().top(), b.boundingRect().top());
  EXPECT_EQ(a.boundingRect().bottom(), b.boundingRect().bottom());
  // The slanted ink still starts at x and fits the box measured with the shear.
  EXPECT_GE(b.boundingRect().left(), 10.0);
  EXPECT_LT(b.boundingRect().left(), 11.0);
  EXPECT_LE(b.boundingRect().right(), 10.0 + leaning[0]);
  EXPECT_GT(leaning[0], upright[0]);
}

TEST_F(GlyphOutline, BlankUnknownAndUnloadableGlyphs) {
  int32_t box[2];
  const CGlyphFont font = fontFor(orvella::test::kTestSans, ' ', 72, 0, box);
  QPainterPath space;
  GlyphPathRequest request;
  request.code = ' ';
  request.path = &space;
  EXPECT_EQ(BuildGlyphPath(&font, request), kGlyphPathOk);
  EXPECT_TRUE(space.isEmpty());

  // A face that is not installed falls back: the letter is still drawn.
  const CGlyphFont fallback = fontFor(QStringLiteral("Orvella Unknown Face"), 'A', 24, 0, box);
  QPainterPath a;
  BuildCharPath(&a, 'A', &fallback, 0, 0, 0);
  EXPECT_GT(figuresOf(a).moves, 0);

  // A face whose file cannot be opened is an error; the path is left as it was.
  orvella::pinFontFace(QStringLiteral("Orvella Broken Face"), QStringLiteral("/nonexistent.ttf"), 0);
  GlyphFontSpec broken;
  broken.faceName = QStringLiteral("Orvella Broken Face");
  broken.pixelSize = 32;
  CGlyphFont brokenFont;
  brokenFont.SetFont(&broken);
  QPainterPath kept;
  kept.addRect(0, 0, 1, 1);
  request.code = 'A';
  request.path = &kept;
  EXPECT_EQ(BuildGlyphPath(&brokenFont, request), kGlyphPathRasterError);
  EXPECT_EQ(kept.elementCount(), 5);
  EXPECT_EQ(BuildCharPath(&kept, 'A', &brokenFont, 0, 0, 0), 1);
  EXPECT_EQ(BuildGlyphPath(nullptr, request), kGlyphPathInvalid);
  request.path = nullptr;
  EXPECT_EQ(BuildGlyphPath(&font, request), kGlyphPathInvalid);
}

TEST_F(GlyphOutline, ThreadsBuildGlyphPathsAtOnce) {
  // Latin TrueType, Hangul TrueType and CFF glyphs from each thread's own faces.
  const struct {
    QString face;
    int32_t code;
  } glyphs[] = {{orvella::test::kTestSans, 'g'},   {orvella::test::kTestSans, '&'},
                {orvella::test::kTestHangul, 0xAC00}, {orvella::test::kTestHangul, 0xD7A3},
                {orvella::test::kTestCff, 0x6F22},  {orvella::test::kTestCff, 0xB098}};
  std::vector<CGlyphFont> fonts;
  std::vector<QPainterPath> expected;
  for (const auto& g : glyphs) {
    int32_t box[2];
    fonts.push_back(fontFor(g.face, g.code, 60, 0, box));
    QPainterPath p;
    BuildCharPath(&p, g.code, &fonts.back(), 3, 4, 0);
    expected.push_back(p);
  }

  const auto work = [&](int thread, int* mismatches) {
    for (int round = 0; round < 40; ++round) {
      const size_t i = static_cast<size_t>(round + thread) % fonts.size();
      QPainterPath p;
      BuildCharPath(&p, glyphs[i].code, &fonts[i], 3, 4, 0);
      if (p != expected[i]) ++*mismatches;
    }
  };
  int mismatches[2] = {0, 0};
  std::thread other(work, 1, &mismatches[1]);
  work(0, &mismatches[0]);
  other.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
}

}  // namespace
