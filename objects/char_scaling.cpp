/*
 * Fits characters to a resized box by setting point size and leading from the height first, then
 * laying the text out at 100 % width to find the percentage that fills the box, since the new
 * sizes change that width.
 */
#include "objects/char_scaling.h"

#include <algorithm>

#include "render/render_math.h"
#include "render/text_layout.h"

namespace orvella {

namespace {

// The width the characters take at 100 % width, display pixels.
int32_t naturalWidth(const std::vector<stCharAttr>& chars, float zoom,
                     const std::function<void(stCharAttr&)>& measure) {
  // A copy is laid out, because measure may write into the characters it is given.
  std::vector<stCharAttr> plain = chars;
  for (stCharAttr& ch : plain) {
    ch.font.widthPercent = 100;
    measure(ch);
  }
  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&positions, &lines, 0.0f, 0.0f, &bounds, plain, zoom, zoom);
  return bounds.width();
}

}  // namespace

void ScaleCharsToBox(std::vector<stCharAttr>& chars, const RectI& from, const RectI& to,
                     float zoom, QPointF* displayAnchor,
                     const std::function<void(stCharAttr&)>& measure) {
  const bool widthChanged = to.width() != from.width();
  const bool heightChanged = to.height() != from.height();
  if (chars.empty() || (!widthChanged && !heightChanged)) return;
  if (heightChanged) {
    if (from.height() > 0) {
      const float f = static_cast<float>(to.height()) / static_cast<float>(from.height());
      for (stCharAttr& ch : chars) {
        ch.font.desc.pointSize =
            std::clamp(RoundToInt(static_cast<float>(ch.font.desc.pointSize) * f), 1, 999);
        ch.font.leading = RoundToInt(static_cast<float>(ch.font.leading) * f);
      }
    }
    displayAnchor->ry() += to.t - from.t;
  }
  displayAnchor->rx() += to.l - from.l;
  // A change of height alone gets here too: text filling 300 by 100 at 100 %, made 300 by 200,
  // doubles in size and is about 600 wide, so its width drops to 50 %.
  const int32_t natural = naturalWidth(chars, zoom, measure);
  if (natural > 0) {
    const int32_t width = std::clamp(
        RoundToInt(static_cast<float>(to.width()) / static_cast<float>(natural) * 100.0f), 20, 400);
    for (stCharAttr& ch : chars) ch.font.widthPercent = width;
  }
  // widthPercent has just changed, so earlier measurements no longer hold.
  for (stCharAttr& ch : chars) measure(ch);
}

}  // namespace orvella
