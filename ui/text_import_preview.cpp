/*
 * Builds a string of sample letters, lays it out, moves it to the wanted height and renders it
 * over a black page, which is then scaled down. Layout and rendering work in page pixels, so the
 * returned positions do too. An empty size or a short layout returns early with a null thumbnail.
 */
#include "ui/text_import_preview.h"

#include <QPainter>

#include "render/fes_array.h"
#include "render/pixel_buffer.h"
#include "render/text_image.h"
#include "render/text_layout.h"

namespace orvella {

namespace {

constexpr int32_t kCarriageReturn = 13;

stCharAttr sample(int32_t code, const stAttribute& block) {
  stCharAttr c;
  c.code = code;
  c.font = block.font;
  c.color = block.layerSet.layers[stLayerSet::kFill].color;
  c.blink = 0;
  GetCharMetrics(&c, true);
  return c;
}

}  // namespace

TextImportPreview renderTextImportPreview(QSize page, QSize thumbnail, const stAttribute& block,
                                          int lines, float x, float y) {
  TextImportPreview out;
  if (page.isEmpty() || thumbnail.isEmpty()) return out;
  const stCharAttr letter = sample('A', block);
  const stCharAttr lineEnd = sample(kCarriageReturn, block);
  std::vector<stCharAttr> chars;
  // Three lines give A, CR, A, CR, A. At least one line is needed, because the shift below reads
  // the last character's position.
  for (int i = 0; i < lines; ++i) {
    if (i > 0) chars.push_back(lineEnd);
    chars.push_back(letter);
  }

  std::vector<QPointF> positions;
  std::vector<TextLine> textLines;
  RectI bounds;
  LayoutTextLines(&positions, &textLines, x, y, &bounds, chars, 1.0f, 1.0f);
  if (positions.size() < chars.size()) return out;
  // Down by y less the bottom baseline, so that the last line sits on y.
  const double shift = y - positions[chars.size() - 1].y();
  for (QPointF& p : positions) p.ry() += shift;

  QImage work(page, QImage::Format_ARGB32_Premultiplied);
  work.fill(0xFF000000u);
  CFESArray cache;
  stImage image{};
  if (RenderTextImage(chars, &cache, positions, &block.textParams, &block.layerSet, 1.0f, 1.0f, 0,
                      &image) &&
      image.pixels) {
    // This wraps the rendered pixels without copying them, so they may be freed only after the
    // drawing is done.
    const QImage text(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height,
                      image.width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&work);
    painter.drawImage(image.x, image.y, text);
  }
  if (image.pixels) freeImagePixels(image.pixels);
  for (size_t i = 0; i < chars.size(); ++i)
    if (chars[i].code != kCarriageReturn) out.positions.push_back(positions[i]);
  // The aspect ratio is ignored so that the result has exactly the thumbnail size, which
  // CStaticView::SetPixels insists on.
  out.thumbnail = work.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace orvella
