// How a text shows itself: in the editor from its per-character cache (one composed image when
// rotated), with its selection, blink and typing marks; and at output size for playout, stills,
// rolls and crawls, from temporaries only, so the engine's threads change nothing of the object.

#include <algorithm>

#include <QDebug>
#include <QImage>
#include <QPainter>

#include "objects/text_object.h"
#include "platform/brush.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"
#include "render/text_image.h"

using orvella::AlphaKind;
using orvella::RectI;

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kReturn = 0x0D;
constexpr int kFrameWidth = 2;
constexpr int kOutputHeight486 = 486;

uint32_t unitOf(const stCharAttr& ch) { return static_cast<uint32_t>(ch.code) & 0xFFFF; }
bool isBlank(const stCharAttr& ch) { return unitOf(ch) == kSpace || unitOf(ch) == kReturn; }

RectI imageRect(const stImage& image) {
  return {image.x, image.y, orvella::saturateToInt32(int64_t{image.x} + image.width),
          orvella::saturateToInt32(int64_t{image.y} + image.height)};
}

QRectF toRectF(const RectI& r) { return QRectF(r.l, r.t, r.width(), r.height()); }

// The output scale factors of an output height.
void outputFactors(int32_t height, float* sx, float* sy) {
  switch (height) {
    case 486: *sx = 1.125f; *sy = 1.0f; break;
    case 576: *sx = 1.125f; *sy = 1.2f; break;
    case 720: *sx = 0.66667f; *sy = 0.66667f; break;
    default: *sx = 1.0f; *sy = 1.0f; break;
  }
}

}  // namespace

void CLMXObjectText::dropEditorImage() {
  orvella::freeImagePixels(editorImage_.pixels);
  editorImage_ = stImage{};
}

void CLMXObjectText::freePlayoutImage() {
  orvella::freeImagePixels(playoutImage_.pixels);
  playoutImage_ = stImage{};
}

// Editor ----------------------------------------------------------------------------------------

void CLMXObjectText::DrawText(int32_t rotation, QPainter* surface) {
  if (!surface || chars_.empty()) return;
  if (rotation % 360 != 0 && editorImage_.pixels) {
    DrawImage(editorImage_, surface);
    return;
  }
  if (positions_.size() != chars_.size() + 1) LayoutText();
  cache_.SetSize(static_cast<int>(chars_.size()));
  if (rotation != 0) {
    // Composed again at every draw when the angle is a whole turn: the old image goes first.
    dropEditorImage();
    stImage composed{};
    RenderTextImage(chars_, &cache_, positions_, &params_, &layers_, zoomFactor_, zoomFactor_,
                    rotation, &composed);
    editorImage_ = composed;
    DrawImage(editorImage_, surface);
    return;
  }
  RenderTextImage(chars_, &cache_, positions_, &params_, &layers_, zoomFactor_, zoomFactor_, 0,
                  nullptr);
  // Every shadow first, every fill last, so no character's shadow covers another's fill.
  const QPoint s = scrollOffset();
  for (int layer : {stLayerSet::kShadow, stLayerSet::kOutline, stLayerSet::kEdge, stLayerSet::kFill}) {
    for (size_t i = 0; i < chars_.size(); ++i) {
      const stFES& r = cache_.GetAt(static_cast<int>(i));
      if (isBlank(chars_[i]) || !r.layers[layer]) continue;
      const RectI place{r.x, r.y, r.x + r.width, r.y + r.height};
      if (page_ && !page_->IsRectVisible(place)) continue;
      DrawImageBuffer(r.layers[layer], surface, r.x - s.x(), r.y - s.y(), r.x - s.x() + r.width,
                      r.y - s.y() + r.height, AlphaKind::kPremultiplied);
    }
  }
}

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
  p->setClipRect(QRect(0, 0, page.width(), page.height()));
  const QBrush hatch = orvella::wideDownwardDiagonalHatch(0xFF808080, 0x00000000);
  for (size_t i = 0; i < chars_.size(); ++i) {
    const stCharAttr& ch = chars_[i];
    if (ch.blink == 0 || isBlank(ch)) continue;
    const QPointF at = positions_[i] - QPointF(s);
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
    const int first = std::max(line.first, selStart_);
    const int last = std::min(line.last, selEnd_ - 1);
    if (first <= last) {
      const stCharAttr& end = chars_[static_cast<size_t>(last)];
      const float right = static_cast<float>(positions_[static_cast<size_t>(last)].x()) +
                          static_cast<float>(end.boxWidth) * zoomFactor_;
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
  const RectI inner = rect.inflated(-kFrameWidth);
  for (int y = bounds.t; y < bounds.b; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = bounds.l; x < bounds.r; ++x) {
      if (!inner.contains(x, y)) row[x] ^= 0x00FFFFFFu;
    }
  }
}

// Playout ---------------------------------------------------------------------------------------

bool CLMXObjectText::renderOutput(stImage* out, int32_t height, float sx, float sy) const {
  *out = stImage{};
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
    RenderTextImage(chars_, &cache, positions, &params_, &layers_, sx, sy, rotation_, out);
    return out->pixels != nullptr;
  }

  // The 486-line output: rendered at scale 1 and stretched horizontally only, so the height and
  // vertical place equal those at scale 1.
  RectI scaledBox;
  LayoutTextLines(&positions, &lines, x * sx, y * sy, &scaledBox, chars_, sx, sy);
  LayoutTextLines(&positions, &lines, x, y, &box, chars_, 1.0f, 1.0f);
  stImage plain{};
  RenderTextImage(chars_, &cache, positions, &params_, &layers_, 1.0f, 1.0f, rotation_, &plain);
  if (!plain.pixels) return false;
  const int64_t width = int64_t{plain.width} + scaledBox.width() - box.width();
  uint32_t* stretched = width >= 1 && width <= orvella::kMaxImageSide
                            ? orvella::allocImagePixels(static_cast<int>(width), plain.height)
                            : nullptr;
  const bool resized =
      stretched && ResizeImage(stretched, RectI{0, 0, static_cast<int32_t>(width), plain.height},
                               plain.pixels, RectI{0, 0, plain.width, plain.height},
                               orvella::kResizeHighQuality);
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
  GetObjectBounds(&bounds, &params_, box.l, box.t, box.r, box.b, rotation_, sx, sy);
  if (!orvella::intersects(bounds, RectI{0, 0, width, height})) return;
  stImage image{};
  if (!renderOutput(&image, height, sx, sy)) return;
  DrawImageRecord(&image, surfaceA);
  orvella::freeImagePixels(image.pixels);
}

void CLMXObjectText::RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                                       int32_t height) {
  float sx = 1.0f, sy = 1.0f;
  outputFactors(height, &sx, &sy);
  RenderScaled(surfaceA, surfaceB, width, height, sx, sy);
}

void CLMXObjectText::BeginScrollPlayout(int32_t /*width*/, int32_t /*height*/) {
  freePlayoutImage();
  scrollImageFailed_ = false;
}

void CLMXObjectText::PrepareScrollImage(int32_t /*width*/, int32_t height) {
  freePlayoutImage();
  float sx = 1.0f, sy = 1.0f;
  outputFactors(height, &sx, &sy);
  scrollImageFailed_ = !chars_.empty() && !renderOutput(&playoutImage_, height, sx, sy);
  if (scrollImageFailed_) {
    qWarning("A text of %d characters is too large to scroll; it is left out.",
             static_cast<int>(chars_.size()));
  }
}

QSize CLMXObjectText::GetScrollExtent() const {
  if (!playoutImage_.pixels) return {0, 0};
  const RectI r = imageRect(playoutImage_);
  return {r.r, r.b};
}

void CLMXObjectText::RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* /*target*/,
                                      int32_t /*extra*/) {
  if (!surface || !playoutImage_.pixels) return;
  const RectI part = orvella::intersect(imageRect(playoutImage_), band);
  if (part.isEmpty()) return;
  const QImage image = orvella::wrapReadOnlyPixels(playoutImage_.pixels, playoutImage_.width,
                                                   playoutImage_.height, AlphaKind::kPremultiplied);
  surface->drawImage(QPoint(part.l - band.l, part.t - band.t), image,
                     QRect(part.l - playoutImage_.x, part.t - playoutImage_.y, part.width(),
                           part.height()));
}

void CLMXObjectText::EndScrollPlayout() { freePlayoutImage(); }
