/*
 * Measures characters, places them on lines, wraps lines that are too wide and works out the room
 * that edges, outlines and shadows need around a glyph. Metrics are stored in the character
 * records first, and the layout turns them into positions plus one for the caret. Wrapping reads
 * those positions and edits the records, so once a break is made the text has to be laid out
 * again. Character, image and object bounds all take their effect margins from one function, so
 * they agree on sizes. Nothing is kept between calls; the only shared data is a constant table of
 * font heights.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include <QTextBoundaryFinder>

#include "render/geometry.h"
#include "render/render_math.h"

namespace orvella {
namespace {

// Slightly under 4/3, so results rely on rounding: 12 points give 15.9996, which becomes 16
// pixels.
constexpr float kPointsToPixels = 1.3333f;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kReturn = 0x0D;

// Effect settings are clamped to this magnitude before use: the editor never goes past 50, and a
// damaged file must not overflow the margins.
constexpr int32_t kMaxEffectSetting = 1000;

struct SizeRow {
  int size;
  FontSizeMetric metric;
};

// Rows measured from the reference; the others follow the same proportions of the pixel size.
constexpr SizeRow kMeasuredRows[] = {
    {0, {0, 0}},       {1, {2, 0}},       {10, {11, 2}},     {12, {13, 2}},     {24, {27, 5}},
    {36, {40, 7}},     {48, {54, 9}},     {72, {82, 14}},    {100, {114, 20}},  {144, {164, 28}},
    {200, {228, 39}},  {500, {572, 99}},  {999, {1143, 198}},
};

// Fills every size by proportion first: 12 points are 16 pixels, which give 14 and 2.
constexpr std::array<FontSizeMetric, 1000> buildSizeTable() {
  std::array<FontSizeMetric, 1000> table{};
  for (int size = 0; size < 1000; ++size) {
    const int px = static_cast<int>(static_cast<float>(size) * kPointsToPixels + 0.5f);
    table[size] = {static_cast<uint16_t>(0.858 * px + 0.5), static_cast<uint16_t>(0.149 * px + 0.5)};
  }
  // Runs last so that measured values replace the computed ones; 12 points end up as 13 and 2
  // instead of 14 and 2.
  for (const SizeRow& row : kMeasuredRows) table[row.size] = row.metric;
  return table;
}

// Compares and measures by the low 16 bits alone, so higher bits in a code do not stop it from
// counting as a space or line end.
uint32_t unitOf(const stCharAttr& ch) { return static_cast<uint32_t>(ch.code) & 0xFFFF; }

// Truncation toward zero, clamped to the int32 range (a float beyond it has no defined cast).
int32_t truncateToInt(double v) {
  // Only NaN differs from itself; it would pass both range checks below and reach the cast.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Leaves the width unset, because widthFor needs this spec to measure the face before a width can
// be derived; callers fill it in afterwards.
GlyphFontSpec fontOf(const stCharAttr& ch, int32_t pixelSize) {
  GlyphFontSpec fontSpec;
  fontSpec.faceName = faceName(ch.font.desc);
  fontSpec.charset = ch.font.desc.charset;
  fontSpec.pitchAndFamily = ch.font.desc.pitchAndFamily;
  fontSpec.pixelSize = pixelSize;
  return fontSpec;
}

// The font width for a width percentage: that share of the face's average character width.
int32_t widthFor(const GlyphFontSpec& fontSpec, int32_t widthPercent) {
  const int32_t average = fontAverageCharWidth(fontSpec);
  return RoundToInt(static_cast<float>(widthPercent) / 100.0f * static_cast<float>(average));
}

void storeMetrics(stCharAttr* ch, const GlyphMetrics& m) {
  ch->boxWidth = m.boxWidth;
  ch->boxHeight = m.boxHeight;
  ch->originX = m.originX;
  ch->advance = m.advance;
  ch->originY = m.originY;
}

// Meant for sizes and offsets. The shadow type is read directly, since it is compared and not used
// as a length.
int32_t effectSetting(const stTextParams* params, int k) {
  const int32_t v = params->settings[k];
  return std::clamp(v, -kMaxEffectSetting, kMaxEffectSetting);
}

// Edges in 64 bits, so that adding margins and offsets to int32 positions cannot overflow midway;
// narrow() saturates only the final result. A negative d makes grown() shrink the rectangle.
struct Rect64 {
  int64_t left, top, right, bottom;
  void shift(int64_t dx, int64_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
  Rect64 grown(int64_t d) const { return {left - d, top - d, right + d, bottom + d}; }
  RectI narrow() const {
    return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
  }
};

}  // namespace

FontSizeMetric fontSizeMetric(int32_t pointSize) {
  // Sizes outside the table use its nearest end, so 1200 points get the metrics of 999.
  return g_FontSizeMetrics[static_cast<size_t>(std::clamp(pointSize, 0, 999))];
}

int32_t fontPixelSize(float pointSize) { return RoundToInt(pointSize * kPointsToPixels); }

}  // namespace orvella

using namespace orvella;

// Built at compile time, so it can be read even while other static objects are being initialised.
constinit const std::array<FontSizeMetric, 1000> g_FontSizeMetrics = buildSizeTable();

int32_t ToFixed16(double value) { return truncateToInt(value * 65536.0); }

// Shear counts in tenths: 3 gives eM21 = 19660, which is 0.3 in 16.16 fixed point. The sine leaves
// about 0.006 of a unit, which truncation drops from eM12 but which can cost eM21 one unit: shear
// 10 gives 65535, not 65536.
void MakeShearMatrix(GlyphMatrix* out, int shear) {
  const double turn = 6.2831854;  // one full turn, so the sine is 0 but for rounding
  out->eM11 = ToFixed16(1.0);
  out->eM22 = ToFixed16(1.0);
  out->eM12 = ToFixed16(std::sin(turn));
  out->eM21 = ToFixed16(shear / 10.0 * std::cos(turn) - std::sin(turn));
}

// Fills the record's metrics at scale 1, which LayoutTextLines later multiplies by sx and sy.
// Without useWidthAndShear the glyph is measured at 100 percent width and no shear.
void GetCharMetrics(stCharAttr* ch, bool useWidthAndShear) {
  const int32_t pointSize = ch->font.desc.pointSize;
  const int32_t px = fontPixelSize(static_cast<float>(pointSize));
  const int32_t ascent = fontSizeMetric(pointSize).ascent;
  const uint32_t unit = unitOf(*ch);
  // A line end takes no width and does not move the pen, but keeps its font's height and ascent so
  // that an empty line is still as tall as its text would be. Width and shear play no part here.
  if (unit == kReturn) {
    storeMetrics(ch, {0, px, 0, ascent, 0});
    return;
  }
  GlyphFontSpec fontSpec = fontOf(*ch, px);
  fontSpec.width = widthFor(fontSpec, useWidthAndShear ? ch->font.widthPercent : 100);
  GlyphMatrix matrix;
  MakeShearMatrix(&matrix, useWidthAndShear ? ch->font.shear : 0);
  GlyphMetrics m;
  measureGlyph(fontSpec, unit, matrix, &m);
  // A space has no ink to measure, so its box is made as wide as its advance and as tall as the
  // font.
  if (unit == kSpace) m = {m.advance, px, 0, ascent, m.advance};
  storeMetrics(ch, m);
}

// Measures the glyph with a font made for the scaled size instead of scaling stored metrics.
// Spaces and line ends get no special treatment here, unlike in GetCharMetrics.
void GetScaledCharMetrics(const stCharAttr* ch, float sx, float sy, int32_t size[2],
                          GlyphFontSpec* font) {
  const float pointSize = static_cast<float>(ch->font.desc.pointSize);
  GlyphFontSpec fontSpec = fontOf(*ch, RoundToInt(pointSize * sy * kPointsToPixels));
  int32_t width = widthFor(fontSpec, ch->font.widthPercent);
  // The width already follows sy, because the average was taken from the font at its scaled
  // height; this adds the difference between the scales. With sx 1.5 and sy 1.2 the width is
  // multiplied by 1.3.
  if (sx != sy) width = truncateToInt((sx + 1.0f - sy) * static_cast<float>(width));
  fontSpec.width = width;
  GlyphMatrix matrix;
  MakeShearMatrix(&matrix, ch->font.shear);
  GlyphMetrics m;
  measureGlyph(fontSpec, unitOf(*ch), matrix, &m);
  size[0] = m.boxWidth;
  size[1] = m.boxHeight;
  if (font) *font = fontSpec;
}

// Each line takes two passes: the first sets x and finds the tallest font and the ink extent, the
// second adds the baseline, which depends on them. The first line's baseline lies at top itself,
// so its glyphs reach above top. Metrics must already be in the records.
void LayoutTextLines(std::vector<QPointF>* positions, std::vector<TextLine>* lines, float left,
                     float top, RectI* bounds, std::span<const stCharAttr> chars, float sx,
                     float sy) {
  const size_t n = chars.size();
  // An empty text leaves positions, lines and bounds as they were, so callers must not read them
  // as results.
  if (n == 0) return;
  // The extra entry at index n is the caret position after the last character.
  positions->assign(n + 1, QPointF());
  lines->clear();

  // The right bound starts at left (not 0), so a text of line ends alone is an empty rectangle at
  // left rather than one turned inside out.
  float leftBound = left;
  float rightBound = left;
  float boundsTop = top;
  float boundsBottom = top;
  float v = top;  // top of the next line's ascent
  float pen = left;
  float asc = 0, lineH = 0, desc = 0, lineTop = top;

  // A line runs from h to e inclusive and owns its line end; the last character closes a line
  // whatever it is.
  for (size_t h = 0; h < n;) {
    size_t e = h;
    while (e < n - 1 && unitOf(chars[e]) != kReturn) ++e;
    const bool first = h == 0;
    const bool more = e < n - 1;

    pen = left;
    // Starts far below any expected ink so the first character replaces it, while the bottom
    // starts at the baseline.
    float inkTop = 100000.0f;
    float inkBottom = 0.0f;
    int32_t maxSize = 0;
    for (size_t j = h; j <= e; ++j) {
      const stCharAttr& r = chars[j];
      const float ox = sx * static_cast<float>(r.originX);
      // Only a glyph whose negative origin carries it past the left edge widens the bounds to that
      // side.
      if (ox < 0 && pen + ox < left) {
        leftBound = std::min(leftBound, static_cast<float>(truncateToInt(pen + ox)));
      }
      (*positions)[j].setX(pen + ox);
      if (unitOf(r) != kReturn) {
        rightBound = std::max(rightBound, pen + ox + sx * static_cast<float>(r.boxWidth));
      }
      // Relative to a baseline at 0 with y growing downwards, so the top of the ink is normally
      // negative.
      const float t = -(sy * static_cast<float>(r.originY));
      const float bottom = sy * (static_cast<float>(r.boxHeight) - static_cast<float>(r.originY));
      (*positions)[j].setY(t);  // the baseline is added below
      inkTop = std::min(inkTop, t);
      inkBottom = std::max(inkBottom, bottom);
      maxSize = std::max(maxSize, int32_t{r.font.desc.pointSize});  // a copy: the field is packed
      // Letter spacing shrinks and grows with the character width: spacing 4 at 50 percent width
      // adds 2 at scale 1.
      pen = pen + sx * static_cast<float>(r.advance) +
            sx * static_cast<float>(r.font.letterSpacing) * static_cast<float>(r.font.widthPercent) / 100.0f;
    }

    // The largest font on the line sets its height, while the extra leading comes from the line's
    // last character alone.
    const FontSizeMetric metric = fontSizeMetric(maxSize);
    asc = sy * static_cast<float>(metric.ascent);
    lineH = sy * kPointsToPixels * static_cast<float>(maxSize);
    desc = sy * (static_cast<float>(metric.descent) + static_cast<float>(chars[e].font.leading));
    lineTop = v;

    float baseline;
    float height;
    // The first line starts at its baseline and later ones at the top of their ascent, yet equal
    // lines stay evenly spaced. For 24 points at scale 1 with no leading (ascent 27, height about
    // 32, descent 5) and top 0, v becomes 10, the second baseline is 10 + 27 = 37 and the third
    // 74.
    if (first) {
      baseline = top;
      boundsTop = top + std::min(inkTop, -asc);
      if (more) {
        v = top + (lineH - asc) + desc;
        height = v - boundsTop;
      } else {
        // The last line has no descent or leading added; it ends at the font height or at the
        // lowest ink, whichever is further down.
        height = std::max(inkBottom, lineH - asc) + (top - boundsTop);
        boundsBottom = boundsTop + height;
      }
    } else {
      baseline = v + asc;
      if (more) {
        height = lineH + desc;
        v += height;
      } else {
        height = asc + std::max(inkBottom, lineH - asc);
        boundsBottom = v + height;
      }
    }
    for (size_t j = h; j <= e; ++j) {
      (*positions)[j].setY(baseline + static_cast<float>((*positions)[j].y()));
    }
    lines->push_back({height, static_cast<int32_t>(h), static_cast<int32_t>(e)});
    h = e + 1;
  }

  QPointF& caret = (*positions)[n];
  // After a closing line end the caret belongs to a new line at the left margin, which has no
  // entry in lines. Otherwise it stands at the pen, level with the top of the last glyph.
  if (unitOf(chars[n - 1]) == kReturn) {
    const float lineBottom = lines->size() == 1 ? top + (lineH - asc) : lineTop + lineH;
    caret = QPointF(left, lineBottom + desc);
  } else {
    caret = QPointF(pen, (*positions)[n - 1].y());
  }
  *bounds = {RoundToInt(leftBound), RoundToInt(boundsTop), RoundToInt(rightBound),
             RoundToInt(boundsBottom)};
}

// Marks places where text without spaces may be divided. An entry k means a new line may start at
// character k; only runs of at least maxWidth are searched, so ordinary words stay whole.
std::vector<bool> breaksInsideWideRuns(std::span<const QPointF> positions, std::span<const stCharAttr> chars,
                                       double maxWidth) {
  const size_t n = chars.size();
  std::vector<bool> breaks(n, false);
  if (positions.size() < n) return breaks;
  const auto isGap = [&](size_t i) { return unitOf(chars[i]) == kSpace || unitOf(chars[i]) == kReturn; };
  std::optional<QTextBoundaryFinder> finder;  // made only when some run is too wide
  QString text;
  for (size_t runStart = 0; runStart < n;) {
    size_t runEnd = runStart;
    while (runEnd < n && !isGap(runEnd)) ++runEnd;
    // A run that ends the text is measured to the caret, when there is one.
    const size_t measuredEnd = runEnd < n || positions.size() > n ? runEnd : n - 1;
    // A run of one character cannot be divided. When there is no caret position, a run ending the
    // text is measured only to the left of its last character.
    if (runEnd - runStart > 1 && positions[measuredEnd].x() - positions[runStart].x() >= maxWidth) {
      if (!finder) {
        text.reserve(qsizetype(n));
        // Appends exactly one UTF-16 unit per record, so the finder's positions are also indices
        // into chars.
        for (const stCharAttr& ch : chars) text.append(QChar(char16_t(unitOf(ch))));
        finder.emplace(QTextBoundaryFinder::Line, text);
      }
      finder->setPosition(qsizetype(runStart));
      // Stops before runEnd, as the gap there is a break place already, and at the finder's -1
      // when no boundary is left.
      for (qsizetype k = finder->toNextBoundary(); k > 0 && size_t(k) < runEnd; k = finder->toNextBoundary())
        breaks[size_t(k)] = true;
    }
    runStart = runEnd + 1;
  }
  return breaks;
}

// Inserts a line end in front of each listed index: "abcd" with {2} becomes "ab", a line end,
// "cd". The indices refer to the text before insertion and must ascend. When marks is given it
// needs one entry per character; inserted ones get true.
void insertLineEnds(std::vector<stCharAttr>* chars, std::span<const size_t> before,
                    const std::function<void(stCharAttr*)>& measure, std::vector<bool>* marks) {
  if (before.empty()) return;
  std::vector<stCharAttr> out;
  std::vector<bool> outMarks;
  out.reserve(chars->size() + before.size());
  size_t next = 0;
  for (size_t i = 0; i < chars->size(); ++i) {
    // The new line end copies the font and other attributes of the character before it, so index
    // 0, which has none, is skipped. Repeated indices yield a single line end.
    if (next < before.size() && before[next] == i && i > 0) {
      stCharAttr end = (*chars)[i - 1];
      end.code = static_cast<int32_t>(kReturn);
      measure(&end);
      out.push_back(end);
      if (marks) outMarks.push_back(true);
    }
    while (next < before.size() && before[next] <= i) ++next;
    out.push_back((*chars)[i]);
    if (marks) outMarks.push_back((*marks)[i]);
  }
  *chars = std::move(out);
  if (marks) *marks = std::move(outMarks);
}

// Breaks each paragraph greedily at the last place that still fits. A space is turned into the
// line end, while a break between characters inserts one. The positions must come from laying out
// this same text, and are not updated.
void FindLineBreaks(std::span<const QPointF> positions, std::vector<stCharAttr>* text, int maxWidth) {
  std::vector<stCharAttr>& chars = *text;
  const size_t n = chars.size();
  if (n == 0 || positions.size() < n) return;
  const std::vector<bool> between = breaksInsideWideRuns(positions, chars, maxWidth);
  // Collected and inserted only at the end, so that indices into chars and positions stay matched
  // during the search.
  std::vector<size_t> inserts;
  // Returns the first character of the new line: i itself when a line end will go before it, i + 1
  // when the space at i becomes the line end.
  const auto breakAt = [&](size_t i) {
    if (between[i]) {
      inserts.push_back(i);
      return i;
    }
    chars[i].code = static_cast<int32_t>(kReturn);
    GetCharMetrics(&chars[i], false);
    return i + 1;
  };
  const auto widthFrom = [&](size_t lineStart, size_t c) {
    return static_cast<float>(positions[c].x() - positions[lineStart].x());
  };

  for (size_t paraStart = 0; paraStart < n;) {
    size_t paraEnd = paraStart;
    while (paraEnd < n - 1 && unitOf(chars[paraEnd]) != kReturn) ++paraEnd;

    size_t lineStart = paraStart;
    size_t remembered = n;  // none yet
    for (size_t c = paraStart; c <= paraEnd; ++c) {
      const uint32_t unit = unitOf(chars[c]);
      // A place between characters ends the line before c; a space or the line end is replaced.
      if (unit != kSpace && !(c == paraEnd && unit == kReturn) && !between[c]) continue;
      // The first candidate is remembered even when it is too wide, as there is no earlier place
      // to break. With maxWidth 100 and candidates at 40, 80 and 120, the one at 120 causes a
      // break at 80.
      if (remembered == n || widthFrom(lineStart, c) < static_cast<float>(maxWidth)) {
        remembered = c;
        continue;
      }
      lineStart = breakAt(remembered);
      // The candidate that caused the break is the first of the new line, so the next candidate
      // is measured from there and every line gets wrapped, not only the first.
      remembered = c;
    }
    // The last words of a text that ends without a line end are measured to the caret.
    const bool endsText = paraEnd == n - 1 && unitOf(chars[paraEnd]) != kReturn;
    if (endsText && remembered != n && positions.size() > n &&
        widthFrom(lineStart, n) >= static_cast<float>(maxWidth)) {
      breakAt(remembered);
    }
    paraStart = paraEnd + 1;
  }
  insertLineEnds(text, inserts, [](stCharAttr* ch) { GetCharMetrics(ch, false); });
}

// Computes the glyph, body (glyph with edge and outline) and shadow rectangles and their union.
// With relative set, the rectangles are shifted so the union starts at 0, 0, while originX and
// originY keep its place in the caller's coordinates.
void GetEffectMargins(int x, int y, int width, int height, const stTextParams* params, float sx,
                      float sy, bool relative, stEffectBox* out) {
  const int32_t edgeSize = effectSetting(params, stTextParams::kEdgeSize);
  const int32_t outlineSize = effectSetting(params, stTextParams::kOutlineSize);
  const int32_t softness = effectSetting(params, stTextParams::kEdgeSoftness);
  const int32_t shadowType = params->settings[stTextParams::kShadowType];
  const int32_t offsetX = effectSetting(params, stTextParams::kShadowOffsetX);
  const int32_t offsetY = effectSetting(params, stTextParams::kShadowOffsetY);
  const int32_t shadowSoftSetting = effectSetting(params, stTextParams::kShadowSoftness);

  stEffectBox b{};
  // A shadow offset that scales down to nothing stays one pixel (or its own size) instead.
  b.shadowDx = RoundToInt(static_cast<float>(offsetX) * sx);
  if (b.shadowDx == 0) b.shadowDx = offsetX;
  b.shadowDy = RoundToInt(static_cast<float>(offsetY) * sy);
  if (b.shadowDy == 0) b.shadowDy = offsetY;

  // One more than the setting is scaled, and an enabled band never vanishes: setting 1 is 2 pixels
  // wide at scale 1 and still 1 pixel at scale 0.2. Zero and negative settings mean no band.
  const auto bandWidth = [sx](int32_t setting) {
    return setting <= 0 ? 0 : std::max(1, RoundToInt(sx * static_cast<float>(setting + 1)));
  };
  b.edgeWidth = bandWidth(edgeSize);
  b.outlineWidth = bandWidth(outlineSize);
  b.borderWidth = b.edgeWidth + b.outlineWidth;

  // Any setting other than 0, negative ones included, gives at least 3 pixels; setting 2 at scale
  // 1.5 gives 9.
  const auto soft = [sx](int32_t setting) {
    return setting == 0 ? 0 : 3 * std::max(1, RoundToInt(sx * static_cast<float>(setting)));
  };
  // Shadow type 1 with a horizontal offset turns all softness off; a vertical offset alone does
  // not.
  if (!(b.shadowDx != 0 && shadowType == 1)) {
    if (b.edgeWidth > 0 && b.outlineWidth == 0) b.edgeSoftness = soft(softness);
    if (b.edgeWidth > 0 || b.outlineWidth > 0) b.borderSoftness = soft(softness);
    if (b.shadowDx != 0 || b.shadowDy != 0) b.shadowSoftness = soft(shadowSoftSetting);
  }

  // The shadow is cast by the glyph with its border, so it needs the border width as well as its
  // own softness. A glyph 20 wide with border 2 and shadow softness 3 has a shadow 30 wide.
  const int64_t shadowMargin = int64_t{b.shadowSoftness} + b.borderWidth;
  const int64_t bodyMargin = int64_t{b.borderWidth} + b.borderSoftness;
  b.shadowWidth = clampToInt(width + 2 * shadowMargin);
  b.shadowHeight = clampToInt(height + 2 * shadowMargin);
  b.bodyWidth = clampToInt(width + 2 * bodyMargin);
  b.bodyHeight = clampToInt(height + 2 * bodyMargin);

  Rect64 glyph{x, y, int64_t{x} + width, int64_t{y} + height};
  Rect64 shadow{int64_t{x} + b.shadowDx - shadowMargin, int64_t{y} + b.shadowDy - shadowMargin, 0, 0};
  shadow.right = shadow.left + width + 2 * shadowMargin;
  shadow.bottom = shadow.top + height + 2 * shadowMargin;
  Rect64 body = glyph.grown(bodyMargin);
  Rect64 all{std::min(shadow.left, body.left), std::min(shadow.top, body.top),
             std::max(shadow.right, body.right), std::max(shadow.bottom, body.bottom)};

  // Has to be taken before the shift below, like the origin, or the absolute position would be
  // lost.
  b.unshiftedBodyRect = body.narrow();
  b.originX = clampToInt(all.left);
  b.originY = clampToInt(all.top);
  b.unionX = b.originX;
  b.unionY = b.originY;
  b.width = b.unionWidth = clampToInt(all.right - all.left);
  b.height = b.unionHeight = clampToInt(all.bottom - all.top);
  // Moves all four by the same amount, so their places relative to each other do not change.
  if (relative) {
    for (Rect64* r : {&glyph, &shadow, &body, &all}) r->shift(-all.left, -all.top);
  }
  b.shadowRect = shadow.narrow();
  b.bodyRect = body.narrow();
  b.glyphRect = glyph.narrow();
  b.unionRect = all.narrow();
  // Taking the outline width off the body leaves the area inside the outline, with any edge and
  // softness margin still included.
  b.innerRect = body.grown(-int64_t{b.outlineWidth}).narrow();
  b.shadowLeft = b.shadowRect.l;
  b.shadowTop = b.shadowRect.t;
  b.bodyLeft = b.bodyRect.l;
  b.bodyTop = b.bodyRect.t;
  *out = b;
}

// Sets only the image's position and size; its pixels are neither made nor touched.
void GetCharImageBox(float x, float y, stImage* out, const stCharAttr* ch,
                     const stTextParams* params, float sx, float sy) {
  int32_t rect[4];
  GetCharImageRect(rect, x, y, ch, params, sx, sy);
  out->x = rect[0];
  out->y = rect[1];
  out->width = rect[2];
  out->height = rect[3];
}

// Gives left, top, width and height, in that order, in the same coordinates as x and y.
void GetCharImageRect(int32_t out[4], float x, float y, const stCharAttr* ch,
                      const stTextParams* params, float sx, float sy) {
  int32_t size[2];
  GetScaledCharMetrics(ch, sx, sy, size, nullptr);
  stEffectBox box;
  GetEffectMargins(RoundToInt(x), RoundToInt(y), size[0], size[1], params, sx, sy, false, &box);
  out[0] = box.unionRect.l;
  out[1] = box.unionRect.t;
  out[2] = box.width;
  out[3] = box.height;
}

// Asks for relative rectangles, which can be used directly as places inside an image of the box's
// size; where that image belongs is in the box's origin.
void GetCharLayout(const QPointF* position, const stCharAttr* ch, const stTextParams* params,
                   float sx, float sy, GlyphFontSpec* font, stEffectBox* out) {
  int32_t size[2];
  GetScaledCharMetrics(ch, sx, sy, size, font);
  GetEffectMargins(RoundToInt(static_cast<float>(position->x())),
                   RoundToInt(static_cast<float>(position->y())), size[0], size[1], params, sx, sy,
                   true, out);
}

void GetObjectBounds(RectI* out, const stTextParams* params, int left, int top, int right,
                     int bottom, int angle, float sx, float sy) {
  stEffectBox box;
  GetEffectMargins(left, top, right - left, bottom - top, params, sx, sy, false, &box);
  const RectI& u = box.unionRect;
  // Effects are added before turning, so the rotated bounds enclose the shadow and borders too.
  // Any multiple of 360, negative or not, skips the rotation.
  if (angle % 360 == 0) {
    *out = u;
  } else {
    GetRotatedBounds(out, u.l, u.t, u.r, u.b, angle);
  }
}

// Stores the index of the first equal character plus one, leaving 0 free to mean none: "abaa" in
// one colour gives 0, 0, 1, 1. Only code and colour are compared, so the font has no influence on
// the result.
void FindSharedChars(std::span<const stCharAttr> chars, std::vector<int32_t>* shared) {
  shared->assign(chars.size(), 0);
  // The first index of each (code, colour) seen so far.
  std::unordered_map<uint64_t, int32_t> firstOf;
  for (size_t i = 0; i < chars.size(); ++i) {
    const stCharAttr& ch = chars[i];
    const int32_t code = ch.code;
    if (code == 0 || code == static_cast<int32_t>(kSpace) || code == static_cast<int32_t>(kReturn)) {
      continue;
    }
    // The code goes in the upper 32 bits, leaving the lower ones to the colour, so one integer can
    // serve as the key for both.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(code)} << 32) | ch.color;
    // An existing entry is left alone, so later repeats all point to the first occurrence and not
    // to each other.
    const auto [it, added] = firstOf.try_emplace(key, static_cast<int32_t>(i));
    if (!added) (*shared)[i] = it->second + 1;
  }
}
