#include "objects/drag_tracker.h"

#include <cmath>

#include <QTransform>

#include "objects/lmx_object.h"
#include "render/geometry.h"
#include "render/render_math.h"

namespace orvella {

namespace {

// Rotation about (cx, cy), clockwise on the y-down view, then a move by `offset`.
QTransform rotationAbout(const QPointF& centre, int32_t angle, const QPoint& offset) {
  const double radians = angle * 3.1415927 / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform(c, s, -s, c, 0, 0) *
         QTransform::fromTranslate(centre.x() + offset.x(), centre.y() + offset.y());
}

bool isTurned(int32_t angle) { return angle % 360 != 0; }

// The box's centre, to single precision.
QPointF centreOf(const RectI& r) {
  return QPointF(static_cast<float>((static_cast<double>(r.l) + r.r) * 0.5),
                 static_cast<float>((static_cast<double>(r.t) + r.b) * 0.5));
}

}  // namespace

bool ResizeTracker::press(CLMXObject& object, int handle, const PointerEvent& event) {
  if (active() || object.isLocked() || handle < 0 || handle >= kRotationHandle ||
      !(event.buttons & Qt::LeftButton)) {
    return false;
  }
  object_ = &object;
  handle_ = handle;
  rotation_ = object.GetRotation();
  press_ = event.position;
  const ObjectPage* page = object.page();
  displayToView_ = page ? page->origin() - page->scrollOffset() : QPoint();
  start_ = object.displayRect();
  startCentre_ = centreOf(start_);
  rect_ = start_;
  moved_ = false;
  overlay_ = QPainterPath();
  return true;
}

void ResizeTracker::move(const PointerEvent& event) {
  if (!active()) return;
  if (!(event.buttons & Qt::LeftButton)) {
    cancel();
    return;
  }
  follow(event.position);
}

bool ResizeTracker::release(const PointerEvent& event) {
  if (!active()) return false;
  // Moves may have been merged away before the release: its position is the last word.
  follow(event.position);
  const bool changed = moved_ && object_->TrackResize(finalRect());
  reset();
  return changed;
}

void ResizeTracker::cancel() { reset(); }

void ResizeTracker::follow(const QPoint& cursor) {
  if (cursor == press_ && !moved_) return;
  moved_ = true;
  // The motion in the object's own, unrotated frame.
  QPoint p = cursor;
  RotatePointAbout(&p, press_.x(), press_.y(), 360 - rotation_);
  const RectI candidate =
      object_->resizedRect(start_, handle_, p.x() - press_.x(), p.y() - press_.y());
  // A box may be turned inside out, but not flattened to nothing: the last good one stays.
  if ((candidate.width() == 0 && start_.width() != 0) ||
      (candidate.height() == 0 && start_.height() != 0)) {
    return;
  }
  rect_ = candidate;
  const QPainterPath outline = object_->resizeOutline(start_, rect_);
  overlay_ = rotationAbout(startCentre_, isTurned(rotation_) ? rotation_ : 0, displayToView_)
                 .map(outline);
}

RectI ResizeTracker::finalRect() const {
  if (!isTurned(rotation_)) return rect_;
  // The new box keeps its size, and its centre turns about the starting centre, so the edges
  // that were not dragged stay where they were on the screen.
  QPointF centre = centreOf(rect_);
  RotatePointFAbout(&centre, static_cast<float>(startCentre_.x()),
                    static_cast<float>(startCentre_.y()), rotation_);
  const int32_t w = rect_.width();
  const int32_t h = rect_.height();
  const int32_t left = RoundToInt(static_cast<float>(centre.x()) - static_cast<float>(w) * 0.5f);
  const int32_t top = RoundToInt(static_cast<float>(centre.y()) - static_cast<float>(h) * 0.5f);
  return {left, top, saturateToInt32(int64_t{left} + w), saturateToInt32(int64_t{top} + h)};
}

void ResizeTracker::reset() {
  object_ = nullptr;
  handle_ = -1;
  moved_ = false;
  overlay_ = QPainterPath();
}

}  // namespace orvella
