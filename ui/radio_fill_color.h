#pragma once

// One of the four layer buttons (fill, edge, outline, shadow): a 50 x 20 preview of the layer's
// colour, gradient or picture with its letter on it. A click selects the layer through the main
// frame; a double click asks for the layer's editor.

#include <cstdint>

#include <QAbstractButton>
#include <QImage>

#include "records/attribute_records.h"

namespace orvella {
class FillTextureCache;
class MainFrameCalls;
}  // namespace orvella

class CRadioFillColor : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 20;

  explicit CRadioFillColor(QWidget* parent = nullptr);

  // The main frame that clicks select the layer on; borrowed, may be null.
  void setMainFrameCalls(orvella::MainFrameCalls* calls) { calls_ = calls; }
  // The previews of picture files come from here (the shared cache unless a test gives one).
  void setTextureCache(orvella::FillTextureCache* cache) { cache_ = cache; }

  // Fill "F", edge "E", outline "O", shadow "S" (kCmdFillLayer to kCmdShadowLayer).
  void SetLayer(int id);
  int GetLayer() const { return id_; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }

  // Rebuilds the preview from the layer and repaints.
  void SetFill(const stLayer* layer);
  // Decodes side by side the pictures of the texture layers among `layers` that the cache (the
  // shared one when null) lacks, before the buttons are set one by one.
  static void PrepareTextures(const stLayer* layers, int count, orvella::FillTextureCache* cache = nullptr);

  const QImage& preview() const { return preview_; }
  // COLORREF.
  uint32_t labelColor() const { return labelColor_; }
  QString label() const { return text(); }

  // Black, or the first colour's inverse when that stands far enough from it; black on pictures.
  static uint32_t LabelColorFor(const stLayer& layer);

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 signals:
  // The operator double-clicked: open the editor of this layer (the button's id).
  void layerEditRequested(int id);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  orvella::MainFrameCalls* calls_ = nullptr;
  orvella::FillTextureCache* cache_ = nullptr;
  int id_ = 0;
  bool selected_ = false;
  uint32_t labelColor_ = 0;
  QImage preview_;  // premultiplied
};
