#pragma once

// Resizing an object by one of its handles, as a state machine the editor view feeds with its
// mouse events. The object is not touched while the drag runs: the tracker keeps the starting
// box, follows the cursor with an outline for the view to paint over the page, and hands the
// object its new box once, on release. A drag is therefore one change (one undo record), and a
// cancelled drag (Escape, focus lost, grab lost) changes nothing.

#include <cstdint>

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <Qt>

#include "render/rect_i.h"

class CLMXObject;

namespace orvella {

// One mouse event, as the view gets it; position in view coordinates.
struct PointerEvent {
  QPoint position;
  Qt::MouseButtons buttons = Qt::NoButton;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class ResizeTracker {
 public:
  // Starts resizing `object` by handle 0 to 7 from a left-button press. False, and nothing
  // starts, for a locked object, another handle or another button. The object must outlive the
  // drag: cancel() before removing it.
  bool press(CLMXObject& object, int handle, const PointerEvent& event);
  // Moves the outline. A move without the left button means the release was lost: the drag is
  // cancelled.
  void move(const PointerEvent& event);
  // Ends the drag at the release point. True when the object took a new box.
  bool release(const PointerEvent& event);
  void cancel();

  bool active() const { return object_ != nullptr; }
  // The box the object would take now, display coordinates.
  RectI rect() const { return rect_; }
  // The outline to paint over the view (CLMXObject::DrawPathOutline), view coordinates; empty
  // until the cursor has moved and after the drag.
  const QPainterPath& overlay() const { return overlay_; }

 private:
  void follow(const QPoint& cursor);
  RectI finalRect() const;
  void reset();

  CLMXObject* object_ = nullptr;
  int handle_ = -1;
  int32_t rotation_ = 0;
  QPoint press_;
  QPoint displayToView_;  // origin minus scroll offset, fixed for the drag
  RectI start_;
  QPointF startCentre_;
  RectI rect_;
  bool moved_ = false;
  QPainterPath overlay_;
};

}  // namespace orvella
