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

class ShapeCreateTracker {
 public:
  // Starts at a left-button press (view coordinates) for a new shape that is not on the page
  // yet. The shape must outlive the drag.
  bool press(CLMXObjectShape& shape, const PointerEvent& event);
  // A move without the left button means the release was lost: the drag is cancelled.
  void move(const PointerEvent& event);
  // True when the shape took its box: the page keeps it; false, and the page deletes it, for a
  // press without a move or a box under 1 × 1 pixel.
  bool release(const PointerEvent& event);
  void cancel();

  bool active() const { return shape_ != nullptr; }
  // The box so far, display coordinates.
  RectI rect() const { return rect_; }
  // The kind's outline over that box, view coordinates; empty until the cursor moved.
  const QPainterPath& overlay() const { return overlay_; }

 private:
  void follow(const QPoint& cursor);
  void reset();

  CLMXObjectShape* shape_ = nullptr;
  QPoint press_;
  QPoint origin_;
  QPoint scroll_;
  RectI rect_;
  bool moved_ = false;
  QPainterPath overlay_;
};

class AdjustHandleTracker {
 public:
  // Starts at a left-button press on the shape's diamond; false for a locked shape or a kind
  // without an adjustment point.
  bool press(CLMXObjectShape& shape, const PointerEvent& event);
  void move(const PointerEvent& event);
  // True when the shape took a new adjustment point.
  bool release(const PointerEvent& event);
  void cancel();

  bool active() const { return shape_ != nullptr; }
  // The point so far, display pixels from the box's top-left.
  QPointF adjust() const { return adjust_; }
  // The outline with that point, turned with the shape, view coordinates.
  const QPainterPath& overlay() const { return overlay_; }

 private:
  void follow(const QPoint& cursor);
  void reset();

  CLMXObjectShape* shape_ = nullptr;
  QPoint press_;
  QPoint displayToView_;
  QPointF start_;
  QPointF adjust_;
  bool moved_ = false;
  QPainterPath overlay_;
};

}  // namespace orvella
