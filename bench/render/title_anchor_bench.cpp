// The 72 pt title line of title_bench.cpp drawn the way a plain 2D-library program would draw
// it: each glyph's outline from the same FreeType faces as a path, filled; stroked at the edge
// and outline widths and filled again; the shadow the same shape moved, blurred with our box
// filter; each layer in its colour, into an image of the size of ours. With Qt's painter, and
// with cairo when it is there.

#include <benchmark/benchmark.h>

#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#if defined(ORVELLA_BENCH_CAIRO)
#include <cairo.h>
#endif

#include "pixel/pixel.h"
#include "render/glyph_outline.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/text_image.h"
#include "render/text_layout.h"
#include "tests/support/test_fonts.h"
#include "tests/support/title_effects.h"

namespace {

using orvella::RectI;

// Each character is a single UTF-16 unit, so the loop over units is a loop over characters. The
// text must match the line in title_bench.cpp for the times to compare.
constexpr char16_t kLine[] = u"\uac00\ub098\ub2e4\ub77c\ub9c8\ubc14\uc0ac\uc544\uc790\ucc28\uce74\ud0c0";

// What every anchor needs of the line: the characters' fonts and glyph places in the image, the
// band widths, the shadow's offset and blur, and the image's size.
struct AnchorLine {
  // Runs before the timed loops, so measuring and layout stay out of the figures. The order
  // matters: the face and size are set before GetCharMetrics, the measured characters go to
  // LayoutTextLines, and its positions go to GetCharLayout, which gives the fonts and boxes.
  AnchorLine() {
    SelectCpuVariant();
    orvella::test::pinTestFonts();
    std::vector<stCharAttr> chars;
    for (const char16_t c : std::u16string_view(kLine)) {
      stCharAttr ch = orvella::blankCharAttr();
      ch.code = c;
      orvella::setFaceName(ch.font.desc, orvella::test::kTestHangul);
      ch.font.desc.charset = 129;
      ch.font.desc.pointSize = 72;
      ch.color = 0xffffffff;
      GetCharMetrics(&ch, true);
      chars.push_back(ch);
    }
    std::vector<QPointF> positions;
    std::vector<orvella::TextLine> lines;
    RectI bounds;
    LayoutTextLines(&positions, &lines, 100, 200, &bounds, chars, 1, 1);
    const stTextParams params = orvella::test::titleEffects();
    RectI overall;
    std::vector<stEffectBox> boxes(chars.size());
    fonts.resize(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
      GetCharLayout(&positions[i], &chars[i], &params, 1, 1, &fonts[i], &boxes[i]);
      const stEffectBox& b = boxes[i];
      overall = unite(overall, RectI{b.unionX, b.unionY, b.unionX + b.width, b.unionY + b.height});
    }
    width = overall.width();
    height = overall.height();
    for (size_t i = 0; i < chars.size(); ++i) {
      const stEffectBox& b = boxes[i];
      codes.push_back(static_cast<int>(chars[i].code));
      // A second pass, because the image's origin is known only once all the boxes are united.
      // With overall.l 90, unionX 100 and glyphRect.l 12, the glyph lands at x = 100 - 90 + 12 =
      // 22.
      glyphAt.emplace_back(b.unionX - overall.l + b.glyphRect.l, b.unionY - overall.t + b.glyphRect.t);
    }
    // One set of widths serves the whole line, read from the first character, since all share the
    // face, size and effects. The line must not be empty.
    edge = boxes[0].edgeWidth;
    border = boxes[0].borderWidth;
    shadowOffset = QPointF(boxes[0].shadowDx, boxes[0].shadowDy);
    // Kept as a whole number, so a softness of 10 gives a radius of 3.
    blurRadius = boxes[0].shadowSoftness / 3;
  }

  // The glyph outlines, made anew each time as a program drawing the text would.
  std::vector<QPainterPath> paths() const {
    std::vector<QPainterPath> out(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
      CGlyphFont font;
      font.SetFont(&fonts[i]);
      BuildCharPath(&out[i], codes[i], &font, static_cast<float>(glyphAt[i].x()),
                    static_cast<float>(glyphAt[i].y()), 0);
    }
    return out;
  }

  std::vector<orvella::GlyphFontSpec> fonts;
  std::vector<int> codes;
  std::vector<QPointF> glyphAt;
  int width = 0, height = 0;
  int edge = 0, border = 0, blurRadius = 0;
  QPointF shadowOffset;
  const stLayerSet layers = orvella::test::titleLayers();
};

QColor colourOf(const AnchorLine& line, int layer) {
  return QColor::fromRgba(line.layers.layers[layer].color);
}

// Returns the stroke's own outline as a path to fill. The pen is centred on the glyph's outline,
// so callers pass twice the band: a band of 3 needs a width of 6, with 3 falling inside the glyph.
QPainterPath strokeOf(const QPainterPath& path, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  return stroker.createStroke(path);
}

// Builds the layers from the bottom up: blurred shadow, outline, edge, fill. The glyph paths and
// both images are made inside the loop, so their cost is timed.
void qtPainter(benchmark::State& state) {
  const AnchorLine line;
  for (auto _ : state) {
    const std::vector<QPainterPath> paths = line.paths();
    QImage shadow(line.width, line.height, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(0);
    {
      QPainter p(&shadow);
      p.setRenderHint(QPainter::Antialiasing);
      const QBrush brush(colourOf(line, stLayerSet::kShadow));
      for (const QPainterPath& glyph : paths) {
        const QPainterPath moved = glyph.translated(line.shadowOffset);
        p.fillPath(moved, brush);
        p.fillPath(strokeOf(moved, 2.0 * line.border), brush);
      }
    }
    // Rows of a 32-bit QImage have no padding, so the width also serves as the row length in
    // pixels.
    BlurImage(reinterpret_cast<uint32_t*>(shadow.bits()), RectI{0, 0, line.width, line.height},
              line.width, line.height, line.blurRadius);
    QImage image(line.width, line.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, shadow);
    // Each layer covers the whole line before the next one starts; drawn glyph by glyph, a
    // character's outline could cover its neighbour's edge or fill.
    for (const QPainterPath& glyph : paths) {
      p.fillPath(strokeOf(glyph, 2.0 * line.border), colourOf(line, stLayerSet::kOutline));
    }
    for (const QPainterPath& glyph : paths) {
      p.fillPath(strokeOf(glyph, 2.0 * line.edge), colourOf(line, stLayerSet::kEdge));
    }
    for (const QPainterPath& glyph : paths) p.fillPath(glyph, colourOf(line, stLayerSet::kFill));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(qtPainter)->Name("text_image_72pt_line/qt")->Unit(benchmark::kMillisecond);

#if defined(ORVELLA_BENCH_CAIRO)
// Appends to cairo's current path without clearing it, so the caller has to start from an empty
// path and use it up afterwards.
void addPath(cairo_t* cr, const QPainterPath& path, QPointF offset) {
  const int n = path.elementCount();
  bool open = false;
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const double x = e.x + offset.x(), y = e.y + offset.y();
    if (e.isMoveTo()) {
      // A Qt path has no element for the end of a subpath, so the next move closes the one before;
      // left open, its stroke would lack the join at the start point.
      if (open) cairo_close_path(cr);
      cairo_move_to(cr, x, y);
      open = true;
    } else if (e.isLineTo()) {
      cairo_line_to(cr, x, y);
    } else if (e.isCurveTo() && i + 2 < n) {
      // Qt stores a cubic as three elements: first control point, second control point, end. A
      // curve at index 2 also reads 3 and 4, and the skip resumes the loop at 5.
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      cairo_curve_to(cr, x, y, c2.x + offset.x(), c2.y + offset.y(), end.x + offset.x(),
                     end.y + offset.y());
      i += 2;
    }
  }
  if (open) cairo_close_path(cr);
}

// cairo takes components from 0 to 1, not premultiplied: 0x80ff0000 becomes red 1, green 0, blue
// 0, alpha 128 / 255 = 0.502.
void setColour(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                        (argb & 0xff) / 255.0, (argb >> 24) / 255.0);
}

// The shape filled, then stroked at the band's width, in the layer's colour.
void fillAndStroke(cairo_t* cr, const QPainterPath& glyph, QPointF offset, double band, bool fill) {
  addPath(cr, glyph, offset);
  // Preserve keeps the path for the stroke; a plain fill would clear it.
  if (fill) cairo_fill_preserve(cr);
  if (band > 0) {
    cairo_set_line_width(cr, 2.0 * band);
    cairo_stroke(cr);
  } else {
    // Without a stroke the path is still there, and the next glyph would be added to it.
    cairo_new_path(cr);
  }
}

// Draws the layers in the same order as qtPainter, but allocates the pixel buffers once. cairo
// does not own them, so they have to outlive the surfaces.
void cairoPaths(benchmark::State& state) {
  const AnchorLine line;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, line.width);
  std::vector<uint8_t> shadowBytes(static_cast<size_t>(stride) * line.height);
  std::vector<uint8_t> imageBytes(shadowBytes.size());
  for (auto _ : state) {
    const std::vector<QPainterPath> paths = line.paths();
    std::fill(shadowBytes.begin(), shadowBytes.end(), 0);
    std::fill(imageBytes.begin(), imageBytes.end(), 0);
    cairo_surface_t* shadow = cairo_image_surface_create_for_data(
        shadowBytes.data(), CAIRO_FORMAT_ARGB32, line.width, line.height, stride);
    cairo_t* cr = cairo_create(shadow);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, line.layers.layers[stLayerSet::kShadow].color);
    for (const QPainterPath& glyph : paths) fillAndStroke(cr, glyph, line.shadowOffset, line.border, true);
    cairo_destroy(cr);
    // cairo must finish pending drawing before the blur changes the bytes directly, and mark_dirty
    // must tell it of the change before the surface is used as a source.
    cairo_surface_flush(shadow);
    BlurImage(reinterpret_cast<uint32_t*>(shadowBytes.data()), RectI{0, 0, line.width, line.height},
              stride / 4, line.height, line.blurRadius);
    cairo_surface_mark_dirty(shadow);

    cairo_surface_t* image = cairo_image_surface_create_for_data(
        imageBytes.data(), CAIRO_FORMAT_ARGB32, line.width, line.height, stride);
    cr = cairo_create(image);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_surface(cr, shadow, 0, 0);
    cairo_paint(cr);
    setColour(cr, line.layers.layers[stLayerSet::kOutline].color);
    for (const QPainterPath& glyph : paths) fillAndStroke(cr, glyph, QPointF(), line.border, false);
    setColour(cr, line.layers.layers[stLayerSet::kEdge].color);
    for (const QPainterPath& glyph : paths) fillAndStroke(cr, glyph, QPointF(), line.edge, false);
    setColour(cr, line.layers.layers[stLayerSet::kFill].color);
    for (const QPainterPath& glyph : paths) {
      addPath(cr, glyph, QPointF());
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    cairo_surface_destroy(image);
    cairo_surface_destroy(shadow);
    benchmark::DoNotOptimize(imageBytes.data());
  }
}
BENCHMARK(cairoPaths)->Name("text_image_72pt_line/cairo")->Unit(benchmark::kMillisecond);
#endif

}  // namespace
