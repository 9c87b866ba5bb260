#include "worship/worship_page_place.h"

#include <algorithm>
#include <cmath>

#include "render/geometry.h"
#include "render/rect_i.h"
#include "render/text_layout.h"
#include "worship/worship_layout.h"

namespace orvella {

namespace {

// Enough steps for a 100-point text to reach the smallest size that still shows.
constexpr int kMostFitSteps = 12;

bool drawn(const stCharAttr& ch) {
  const int32_t code = ch.code & 0xFFFF;
  return code != 0x0D && code != 0x20 && code != 0;
}

// The pixels the characters' images cover, edges and shadows included; empty without any.
RectI inkBox(const std::vector<stCharAttr>& text, const std::vector<QPointF>& positions,
             const stTextParams& params, float sx, float sy) {
  RectI ink{};
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!drawn(text[i])) continue;
    stImage box{};
    GetCharImageBox(float(positions[i].x()), float(positions[i].y()), &box, &text[i], &params, sx, sy);
    const RectI r{box.x, box.y, box.x + box.width, box.y + box.height};
    ink = any ? RectI{std::min(ink.l, r.l), std::min(ink.t, r.t), std::max(ink.r, r.r), std::max(ink.b, r.b)} : r;
    any = true;
  }
  return ink;
}

// Every character one step smaller, by `factor` but at least a point, remeasured.
void shrink(std::vector<stCharAttr>* text, double factor) {
  for (stCharAttr& ch : *text) {
    const int32_t size = ch.font.desc.pointSize;
    ch.font.desc.pointSize = std::max(1, std::min(size - 1, static_cast<int32_t>(std::floor(size * factor))));
    GetCharMetrics(&ch, false);
  }
}

// How far a span of [lo, hi) moves to lie inside [min, max), centred when it is wider.
double into(double lo, double hi, double min, double max) {
  if (hi - lo > max - min) return (min + max - lo - hi) / 2;
  if (lo < min) return min - lo;
  if (hi > max) return max - hi;
  return 0;
}

}  // namespace

void placeWorshipPage(std::vector<stCharAttr>* text, std::vector<QPointF>* positions, const stWorshipStyle& style,
                      QSize output, float sx, float sy) {
  const size_t n = text->size();
  positions->assign(n + 1, QPointF());
  QPointF p;
  ScalePointF(&p, style.x, style.y, sx, sy);
  const int mx = worshipSafeMarginPixels(output.width());
  const int my = worshipSafeMarginPixels(output.height());
  const double safeWidth = output.width() - 2.0 * mx;
  const double safeHeight = output.height() - 2.0 * my;
  for (int step = 0;; ++step) {
    std::vector<TextLine> lines;
    RectI bounds{};
    LayoutTextLines(positions, &lines, float(p.x()), float(p.y()), &bounds, *text, sx, sy);
    const int textWidth = bounds.r - bounds.l;
    const double dx = textWidth < output.width() ? (output.width() - textWidth) * 0.5 : 0.0;
    const double dy = p.y() - bounds.b;
    for (size_t i = 0; i < n; ++i) (*positions)[i] += QPointF(dx, dy);
    const RectI ink = inkBox(*text, *positions, style.textParams, sx, sy);
    if (ink.isEmpty()) return;
    const double wide = ink.r - ink.l, high = ink.b - ink.t;
    if ((wide <= safeWidth && high <= safeHeight) || step == kMostFitSteps) {
      const QPointF move(into(ink.l, ink.r, mx, output.width() - mx), into(ink.t, ink.b, my, output.height() - my));
      for (size_t i = 0; i < n; ++i) (*positions)[i] += move;
      return;
    }
    shrink(text, std::min(safeWidth / wide, safeHeight / high));
  }
}

}  // namespace orvella
