#pragma once

// Dragging out a new shape and dragging a shape's adjustment point, as state machines the editor
// view feeds with its mouse events (see ResizeTracker in drag_tracker.h, which resizes shapes as
// it does every object). The shape is left alone while the drag runs; the tracker shows an
// outline for the view to paint and hands the shape its result once, on release. A cancelled
// drag (Escape, focus lost, grab lost) changes nothing.

#include <QPainterPath>
#include <QPoint>
#include <QPointF>

#include "objects/drag_tracker.h"
#include "render/rect_i.h"

class CLMXObjectShape;

namespace orvella {

// What both drags share: one shape, dragged with the left button, given its result on release.
class ShapeDrag {
 public:
  // A move without the left button means the release was lost: the drag is cancelled.
  void move(const PointerEvent& event);
  // True when the shape took the drag's result.
  bool release(const PointerEvent& event);
  void cancel() { reset(); }

  bool active() const { return shape_ != nullptr; }
  // The outline for the view to paint (CLMXObject::DrawPathOutline), view coordinates; empty
  // until the cursor has moved and after the drag.
  const QPainterPath& overlay() const { return overlay_; }

 protected:
  ~ShapeDrag() = default;
  // Starts on a left-button press; false while a drag runs or for another button.
  bool begin(CLMXObjectShape& shape, const PointerEvent& event);
  // The result and the outline for the cursor; called once the cursor has left the press point.
  virtual void follow(const QPoint& cursor) = 0;
  // Hands the result to the shape.
  virtual bool commit() = 0;

  CLMXObjectShape* shape_ = nullptr;
  QPoint press_;
  QPoint origin_;
  QPoint scroll_;
  QPainterPath overlay_;

 private:
  void track(const QPoint& cursor);
  void reset();

  bool moved_ = false;
};

class ShapeCreateTracker : public ShapeDrag {
 public:
  // Starts at a left-button press (view coordinates) for a new shape that is not on the page
  // yet. The shape must outlive the drag. release() is false, and the page deletes the shape,
  // for a press without a move or a box under 1 × 1 pixel.
  bool press(CLMXObjectShape& shape, const PointerEvent& event);

  // The box so far, display coordinates.
  RectI rect() const { return rect_; }

 private:
  void follow(const QPoint& cursor) override;
  bool commit() override;

  RectI rect_;
};

class AdjustHandleTracker : public ShapeDrag {
 public:
  // Starts at a left-button press on the shape's diamond; false for a locked shape or a kind
  // without an adjustment point.
  bool press(CLMXObjectShape& shape, const PointerEvent& event);

  // The point so far, display pixels from the box's top-left.
  QPointF adjust() const { return adjust_; }

 private:
  void follow(const QPoint& cursor) override;
  bool commit() override;

  QPointF start_;
  QPointF adjust_;
};

}  // namespace orvella
