/*
 * Keeps a small picture of one layer's fill and paints it as a button face with a letter and
 * selection rings on top. SetFill renders the picture and picks the letter's colour, and
 * paintEvent only composes what SetFill left behind, so a changed layer shows after the next
 * SetFill. PrepareTextures can load the picture files for several buttons beforehand.
 */
#include "ui/radio_fill_color.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "objects/command_ids.h"
#include "platform/brush.h"
#include "render/layer_brush.h"
#include "ui/fill_texture_cache.h"
#include "ui/main_frame_calls.h"

using namespace orvella;

namespace {

constexpr uint32_t kHatchFore = 0xFF2C99FF;
constexpr uint32_t kHatchBack = 0xFFFFFFFF;

QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// 0xAARRGGBB to COLORREF, alpha dropped.
uint32_t colorrefOf(uint32_t argb) {
  // Swaps red and blue: 0xFF2C99FF gives 0x00FF992C.
  return ((argb >> 16) & 0xff) | (argb & 0xff00) | ((argb & 0xff) << 16);
}

}  // namespace

CRadioFillColor::CRadioFillColor(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(kWidth, kHeight);
  setFocusPolicy(Qt::NoFocus);
  preview_ = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  preview_.fill(0);
  connect(this, &QAbstractButton::clicked, this, [this] {
    // An id of 0 means that no layer has been set, so the click selects nothing.
    if (calls_ && id_ != 0) calls_->SelectLayerButton(id_);
  });
}

void CRadioFillColor::SetLayer(int id) {
  static const char* const kLabels[] = {"F", "E", "O", "S"};
  id_ = id;
  setObjectName(QString::number(id));
  // The letter is found by the distance from kCmdFillLayer, so the ids must stay consecutive and
  // in the order of kLabels. Other ids get no letter.
  setText(id >= kCmdFillLayer && id <= kCmdShadowLayer ? QString::fromLatin1(kLabels[id - kCmdFillLayer]) : QString());
}

void CRadioFillColor::SetSelected(bool selected) {
  selected_ = selected;
  update();
}

// Measures the distance between the colour and its inverse over the three channels. Black gives
// 255 per channel, about 441 in all, so its letter is white; grey 0x808080 differs from 0x7F7F7F
// by 1 per channel, and the letter falls back to black.
uint32_t CRadioFillColor::LabelColorFor(const stLayer& layer) {
  if (layer.fillType == kBrushTexture) return 0;
  const uint32_t c = colorrefOf(layer.fillType == kBrushGradient ? layer.stopColors[0] : layer.color);
  const uint32_t inverse = c ^ 0xFFFFFF;
  double sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double d = static_cast<double>((c >> shift) & 0xff) - static_cast<double>((inverse >> shift) & 0xff);
    sum += d * d;
  }
  return static_cast<int>(std::sqrt(sum)) < 100 ? 0 : inverse;
}

// The size asked for here must match the one SetFill passes to preview().
void CRadioFillColor::PrepareTextures(const stLayer* layers, int count, FillTextureCache* cache) {
  QStringList paths;
  for (int i = 0; i < count; ++i)
    if (layers[i].fillType == kBrushTexture) paths << texturePath(layers[i]);
  (cache ? cache : &FillTextureCache::shared())->prepare(paths, QSize(kWidth, kHeight));
}

void CRadioFillColor::SetFill(const stLayer* layer) {
  if (!layer) return;
  const QRect area(0, 0, kWidth, kHeight);
  preview_.fill(0);
  QPainter p(&preview_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (layer->fillType == kBrushGradient) {
    // The stops made opaque; the record is packed, so copy them out first.
    const int count = std::clamp<int>(layer->stopCount, 0, 16);
    // The whole record arrays are copied whatever the count, so these must hold at least as many
    // entries as the record does.
    float positions[16];
    uint32_t colors[16];
    std::copy(std::begin(layer->stopPositions), std::end(layer->stopPositions), positions);
    std::copy(std::begin(layer->stopColors), std::end(layer->stopColors), colors);
    for (uint32_t& c : colors) c |= 0xFF000000u;
    const QGradientStops stops = gradientStops(positions, colors, count);
    if (layer->gradientKind == 1) {
      QPainterPath outline;
      outline.addRect(QRectF(area));
      PathGradient(outline, QPointF(kWidth / 2.0, kHeight / 2.0), stops).fill(&p);
    } else {
      p.fillRect(area, QBrush(angledLinearGradient(QRectF(area), layer->gradientAngle, stops)));
    }
  } else if (layer->fillType == kBrushTexture) {
    FillTextureCache* cache = cache_ ? cache_ : &FillTextureCache::shared();
    const QImage picture = cache->preview(texturePath(*layer), area.size());
    // A null preview means there is no picture to show; the hatch marks that case.
    if (!picture.isNull()) {
      p.drawImage(0, 0, picture);
    } else {
      p.fillRect(area, dottedDiamondHatch(kHatchFore, kHatchBack));
    }
  } else {
    p.fillRect(area, QColor::fromRgb(layer->color | 0xFF000000u));
  }
  // The painter is finished first because repaint() runs paintEvent at once, and that reads
  // preview_.
  p.end();
  labelColor_ = LabelColorFor(*layer);
  repaint();
}

void CRadioFillColor::paintEvent(QPaintEvent*) {
  QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(palette().color(QPalette::Button));
  QPainter p(&frame);
  p.drawImage(0, 0, preview_);
  // Frames one pixel each, from the outside in.
  const QColor rings[] = {selected_ ? fromColorref(0xFF0000) : QColor(Qt::black),
                          selected_ ? QColor(Qt::black) : QColor(Qt::white), QColor(Qt::white)};
  const int count = selected_ ? 3 : 2;
  // A one-pixel pen draws the right and bottom sides one pixel beyond the rectangle's size, so it
  // is shrunk to stay inside the button.
  QRect r = rect().adjusted(0, 0, -1, -1);
  for (int i = 0; i < count; ++i) {
    p.setPen(rings[i]);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    r.adjust(1, 1, -1, -1);
  }
  p.setPen(fromColorref(labelColor_));
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  p.end();
  QPainter(this).drawImage(0, 0, frame);
}

void CRadioFillColor::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // The first click of the pair has already selected the layer. Returning here keeps the base
    // class from taking the second press as another click.
    emit layerEditRequested(id_);
    e->accept();
    return;
  }
  QAbstractButton::mouseDoubleClickEvent(e);
}
