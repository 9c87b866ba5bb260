#include "objects/shape_trackers.h"

#include "objects/shape_object.h"
#include "render/geometry.h"
#include "render/shape_path.h"

namespace orvella {

namespace {

// Origin and scroll offset of the shape's page, fixed for the drag.
void pageOffsets(const CLMXObjectShape& shape, QPoint* origin, QPoint* scroll) {
  const ObjectPage* page = shape.page();
  *origin = page ? page->origin() : QPoint();
  *scroll = page ? page->scrollOffset() : QPoint();
}

}  // namespace

// Creating ---------------------------------------------------------------------------------------

bool ShapeCreateTracker::press(CLMXObjectShape& shape, const PointerEvent& event) {
  if (active() || !(event.buttons & Qt::LeftButton)) return false;
  shape_ = &shape;
  press_ = event.position;
  pageOffsets(shape, &origin_, &scroll_);
  rect_ = {};
  moved_ = false;
  overlay_ = QPainterPath();
  return true;
}

void ShapeCreateTracker::move(const PointerEvent& event) {
  if (!active()) return;
  if (!(event.buttons & Qt::LeftButton)) {
    cancel();
    return;
  }
  follow(event.position);
}

bool ShapeCreateTracker::release(const PointerEvent& event) {
  if (!active()) return false;
  follow(event.position);
  const bool created = moved_ && shape_->TrackCreate(rect_);
  reset();
  return created;
}

void ShapeCreateTracker::cancel() { reset(); }

void ShapeCreateTracker::follow(const QPoint& cursor) {
  if (cursor == press_ && !moved_) return;
  moved_ = true;
  const RectI surface = shape_->creationRect(press_ - origin_, cursor - origin_);
  rect_ = surface.translated(scroll_.x(), scroll_.y());
  QPainterPath outline;
  DrawShapeOutline(surface.l, surface.t, surface.r, surface.b, &outline, shape_->kind());
  overlay_ = outline.translated(origin_);
}

void ShapeCreateTracker::reset() {
  shape_ = nullptr;
  moved_ = false;
  overlay_ = QPainterPath();
}

// Adjusting --------------------------------------------------------------------------------------

bool AdjustHandleTracker::press(CLMXObjectShape& shape, const PointerEvent& event) {
  if (active() || shape.isLocked() || !shape.HasAdjustHandle() ||
      !(event.buttons & Qt::LeftButton)) {
    return false;
  }
  shape_ = &shape;
  press_ = event.position;
  QPoint origin;
  QPoint scroll;
  pageOffsets(shape, &origin, &scroll);
  displayToView_ = origin - scroll;
  start_ = shape.displayAdjust();
  adjust_ = start_;
  moved_ = false;
  overlay_ = QPainterPath();
  return true;
}

void AdjustHandleTracker::move(const PointerEvent& event) {
  if (!active()) return;
  if (!(event.buttons & Qt::LeftButton)) {
    cancel();
    return;
  }
  follow(event.position);
}

bool AdjustHandleTracker::release(const PointerEvent& event) {
  if (!active()) return false;
  follow(event.position);
  const bool changed = moved_ && shape_->TrackAdjustHandle(adjust_);
  reset();
  return changed;
}

void AdjustHandleTracker::cancel() { reset(); }

void AdjustHandleTracker::follow(const QPoint& cursor) {
  if (cursor == press_ && !moved_) return;
  moved_ = true;
  // The motion on the screen: the point moves with the cursor even on a turned shape.
  const QPoint d = cursor - press_;
  adjust_ = shape_->draggedAdjust(start_, d.x(), d.y());
  const RectI view = shape_->displayRect().translated(displayToView_.x(), displayToView_.y());
  QPainterPath outline;
  BuildShapePath(view.l, view.t, view.r, view.b, &outline, shape_->kind(), adjust_);
  const int angle = shape_->GetRotation();
  if (angle % 360 != 0) {
    RotatePathAbout(&outline, static_cast<float>((static_cast<double>(view.l) + view.r) * 0.5),
                    static_cast<float>((static_cast<double>(view.t) + view.b) * 0.5), angle);
  }
  overlay_ = outline;
}

void AdjustHandleTracker::reset() {
  shape_ = nullptr;
  moved_ = false;
  overlay_ = QPainterPath();
}

}  // namespace orvella
