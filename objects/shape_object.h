#pragma once

// A filled figure of one of the 28 shape kinds, painted with the four layers and effect settings
// that text uses. Most kinds have one adjustment point (a corner radius, an arrow head, a tab)
// that the user drags by a yellow diamond; it is kept relative to the box's top-left, in logical
// pixels (stored) and in display pixels (editing).
//
// New shapes are dragged out with ShapeCreateTracker, resized with ResizeTracker and adjusted
// with AdjustHandleTracker (shape_trackers.h); each calls the matching Track... commit below
// once, on release.

#include <cstdint>

#include <QPointF>
#include <QSize>
#include <QString>

#include "objects/lmx_object.h"
#include "objects/shape_style.h"
#include "records/attribute_records.h"

namespace orvella {

// Bytes of the buffer record.
inline constexpr int32_t kShapeBufferSize = 4144;

}  // namespace orvella

class CLMXObjectShape : public CLMXObject {
 public:
  // Unbound, for archive loading.
  CLMXObjectShape();
  // For a reader that fills the stored fields next.
  explicit CLMXObjectShape(orvella::ObjectPage* page);
  // A new shape of `kind` with the editor's default layers and effect settings
  // (TakeFrameAttributes); its box comes from TrackCreate.
  CLMXObjectShape(orvella::ObjectPage* page, int32_t kind);
  ~CLMXObjectShape() override;

  std::string_view className() const override { return "CLMXObjectShape"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  int32_t GetType() const override { return orvella::kObjectShape; }
  QString GetName() const override;
  RectI GetBoundingRect() const override;
  bool GetBlink() const override { return blink_ != 0; }
  void SetBlink(bool on) override { blink_ = on ? 1 : 0; }
  bool HasAdjustHandle() const override;
  bool IsRotatable() const override { return true; }
  bool CanBlink() const override { return true; }

  bool HitAdjustHandle(int32_t x, int32_t y) const override;
  RectI GetUpdateRect() const override;

  void SetPage(orvella::ObjectPage* page) override;
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override { dropEditorImage(); }
  void OnZoom() override;

  bool ApplyCommand(const orvella::CommandValue& value, int32_t code) override;
  void PostAttributesToFrame() override;
  // The layers and effect settings from the editor's default block.
  void TakeFrameAttributes();
  // Copies the effect settings and layers into a style record (its thumbnail name is left).
  void GetStyle(stShape* out) const;
  // For kCmdShapeStyle the record's layers and effect settings replace the shape's; any other
  // command changes nothing. Always 1, which the gallery relies on.
  int32_t ApplyStyle(const stShape* style, int32_t command);

  void LogicalToDisplay() override;
  void UpdateLogicalRect(bool keepSize) override;

  void DrawHandles() override;
  void DrawBlinkMarks() override;
  void Draw() override;
  void DrawTo(QPainter* surface) override;

  int32_t GetBufferSize() const override { return orvella::kShapeBufferSize; }
  void WriteBuffer(orvella::ByteWriter& out) const override;
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;

  // Resizing: the handle rule is normalised (and square for a circle), and the adjustment point
  // follows the box by RescaleAdjust.
  RectI resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const override;
  QPainterPath resizeOutline(const RectI& start, const RectI& rect) const override;
  bool TrackResize(const RectI& rect) override;

  // Creation: the box a drag from `from` to `to` gives (normalised, square for a circle), and the
  // commit of that box in display coordinates with the kind's default adjustment point. False,
  // nothing changed, for a box under 1 × 1 pixel.
  RectI creationRect(const QPoint& from, const QPoint& to) const;
  bool TrackCreate(const RectI& displayRect);

  // Adjusting: the point a drag by (dx, dy) from `start` gives (display pixels, the rotation not
  // taken out), and its commit. False when the point did not change.
  QPointF draggedAdjust(QPointF start, int32_t dx, int32_t dy) const;
  bool TrackAdjustHandle(QPointF displayAdjust);

  // The adjustment point for a box resized from oldRect to newRect; only the sizes count. A zero
  // old size keeps the point.
  QPointF RescaleAdjust(const RectI& oldRect, const RectI& newRect, QPointF adjust) const;

  void RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height,
                    float sx, float sy) override;
  void BeginScrollPlayout(int32_t width, int32_t height) override;
  void EndScrollPlayout() override;
  void PrepareScrollImage(int32_t width, int32_t height) override;
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                        int32_t extra) override;
  QSize GetScrollExtent() const override;

  // Fields.
  int32_t kind() const { return kind_; }
  const stTextParams& textParams() const { return params_; }
  const stLayerSet& layers() const { return layers_; }
  QPointF logicalAdjust() const { return logicalAdjust_; }
  QPointF displayAdjust() const { return displayAdjust_; }
  float zoomFactor() const { return zoomFactor_; }
  // The cached editor image; null pixels when there is none.
  const stImage& editorImage() const { return editorImage_; }
  const stImage& playoutImage() const { return playoutImage_; }

 private:
  // The stored fields of both records, read whole before any of them is taken.
  struct Stored;
  void takeStored(const Stored& s);
  Stored stored() const;

  void dropEditorImage() override;
  void freePlayoutImage();
  void moveBy(int32_t dx, int32_t dy) override;
  // Only the place is taken: the box keeps its size and the image is moved, not re-made.
  bool keepsSizeOnMove() const override { return true; }
  RectI squared(RectI r) const;
  // The diamond's centre, surface coordinates.
  QPoint adjustPoint() const;
  void drawInto(QPainter* surface);
  // The shape at output scale into a new image (the 486-line output: rendered at scale 1 and
  // stretched across); false when it cannot be made.
  bool renderOutputImage(stImage* out, int32_t height, float sx, float sy) const;

  int32_t kind_ = 0;
  stTextParams params_{};
  stLayerSet layers_;
  QPointF logicalAdjust_;
  QPointF displayAdjust_;
  float zoomFactor_ = 1.0f;
  stImage editorImage_{};
  int32_t blink_ = 0;
  stImage playoutImage_{};
};
