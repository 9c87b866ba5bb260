// How a text shows itself: in the editor from its per-character cache (one composed image when
// rotated), with its selection, blink and typing marks; and at output size for playout, stills,
// rolls and crawls, from temporaries only, so the engine's threads change nothing of the object.

#include <algorithm>
#include <cmath>
#include <optional>

#include <QDebug>
#include <QImage>
#include <QPainter>

#include "objects/text_chars.h"
#include "objects/text_object.h"
#include "platform/brush.h"
#include "render/geometry.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"
#include "render/text_image.h"

using orvella::AlphaKind;
using orvella::RectI;

namespace {

constexpr int kFrameWidth = 2;
constexpr int kOutputHeight486 = 486;

using orvella::text::isBlank;
using orvella::text::unitOf;

// The edges are summed in 64 bits and clamped, so an image placed near the end of the int32 range
// does not wrap to a negative right or bottom.
RectI imageRect(const stImage& image) {
  return {image.x, image.y, orvella::saturateToInt32(int64_t{image.x} + image.width),
          orvella::saturateToInt32(int64_t{image.y} + image.height)};
}

QRectF toRectF(const RectI& r) { return QRectF(r.l, r.t, r.width(), r.height()); }

}  // namespace

// The record is cleared together with its pixels, because other methods take a non-null
// editorImage_.pixels to mean that there is an image to draw.
void CLMXObjectText::dropEditorImage() {
  orvella::freeImagePixels(editorImage_.pixels);
  editorImage_ = stImage{};
}

void CLMXObjectText::freePlayoutImage() {
  orvella::freeImagePixels(playoutImage_.pixels);
  playoutImage_ = stImage{};
}

// Editor ----------------------------------------------------------------------------------------

std::optional<RectI> CLMXObjectText::editorBound(QPainter* surface) const {
  // The surface shows display coordinates less the scroll offset.
  const QPoint s = scrollOffset();
  // Stays without a value when neither a page nor a plain device limits the drawing; DrawText then
  // paints layer by layer.
  std::optional<RectI> bound;
  if (page_) {
    const RectI area = page_->pageRect();
    const QPoint o = page_->origin();
    // Taking off the origin gives surface coordinates, and adding the scroll gives display
    // coordinates: with origin 100 and scroll 30, a page edge at 100 becomes 30.
    bound = area.translated(s.x() - o.x(), s.y() - o.y());
  }
  const QPaintDevice* device = surface->device();
  // Device pixels equal surface coordinates only under an identity transform. With scaling or an
  // offset, the device size would cut the text in the wrong place, so it is ignored.
  if (device && surface->deviceTransform().isIdentity()) {
    const RectI shown = RectI{0, 0, device->width(), device->height()}.translated(s.x(), s.y());
    bound = bound ? orvella::intersect(*bound, shown) : shown;
  }
  return bound;
}

// Takes one of three ways: a turned text reuses or builds one composed image, an unturned one is
// drawn from the composition of its visible characters, and failing that its cached layers are
// drawn one by one.
void CLMXObjectText::DrawText(int32_t rotation, QPainter* surface) {
  if (!surface || chars_.empty()) return;
  if (rotation % 360 != 0 && editorImage_.pixels) {
    composition_.clear();
    DrawImage(editorImage_, surface);
    return;
  }
  // The layout holds one position more than there are characters. This test notices only a changed
  // count, so it does not detect an edit that keeps the count.
  if (positions_.size() != chars_.size() + 1) LayoutText();
  cache_.SetSize(static_cast<int>(chars_.size()));
  if (rotation != 0) {
    // Composed again at every draw when the angle is a whole turn: the old image goes first.
    composition_.clear();
    dropEditorImage();
    stImage composed{};
    RenderTextImage(chars_, &cache_, positions_, &params_, &layers_, zoomFactor_, zoomFactor_,
                    rotation, &composed, &orvella::RenderPool::shared());
    // The object now owns these pixels. If rendering gave none, the test at the top fails again
    // and the next draw makes another attempt.
    editorImage_ = composed;
    DrawImage(editorImage_, surface);
    return;
  }
  // Only characters whose images were dropped are rendered; a repaint of an unchanged text
  // renders nothing.
  bool missing = false;
  for (size_t i = 0; i < chars_.size() && !missing; ++i) {
    // One layer stands for the whole character here. Blanks and code 0 are left out, since waiting
    // for an image of theirs would cause a render at every repaint.
    missing = !isBlank(chars_[i]) && unitOf(chars_[i]) != 0 && !cache_.GetAt(static_cast<int>(i)).layers[0];
  }
  if (missing) {
    RenderTextImage(chars_, &cache_, positions_, &params_, &layers_, zoomFactor_, zoomFactor_, 0,
                    nullptr, &orvella::RenderPool::shared());
  }
  const QPoint s = scrollOffset();
  const std::optional<RectI> bound = editorBound(surface);
  if (bound && composition_.update(chars_, cache_, *bound)) {
    if (const uint32_t* pixels = composition_.pixels()) {
      // The composition's rectangle is in display coordinates, so the scroll comes off before it
      // is drawn on the surface.
      const RectI r = composition_.rect().translated(-s.x(), -s.y());
      DrawImageBuffer(pixels, surface, r.l, r.t, r.r, r.b, AlphaKind::kPremultiplied);
    }
    return;
  }
  // Without a composed image, layer by layer: every shadow first, every fill last, so no
  // character's shadow covers another's fill.
  for (int layer : {stLayerSet::kShadow, stLayerSet::kOutline, stLayerSet::kEdge, stLayerSet::kFill}) {
    for (size_t i = 0; i < chars_.size(); ++i) {
      const stFES& r = cache_.GetAt(static_cast<int>(i));
      if (isBlank(chars_[i]) || !r.layers[layer]) continue;
      const RectI place{r.x, r.y, r.x + r.width, r.y + r.height};
      // Visibility is tested in display coordinates, before the scroll is subtracted for drawing.
      if (page_ && !page_->IsRectVisible(place)) continue;
      DrawImageBuffer(r.layers[layer], surface, r.x - s.x(), r.y - s.y(), r.x - s.x() + r.width,
                      r.y - s.y() + r.height, AlphaKind::kPremultiplied);
    }
  }
}

// highlight_ is emptied before refreshHighlight(), which would otherwise invalidate the old
// rectangles as well as the current ones. Unlike Redraw(), this recomputes the selection even when
// the text itself is out of view.
void CLMXObjectText::Draw() {
  if (!page_) return;
  if (page_->IsRectVisible(displayRect_)) DrawText(rotation_, page_->drawingSurface());
  highlight_.clear();
  refreshHighlight();
}

void CLMXObjectText::Redraw(QPainter* surface) {
  highlight_.clear();
  if (page_ && page_->IsRectVisible(displayRect_)) {
    DrawText(rotation_, surface);
    refreshHighlight();
  }
}

// Also works without a page, and leaves the selection rectangles as they are.
void CLMXObjectText::DrawTo(QPainter* surface) {
  if (page_ && !page_->IsRectVisible(displayRect_)) return;
  DrawText(rotation_, surface);
}

void CLMXObjectText::DrawHandles() {
  if (!IsEditing()) CLMXObject::DrawHandles();
}

void CLMXObjectText::DrawBlinkMarks() {
  QPainter* p = page_ ? page_->drawingSurface() : nullptr;
  if (!p || positions_.size() < chars_.size()) return;
  const RectI page = page_->pageRect();
  const QPoint s = scrollOffset();
  p->save();
  // The marks are not tested for visibility one by one, so the clip keeps them on the page; the
  // save and restore around it keep the clip from affecting later drawing.
  p->setClipRect(QRect(0, 0, page.width(), page.height()));
  const QBrush hatch = orvella::wideDownwardDiagonalHatch(0xFF808080, 0x00000000);
  for (size_t i = 0; i < chars_.size(); ++i) {
    const stCharAttr& ch = chars_[i];
    if (ch.blink == 0 || isBlank(ch)) continue;
    const QPointF at = positions_[i] - QPointF(s);
    // Positions already include the zoom, while the character boxes are stored without it.
    const float w = static_cast<float>(ch.boxWidth) * zoomFactor_;
    const float h = static_cast<float>(ch.boxHeight) * zoomFactor_;
    p->fillRect(QRectF(at.x(), at.y(), w, h), hatch);
  }
  p->restore();
}

void CLMXObjectText::DrawTypingMarks() {
  QPainter* p = page_ ? page_->drawingSurface() : nullptr;
  if (!p || typing_ == 0) return;
  const QPoint s = scrollOffset();
  p->fillRect(toRectF(displayRect_.translated(-s.x(), -s.y())),
              QBrush(QColor::fromRgba(0xFF0000FF), Qt::BDiagPattern));
}

// Invalidates the old rectangles first, so that places no longer selected are repainted, then
// builds one rectangle for each line the selection touches, in view coordinates.
void CLMXObjectText::refreshHighlight() {
  if (page_) {
    for (const RectI& r : highlight_) page_->invalidate(r);
  }
  highlight_.clear();
  if (!hasSelection() || !page_ || positions_.size() < chars_.size()) return;
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  float top = static_cast<float>(displayRect_.t);
  for (const orvella::TextLine& line : lines_) {
    const float bottom = top + line.height;
    // line.last is inclusive and selEnd_ exclusive. For a line of characters 5 to 9 and a
    // selection from 3 to 8 this gives 5 to 7; a selection from 10 to 12 gives 10 to 9, so the
    // line is skipped.
    const int first = std::max(line.first, selStart_);
    const int last = std::min(line.last, selEnd_ - 1);
    if (first <= last) {
      const stCharAttr& end = chars_[static_cast<size_t>(last)];
      const float right = static_cast<float>(positions_[static_cast<size_t>(last)].x()) +
                          static_cast<float>(end.boxWidth) * zoomFactor_;
      // Top and bottom are rounded from the running float sum, so one line's bottom and the next
      // line's top round to the same pixel, with neither a gap nor an overlap.
      const RectI r{RoundToInt(static_cast<float>(positions_[static_cast<size_t>(first)].x())),
                    RoundToInt(top), RoundToInt(right), RoundToInt(bottom)};
      highlight_.push_back(r.translated(o.x() - s.x(), o.y() - s.y()));
      page_->invalidate(highlight_.back());
    }
    top = bottom;
  }
}

void CLMXObjectText::InvertFrame(QImage& image, const RectI& rect) {
  if (image.depth() != 32) return;
  const RectI bounds = orvella::intersect(rect, RectI{0, 0, image.width(), image.height()});
  if (bounds.isEmpty()) return;
  // Derived from the full rectangle, not the clipped one; otherwise a frame partly outside the
  // image would get a false edge along the image border.
  const RectI inner = rect.inflated(-kFrameWidth);
  for (int y = bounds.t; y < bounds.b; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = bounds.l; x < bounds.r; ++x) {
      // Flips the colour bits and keeps alpha, so 0xFF204060 becomes 0xFFDFBF9F, and a second call
      // with the same rectangle restores it.
      if (!inner.contains(x, y)) row[x] ^= 0x00FFFFFFu;
    }
  }
}

// Playout ---------------------------------------------------------------------------------------

bool CLMXObjectText::renderOutput(stImage* out, int32_t height, float sx, float sy) const {
  *out = stImage{};
  // The output is cleared before this, so a false result comes with null pixels. After true, the
  // caller owns the pixels and must free them.
  if (chars_.empty()) return false;
  CFESArray cache;
  cache.SetSize(static_cast<int>(chars_.size()));
  std::vector<QPointF> positions;
  std::vector<orvella::TextLine> lines;
  RectI box;
  const float x = static_cast<float>(anchor_.x());
  const float y = static_cast<float>(anchor_.y());
  if (height != kOutputHeight486) {
    LayoutTextLines(&positions, &lines, x * sx, y * sy, &box, chars_, sx, sy);
    RenderTextImage(chars_, &cache, positions, &params_, &layers_, sx, sy, rotation_, out,
                    &orvella::RenderPool::shared());
    return out->pixels != nullptr;
  }

  // The 486-line output: rendered at scale 1 and stretched horizontally only, so the height and
  // vertical place equal those at scale 1.
  RectI scaledBox;
  // Only scaledBox is wanted from this pass. The layout at scale 1 must come second, since its
  // positions are the ones rendered below.
  LayoutTextLines(&positions, &lines, x * sx, y * sy, &scaledBox, chars_, sx, sy);
  LayoutTextLines(&positions, &lines, x, y, &box, chars_, 1.0f, 1.0f);
  stImage plain{};
  RenderTextImage(chars_, &cache, positions, &params_, &layers_, 1.0f, 1.0f, rotation_, &plain,
                  &orvella::RenderPool::shared());
  if (!plain.pixels) return false;
  // The image can be wider than the text box because of effects around the characters. Only the
  // change in box width is applied, so that margin keeps its size: image 220, box 200 and scaled
  // box 180 give 200. The sum stays in 64 bits until its range is checked.
  const int64_t width = int64_t{plain.width} + scaledBox.width() - box.width();
  uint32_t* stretched = width >= 1 && width <= orvella::kMaxImageSide
                            ? orvella::allocImagePixels(static_cast<int>(width), plain.height)
                            : nullptr;
  const bool resized =
      stretched && ResizeImage(stretched, RectI{0, 0, static_cast<int32_t>(width), plain.height},
                               plain.pixels, RectI{0, 0, plain.width, plain.height},
                               orvella::kResizeHighQuality);
  // The unstretched image is finished with whether or not the resize worked.
  orvella::freeImagePixels(plain.pixels);
  if (!resized) {
    orvella::freeImagePixels(stretched);
    return false;
  }
  *out = stImage{stretched, RoundToInt(static_cast<float>(plain.x) * sx), plain.y,
                 static_cast<int32_t>(width), plain.height};
  return true;
}

void CLMXObjectText::RenderScaled(QPainter* surfaceA, QPainter* /*surfaceB*/, int32_t width,
                                  int32_t height, float sx, float sy) {
  if (!surfaceA || chars_.empty()) return;
  std::vector<QPointF> positions;
  std::vector<orvella::TextLine> lines;
  RectI box;
  LayoutTextLines(&positions, &lines, static_cast<float>(anchor_.x()) * sx,
                  static_cast<float>(anchor_.y()) * sy, &box, chars_, sx, sy);
  RectI bounds;
  // Layout alone gives these bounds, so a text outside the output is dismissed before the costly
  // rendering.
  GetObjectBounds(&bounds, &params_, box.l, box.t, box.r, box.b, rotation_, sx, sy);
  if (!orvella::intersects(bounds, RectI{0, 0, width, height})) return;
  stImage image{};
  if (!renderOutput(&image, height, sx, sy)) return;
  DrawImageRecord(&image, surfaceA);
  orvella::freeImagePixels(image.pixels);
}


void CLMXObjectText::BeginScrollPlayout(int32_t /*width*/, int32_t /*height*/) {
  freePlayoutImage();
  scroll_ = {};
  scrollImageFailed_ = false;
}

// Prepares a roll or crawl in one of two ways. A turned text is rendered whole into playoutImage_;
// an unturned one only gets its layout and character rectangles in scroll_, and renderScrollBand()
// renders the characters as bands reach them.
void CLMXObjectText::PrepareScrollImage(int32_t /*width*/, int32_t height) {
  freePlayoutImage();
  scroll_ = {};
  scrollImageFailed_ = false;
  if (chars_.empty()) return;
  float sx = 1.0f, sy = 1.0f;
  PixelAspectForHeight(height, &sx, &sy);
  // The band path renders with rotation 0, so a turned text has to be one finished image.
  if (rotation_ % 360 != 0) {
    scrollImageFailed_ = !renderOutput(&playoutImage_, height, sx, sy);
    if (scrollImageFailed_) {
      qWarning("A rotated text of %d characters is too large to scroll; it is left out.",
               static_cast<int>(chars_.size()));
    }
    return;
  }

  ScrollLayout& s = scroll_;
  // As in renderOutput(), the 486-line output is laid out at scale 1 and stretched across
  // afterwards.
  s.stretch = height == kOutputHeight486;
  s.sx = s.stretch ? 1.0f : sx;
  s.sy = s.stretch ? 1.0f : sy;
  std::vector<orvella::TextLine> lines;
  RectI box;
  LayoutTextLines(&s.positions, &lines, static_cast<float>(anchor_.x()) * s.sx,
                  static_cast<float>(anchor_.y()) * s.sy, &box, chars_, s.sx, s.sy);
  s.rects.assign(chars_.size(), RectI{});
  for (size_t i = 0; i < chars_.size(); ++i) {
    // These characters keep an empty rectangle, but the entry must exist because rects, positions
    // and chars_ share one index.
    if (isBlank(chars_[i]) || unitOf(chars_[i]) == 0) continue;
    int32_t r[4];
    const QPointF& p = s.positions[i];
    GetCharImageRect(r, static_cast<float>(p.x()), static_cast<float>(p.y()), &chars_[i], &params_,
                     s.sx, s.sy);
    // GetCharImageRect gives left, top, width and height; RectI holds edges.
    s.rects[i] = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
    s.unscaled = orvella::unite(s.unscaled, s.rects[i]);
  }
  if (s.unscaled.isEmpty()) return;
  s.bounds = s.unscaled;
  if (s.stretch) {
    std::vector<QPointF> positions;
    RectI scaledBox;
    LayoutTextLines(&positions, &lines, static_cast<float>(anchor_.x()) * sx,
                    static_cast<float>(anchor_.y()) * sy, &scaledBox, chars_, sx, sy);
    // The same width rule as in renderOutput(), here applied to the union of the character
    // rectangles. A union of 500, a box of 480 and a scaled box of 230 give 250, a factor of 0.5.
    const int64_t width = int64_t{s.unscaled.width()} + scaledBox.width() - box.width();
    if (width < 1) return;
    s.stretchFactor = static_cast<float>(width) / static_cast<float>(s.unscaled.width());
    const int32_t left = RoundToInt(static_cast<float>(s.unscaled.l) * sx);
    // The right edge is left plus width, not a scaled edge of its own, so that the bounds agree
    // with stretchFactor.
    s.bounds = {left, s.unscaled.t, orvella::saturateToInt32(left + width), s.unscaled.b};
  }
  // Set last, so that each early return above leaves the text with no extent and nothing to draw.
  s.ready = true;
}

// Returns the right and bottom edges, not the size: an image at x 100 that is 300 wide reports
// 400.
QSize CLMXObjectText::GetScrollExtent() const {
  if (playoutImage_.pixels) {
    const RectI r = imageRect(playoutImage_);
    return {r.r, r.b};
  }
  if (!scroll_.ready) return {0, 0};
  return {scroll_.bounds.r, scroll_.bounds.b};
}

void CLMXObjectText::RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* /*target*/,
                                      int32_t /*extra*/) {
  if (!surface) return;
  if (playoutImage_.pixels) {
    const RectI part = orvella::intersect(imageRect(playoutImage_), band);
    if (part.isEmpty()) return;
    const QImage image = orvella::wrapReadOnlyPixels(playoutImage_.pixels, playoutImage_.width,
                                                     playoutImage_.height, AlphaKind::kPremultiplied);
    // The target is relative to the band and the source to the image. For an image at y 400 and a
    // band starting at 480, row 80 of the image lands on row 0 of the surface.
    surface->drawImage(QPoint(part.l - band.l, part.t - band.t), image,
                       QRect(part.l - playoutImage_.x, part.t - playoutImage_.y, part.width(),
                             part.height()));
    return;
  }
  if (scroll_.ready) renderScrollBand(band, surface);
}

void CLMXObjectText::renderScrollBand(const RectI& band, QPainter* surface) const {
  const ScrollLayout& s = scroll_;
  // The band in the coordinates the characters are rendered in; across a stretch, with a little
  // more for the resampling at its edges.
  RectI want = band;
  if (s.stretch) {
    const float k = s.stretchFactor;
    // Maps the band's edges back through the stretch, rounding outwards. With a factor of 0.5,
    // edges 90 and 100 pixels from bounds.l become 180 and 200, widened to 178 and 202. Rows need
    // no mapping, since the stretch is only horizontal.
    want.l = s.unscaled.l + static_cast<int32_t>(std::floor(static_cast<float>(band.l - s.bounds.l) / k)) - 2;
    want.r = s.unscaled.l + static_cast<int32_t>(std::ceil(static_cast<float>(band.r - s.bounds.l) / k)) + 2;
  }
  std::vector<stCharAttr> chars;
  std::vector<QPointF> positions;
  for (size_t i = 0; i < chars_.size(); ++i) {
    // Relies on chars_ being unchanged since PrepareScrollImage(), which sized the rectangles and
    // positions to it.
    if (!orvella::intersects(s.rects[i], want)) continue;
    chars.push_back(chars_[i]);
    positions.push_back(s.positions[i]);
  }
  if (chars.empty()) return;
  // The characters that reach the band, composed together so their layers keep their order; on
  // this thread alone, as this is a step of every frame of the roll.
  CFESArray cache;
  stImage image{};
  RenderTextImage(chars, &cache, positions, &params_, &layers_, s.sx, s.sy, 0, &image);
  if (!image.pixels) return;
  if (s.stretch) {
    // Uses the factor of the whole text, so each band's characters are stretched alike; a very
    // narrow image still keeps one pixel.
    const int32_t width = std::max(1, RoundToInt(static_cast<float>(image.width) * s.stretchFactor));
    uint32_t* stretched = orvella::allocImagePixels(width, image.height);
    const bool resized =
        stretched && ResizeImage(stretched, RectI{0, 0, width, image.height}, image.pixels,
                                 RectI{0, 0, image.width, image.height}, orvella::kResizeHighQuality);
    orvella::freeImagePixels(image.pixels);
    if (!resized) {
      orvella::freeImagePixels(stretched);
      return;
    }
    // Measured from the left edge of the whole text, so that a character lands in the same place
    // in every band. With factor 0.5, unscaled left 40, bounds left 20 and image.x 140, this gives
    // 20 + 50 = 70.
    const int32_t left = s.bounds.l + RoundToInt(static_cast<float>(image.x - s.unscaled.l) * s.stretchFactor);
    // The record now holds the stretched pixels, so the single free at the end serves both the
    // stretched and the plain case.
    image = stImage{stretched, left, image.y, width, image.height};
  }
  const QImage wrapped =
      orvella::wrapReadOnlyPixels(image.pixels, image.width, image.height, AlphaKind::kPremultiplied);
  // The image can reach beyond the band, as whole characters are rendered; the offset may then be
  // negative, and the surface cuts off the rest.
  surface->drawImage(QPoint(image.x - band.l, image.y - band.t), wrapped);
  orvella::freeImagePixels(image.pixels);
}

// After this the extent is 0 by 0 and bands draw nothing until PrepareScrollImage() runs again.
void CLMXObjectText::EndScrollPlayout() {
  freePlayoutImage();
  scroll_ = {};
}
