/*
 * Runs the two mouse drags as one state machine: a press records the shape, the cursor and the
 * page's origin and scroll, each move recomputes a result with its outline, and the release
 * commits that result once. The base class keeps this sequence, while the trackers supply
 * follow(), which turns a cursor into result and overlay, and commit(), which hands the result
 * over. A view point is the surface point plus the origin, and a display point is the surface
 * point plus the scroll.
 */
#include "objects/shape_trackers.h"

#include "objects/shape_object.h"
#include "render/geometry.h"
#include "render/shape_path.h"

namespace orvella {

// Both drags -------------------------------------------------------------------------------------

bool ShapeDrag::begin(CLMXObjectShape& shape, const PointerEvent& event) {
  if (active() || !(event.buttons & Qt::LeftButton)) return false;
  shape_ = &shape;
  press_ = event.position;
  // Fixed for the drag.
  const ObjectPage* page = shape.page();
  origin_ = page ? page->origin() : QPoint();
  scroll_ = page ? page->scrollOffset() : QPoint();
  moved_ = false;
  overlay_ = QPainterPath();
  return true;
}

void ShapeDrag::move(const PointerEvent& event) {
  if (!active()) return;
  if (!(event.buttons & Qt::LeftButton)) {
    cancel();
    return;
  }
  track(event.position);
}

bool ShapeDrag::release(const PointerEvent& event) {
  if (!active()) return false;
  // Moves may have been merged away before the release: its position is the last word.
  track(event.position);
  // A click without motion never reaches commit(). The reset has to come after it, because
  // commit() still uses shape_.
  const bool changed = moved_ && commit();
  reset();
  return changed;
}

void ShapeDrag::track(const QPoint& cursor) {
  // Once the drag has moved, the press point counts like any other: going 5 pixels right and back
  // must bring the result back too.
  if (cursor == press_ && !moved_) return;
  moved_ = true;
  follow(cursor);
}

void ShapeDrag::reset() {
  shape_ = nullptr;
  moved_ = false;
  overlay_ = QPainterPath();
}

// Creating ---------------------------------------------------------------------------------------

bool ShapeCreateTracker::press(CLMXObjectShape& shape, const PointerEvent& event) {
  if (!begin(shape, event)) return false;
  rect_ = {};
  return true;
}

void ShapeCreateTracker::follow(const QPoint& cursor) {
  const RectI surface = shape_->creationRect(press_ - origin_, cursor - origin_);
  rect_ = surface.translated(scroll_.x(), scroll_.y());
  QPainterPath outline;
  DrawShapeOutline(surface.l, surface.t, surface.r, surface.b, &outline, shape_->kind());
  overlay_ = outline.translated(origin_);
}

bool ShapeCreateTracker::commit() { return shape_->TrackCreate(rect_); }

// Adjusting --------------------------------------------------------------------------------------

bool AdjustHandleTracker::press(CLMXObjectShape& shape, const PointerEvent& event) {
  // begin() stands last because it takes the shape, so a refused press leaves no drag active.
  if (shape.isLocked() || !shape.HasAdjustHandle() || !begin(shape, event)) return false;
  start_ = shape.displayAdjust();
  adjust_ = start_;
  return true;
}

void AdjustHandleTracker::follow(const QPoint& cursor) {
  // The motion on the screen: the point moves with the cursor even on a turned shape.
  const QPoint d = cursor - press_;
  // Measured from the press and start_, not from the previous move, so rounding cannot add up over
  // a long drag.
  adjust_ = shape_->draggedAdjust(start_, d.x(), d.y());
  const QPoint displayToView = origin_ - scroll_;
  const RectI view = shape_->displayRect().translated(displayToView.x(), displayToView.y());
  QPainterPath outline;
  BuildShapePath(view.l, view.t, view.r, view.b, &outline, shape_->kind(), adjust_);
  const int angle = shape_->GetRotation();
  if (angle % 360 != 0) {
    RotatePathAbout(&outline, static_cast<float>((static_cast<double>(view.l) + view.r) * 0.5),
                    static_cast<float>((static_cast<double>(view.t) + view.b) * 0.5), angle);
  }
  overlay_ = outline;
}

bool AdjustHandleTracker::commit() { return shape_->TrackAdjustHandle(adjust_); }

}  // namespace orvella
