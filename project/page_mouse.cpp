// The mouse side of the page: hit codes and the drags (move and Ctrl-copy, rotation, resize,
// adjustment handle, rubber band, new shape) as state machines fed by the view. Objects change
// only on release; the outlines of a running drag are painted by the view over the page.

#include <cstdlib>

#include <QPen>

#include "objects/shape_object.h"
#include "objects/text_object.h"
#include "platform/byte_reader.h"
#include "project/page_manager.h"
#include "project/page_tracking.h"
#include "render/geometry.h"
#include "render/overlay_dc.h"

using orvella::PageDrag;
using orvella::PointerEvent;
using orvella::RectI;

namespace orvella {

// Rounds toward zero to a multiple of 15, since integer division truncates: 44 gives 30 and -20
// gives -15.
int32_t snapRotation(int32_t angle) { return angle / 15 * 15; }

// Keeps the longer axis and zeroes the other: (-8, 3) becomes (-8, 0). A tie keeps the vertical
// part, so (5, 5) becomes (0, 5).
QPoint constrainDisplacement(QPoint d) {
  if (std::abs(d.x()) > std::abs(d.y())) return {d.x(), 0};
  return {0, d.y()};
}

}  // namespace orvella

namespace {

// Sizing handles are numbered 0 to 7 and HitTest returns that number as the hit code, so the other
// codes start at 8.
constexpr int kLastSizingHandle = 7;

// Whole turns such as 360 or -720 count as unturned.
bool isTurned(int32_t angle) { return angle % 360 != 0; }

}  // namespace

// Hit codes --------------------------------------------------------------------------------------

int CPageManager::HitTest(int32_t x, int32_t y, CLMXObject** out) {
  // Not a plain query: it may clear or replace the selection. Handles of selected objects are
  // tried first, then object bodies. Codes: 0-7 sizing handle, 8 rotation, 9 adjustment, 10 a
  // sizing handle while several are selected, 11 no object and nothing selected, 12 no object and
  // the selection was cleared, 13 the only selected object, 14 selected from an empty selection,
  // 15 a lone selection replaced or several kept.
  if (out) *out = nullptr;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    CLMXObject* object = it->get();
    if (!isSelected(object)) continue;
    if (out) *out = object;
    if (object->HasAdjustHandle() && object->HitAdjustHandle(x, y)) return 9;
    // Handles are kept unscrolled, while x and y are relative to the page origin in the view, so
    // the scroll offset is taken off the handle.
    for (int h = 0; h <= kLastSizingHandle; ++h)
      if (object->handle(h).translated(-scrollX_, -scrollY_).contains(x, y))
        return selection_.size() < 2 ? h : 10;
    // Unlike sizing, rotation stays available with several objects selected; startRotate takes
    // them together.
    if (object->IsRotatable() &&
        object->handle(orvella::kRotationHandle).translated(-scrollX_, -scrollY_).contains(x, y))
      return 8;
  }
  // The loop may have left a selected object here whose handles were all missed.
  if (out) *out = nullptr;
  CLMXObject* hit = ObjectFromPoint(x, y);
  // Taken before the selection changes, so that the redraw also covers the handles about to
  // vanish.
  const RectI before = GetSelectionBounds();
  if (!hit) {
    if (selection_.empty()) return 11;
    selection_.clear();
    redrawSelection(before);
    return 12;
  }
  if (out) *out = hit;
  if (selection_.empty()) {
    selection_.push_back(hit);
    redrawSelection(before);
    return 14;
  }
  if (selection_.size() == 1) {
    if (selection_.front() == hit) return 13;
    // Falls through to code 15, which makes startMove include the old object's bounds in its
    // redraw.
    selection_.assign(1, hit);
    redrawSelection(before);
  }
  // With two or more selected the selection stays, whether it holds the hit object or not.
  return 15;
}

// Press, move, release ---------------------------------------------------------------------------

bool CPageManager::OnLButtonDown(const PointerEvent& event) {
  // Runs before the button check, so a press with another button also ends a drag in progress.
  CancelTracking();
  if (!(event.buttons & Qt::LeftButton)) return false;
  // Must precede HitTest, which can replace the selection and with it these bounds.
  const RectI previous = GetSelectionBounds();
  CLMXObject* hit = nullptr;
  // From view to page-origin coordinates: a press at x 110 with originX_ 100 is tested at 10.
  const int code = HitTest(event.position.x() - originX_, event.position.y() - originY_, &hit);
  if (code == 10) return false;
  if (code <= kLastSizingHandle) {
    CLMXObject* one = selection_.size() == 1 ? selection_.front() : nullptr;
    auto drag = std::make_unique<PageDrag>();
    drag->kind = PageDrag::Kind::Resize;
    drag->before = previous;
    // If the press is refused, drag_ stays null, the new drag dies here and the method returns
    // false.
    if (one && drag->resize.press(*one, code, event)) drag_ = std::move(drag);
  } else if (code == orvella::kRotationHandle) {
    startRotate(event, hit);
  } else if (code == 9) {
    CLMXObject* one = selection_.size() == 1 ? selection_.front() : nullptr;
    // HitTest can return 9 with several objects selected or on a locked one, so both are ruled out
    // here.
    auto* shape = one && one->GetType() == orvella::kObjectShape && !one->isLocked()
                      ? dynamic_cast<CLMXObjectShape*>(one)
                      : nullptr;
    auto drag = std::make_unique<PageDrag>();
    drag->kind = PageDrag::Kind::Adjust;
    drag->before = previous;
    if (shape && drag->adjust.press(*shape, event)) drag_ = std::move(drag);
  } else if (code == 11 || code == 12) {
    // Code 12 has already emptied the selection, so a band starts with nothing selected.
    startBand(event);
  } else {
    // Codes 13, 14 and 15 drag the whole selection. With several selected, pressing an object
    // outside the selection still moves the selected ones.
    startMove(event, code, previous);
  }
  SyncLastInserted();
  return IsTracking();
}

void CPageManager::OnMouseMove(const PointerEvent& event) {
  if (!drag_) return;
  // A move without the left button means the release was lost: the drag is off.
  if (!(event.buttons & Qt::LeftButton)) {
    CancelTracking();
    return;
  }
  switch (drag_->kind) {
    case PageDrag::Kind::Move: followMove(event); break;
    case PageDrag::Kind::Rotate: followRotate(event); break;
    case PageDrag::Kind::Resize: drag_->resize.move(event); break;
    case PageDrag::Kind::Adjust: drag_->adjust.move(event); break;
    case PageDrag::Kind::CreateShape: drag_->create.move(event); break;
    case PageDrag::Kind::Band:
      drag_->current = event.position;
      // Stays set once the pointer has left the press point, even if it returns there.
      drag_->moved |= event.position != drag_->press;
      break;
  }
  if (view_) view_->invalidateAll();
}

void CPageManager::OnLButtonUp(const PointerEvent& event) {
  if (!drag_) return;
  switch (drag_->kind) {
    case PageDrag::Kind::Move: endMove(event); break;
    case PageDrag::Kind::Rotate: endRotate(event); break;
    case PageDrag::Kind::Resize: {
      CLMXObject* object = selection_.size() == 1 ? selection_.front() : nullptr;
      // Copied out because the reset below destroys the drag; release() is a call on the drag's
      // own member, so it has to come before that too.
      const RectI before = drag_->before;
      const bool changed = drag_->resize.release(event);
      drag_.reset();
      if (object) endObjectDrag(changed, before);
      break;
    }
    case PageDrag::Kind::Adjust: {
      const RectI before = drag_->before;
      const bool changed = drag_->adjust.release(event);
      drag_.reset();
      endObjectDrag(changed, before);
      break;
    }
    case PageDrag::Kind::Band: endBand(event); break;
    case PageDrag::Kind::CreateShape: endCreateShape(event); break;
  }
  if (view_) view_->invalidateAll();
}

// Common end of a resize or adjustment. An unchanged object only gets its handles back; a changed
// one is redrawn over both its old and new place.
void CPageManager::endObjectDrag(bool changed, const RectI& before) {
  if (!changed) {
    DrawHandles();
    InvalidateSelection();
    return;
  }
  // HitTest and CursorAt read the stored handles, so these are renewed as soon as the geometry has
  // changed.
  for (CLMXObject* object : selection_) object->ComputeHandles();
  redrawSelection(before);
  mouseCompletion(true);
}

// The tool mode goes back before the reset, as its old value lives in the drag. The three trackers
// are cancelled whatever the kind, and an unfinished new shape is destroyed with the drag.
void CPageManager::CancelTracking() {
  if (!drag_) return;
  if (drag_->kind == PageDrag::Kind::Rotate)
    if (orvella::PageFrame* f = frame()) f->setToolMode(drag_->oldToolMode);
  drag_->resize.cancel();
  drag_->adjust.cancel();
  drag_->create.cancel();
  drag_.reset();
  if (view_) view_->invalidateAll();
}

bool CPageManager::IsTracking() const { return drag_ != nullptr; }

// Move and Ctrl-copy -----------------------------------------------------------------------------

void CPageManager::startMove(const PointerEvent& event, int code, const RectI& previous) {
  auto drag = std::make_unique<PageDrag>();
  drag->kind = PageDrag::Kind::Move;
  drag->press = event.position;
  drag->hitCode = code;
  // With code 15 the press may have replaced a lone selection, so the old object's bounds join the
  // area redrawn on release.
  drag->before = code == 15 ? unite(previous, GetSelectionBounds()) : GetSelectionBounds();
  // The first rectangle is the fixed start, the second the working one that follows the pointer.
  for (CLMXObject* object : selection_)
    drag->items.push_back({object, object->displayRect(), object->displayRect(), {}});
  drag_ = std::move(drag);
}

// Works from the press point and the start rectangles, not from the last move, so no error builds
// up. Modifiers are read at each event, so Shift and Ctrl can be pressed or let go in mid-drag.
// Press (100, 100), pointer (130, 110): the shift is (30, 10), with Shift held (30, 0).
void CPageManager::followMove(const PointerEvent& event) {
  PageDrag& d = *drag_;
  if (event.position != d.press) d.moved = true;
  QPoint delta = event.position - d.press;
  if (event.modifiers & Qt::ShiftModifier) delta = orvella::constrainDisplacement(delta);
  const bool copying = (event.modifiers & Qt::ControlModifier) != 0;
  for (PageDrag::Item& item : d.items) {
    // Locked objects stay put, but a copy of one may be dragged anywhere.
    if (item.object->isLocked() && !copying) {
      // Resets what an earlier event with Ctrl held may have left, so a locked object shows no
      // outline once Ctrl is released.
      item.working = item.start;
      item.outline = QPainterPath();
      continue;
    }
    item.working = item.start.translated(delta.x(), delta.y());
    QPainterPath path = item.object->resizeOutline(item.start, item.working);
    const int32_t rotation = item.object->GetRotation();
    if (item.object->IsRotatable() && isTurned(rotation)) RotatePath(&path, item.working, rotation);
    // From page to view coordinates. This comes after the turn, because item.working is in page
    // coordinates.
    path.translate(originX_ - scrollX_, originY_ - scrollY_);
    item.outline = path;
  }
}

void CPageManager::endMove(const PointerEvent& event) {
  // Takes in the release position and modifiers, which may differ from those of the last move.
  followMove(event);
  const PageDrag& d = *drag_;
  // A plain click, with or without Ctrl, ends here: nothing is moved or copied.
  if (!d.moved) {
    drag_.reset();
    DrawHandles();
    InvalidateSelection();
    return;
  }
  bool changed = false;
  if (event.modifiers & Qt::ControlModifier) {
    // Reads the items of drag_, so it must run before the reset below.
    duplicateSelection();
    changed = true;
    UpdatePageText();
  } else {
    // A drag that went out and came back leaves working equal to start and changes nothing.
    for (const PageDrag::Item& item : d.items)
      if (!item.object->isLocked() && item.working != item.start)
        changed |= moveObjectTo(item.object, item.working);
  }
  // d refers into drag_, so the bounds are copied before the reset.
  const RectI before = d.before;
  drag_.reset();
  redrawSelection(before);
  if (changed) mouseCompletion(false);
}

// Copies each object by writing its buffer record and reading it into a new object of the same
// type. The copies then become the selection; if none succeeds, the selection ends up empty.
void CPageManager::duplicateSelection() {
  std::vector<CLMXObject*> copies;
  for (const PageDrag::Item& item : drag_->items) {
    orvella::ByteWriter record;
    item.object->WriteBuffer(record);
    std::unique_ptr<CLMXObject> copy = objectMaker_(item.object->GetType(), this);
    if (!copy) continue;
    orvella::ByteReader in(record.data());
    // A copy that cannot read its source's record is dropped; the others go on.
    if (!copy->ReadBuffer(in, false)) continue;
    copy->SetPage(this);
    if (copy->Prepare() == orvella::ObjectOutcome::Remove) continue;
    CLMXObject* added = AddObject(std::move(copy));
    // Puts the copy where its outline was dropped, while the source stays in place.
    added->ApplyCommand(item.working, orvella::kCmdSetDisplayRect);
    copies.push_back(added);
  }
  selection_ = std::move(copies);
}

// Rotation ---------------------------------------------------------------------------------------

void CPageManager::startRotate(const PointerEvent& event, CLMXObject* object) {
  if (!object) return;
  auto drag = std::make_unique<PageDrag>();
  drag->kind = PageDrag::Kind::Rotate;
  drag->press = event.position;
  // The hit object supplies the centre and the starting angle for the whole drag.
  drag->hit = object;
  drag->angle = object->GetRotation();
  drag->before = GetSelectionBounds();
  // The centre is kept in view coordinates to match the pointer positions of the events.
  const RectI view = toView(object->displayRect());
  // The sum is taken in 64 bits so that two large edges cannot overflow: 100 and 301 give 200.
  drag->centre = {static_cast<int32_t>((int64_t{view.l} + view.r) / 2),
                  static_cast<int32_t>((int64_t{view.t} + view.b) / 2)};
  // May leave no items, if all are locked or cannot turn; the drag still runs, but endRotate then
  // changes nothing.
  for (CLMXObject* selected : selection_)
    if (!selected->isLocked() && selected->IsRotatable())
      drag->items.push_back({selected, selected->displayRect(), selected->displayRect(), {}});
  if (orvella::PageFrame* f = frame()) {
    // Saved before the switch; endRotate or CancelTracking puts it back.
    drag->oldToolMode = f->toolMode();
    f->setToolMode(orvella::kToolRotate);
  }
  drag_ = std::move(drag);
}

void CPageManager::followRotate(const PointerEvent& event) {
  PageDrag& d = *drag_;
  if (event.position != d.press) d.moved = true;
  const QPoint c = d.centre;
  // The reference point lies straight above the centre, as y grows downward. The result is the new
  // angle itself, not an amount to add, so all items end at the same angle.
  int32_t angle = GetDragAngle(c.x(), c.y(), c.x(), c.y() - orvella::kRotationArm,
                               event.position.x(), event.position.y());
  if (event.modifiers & Qt::ShiftModifier) angle = orvella::snapRotation(angle);
  d.angle = angle;
  for (PageDrag::Item& item : d.items) {
    QPainterPath path = item.object->resizeOutline(item.start, item.start);
    // Each outline turns with its own rectangle, not around the centre of the hit object.
    RotatePath(&path, item.start, angle);
    path.translate(originX_ - scrollX_, originY_ - scrollY_);
    item.outline = path;
  }
}

void CPageManager::endRotate(const PointerEvent& event) {
  followRotate(event);
  // Moved to a local, so tracking is already over while the commands run, and the drag is freed on
  // either exit.
  std::unique_ptr<PageDrag> drag = std::move(drag_);
  if (orvella::PageFrame* f = frame()) f->setToolMode(drag->oldToolMode);
  // Nothing to apply: the pointer stayed put, the hit object already has this angle, or no item
  // can turn.
  if (!drag->moved || drag->angle == drag->hit->GetRotation() || drag->items.empty()) {
    DrawHandles();
    InvalidateSelection();
    return;
  }
  for (const PageDrag::Item& item : drag->items)
    item.object->ApplyCommand(int32_t{drag->angle % 360}, orvella::kCmdRotation);
  redrawSelection(drag->before);
  mouseCompletion(false);
}

// Rubber band ------------------------------------------------------------------------------------

void CPageManager::startBand(const PointerEvent& event) {
  auto drag = std::make_unique<PageDrag>();
  drag->kind = PageDrag::Kind::Band;
  drag->press = event.position;
  drag->current = event.position;
  drag_ = std::move(drag);
}

void CPageManager::endBand(const PointerEvent& event) {
  std::unique_ptr<PageDrag> drag = std::move(drag_);
  // Normalizing lets the band be drawn in any direction: press (200, 150) and release (50, 40)
  // give 50, 40, 200, 150.
  const RectI band =
      RectI{drag->press.x(), drag->press.y(), event.position.x(), event.position.y()}.normalized();
  if (band.isEmpty()) return;
  for (const auto& owned : objects_) {
    CLMXObject* object = owned.get();
    // The band is in view coordinates, so the object's rectangle is brought there before the
    // comparison.
    RectI r = toView(object->displayRect());
    const int32_t rotation = object->GetRotation() % 360;
    if (object->IsRotatable() && rotation > 0) GetRotatedBounds(&r, r.l, r.t, r.r, r.b, rotation);
    // The object must lie wholly within the band; touching edges count as inside.
    const bool inside = r.l >= band.l && r.t >= band.t && r.r <= band.r && r.b <= band.b;
    if (inside && !isSelected(object)) selection_.push_back(object);
  }
  if (selection_.empty()) return;
  DrawHandles();
  InvalidateSelection();
  SyncLastInserted();
}

// New shape --------------------------------------------------------------------------------------

bool CPageManager::InsertShapeByDrag(const PointerEvent& event) {
  // Starts a shape drag, dropping any running drag and the selection first. The shape belongs to
  // the drag and joins the page's objects in endCreateShape, so a cancelled or refused drag leaves
  // none behind.
  CancelTracking();
  if (!(event.buttons & Qt::LeftButton)) return false;
  ClearSelection();
  const orvella::PageFrame* f = frame();
  auto drag = std::make_unique<PageDrag>();
  drag->kind = PageDrag::Kind::CreateShape;
  drag->press = event.position;
  // Without a frame the shape kind falls back to 0.
  drag->newShape = std::make_unique<CLMXObjectShape>(this, f ? f->insertShapeKind() : 0);
  if (!drag->create.press(*drag->newShape, event)) return false;
  drag_ = std::move(drag);
  return true;
}

void CPageManager::endCreateShape(const PointerEvent& event) {
  std::unique_ptr<PageDrag> drag = std::move(drag_);
  if (!drag->create.release(event)) return;  // the shape goes with the drag
  // Ownership passes to the page here; the returned pointer is what the selection and the project
  // refer to afterwards.
  CLMXObject* added = AddObject(std::move(drag->newShape));
  selection_.assign(1, added);
  added->ComputeHandles();
  Render();
  DrawHandles();
  invalidate(added->GetUpdateRect());
  if (project_) project_->setLastInsertedObject(added);
  added->PostAttributesToFrame();
  mouseCompletion(true);
}

// What the view shows ----------------------------------------------------------------------------

void CPageManager::PaintTrackingOverlay(QImage* pageImage) const {
  if (!drag_ || !pageImage) return;
  const PageDrag& d = *drag_;
  // The outlines are in view coordinates, the image in page coordinates.
  const QPointF toPage(-originX_, -originY_);
  QBufferDC dc(pageImage);
  // Paths can be empty, as for locked objects in a move, and are then skipped.
  const auto outline = [&](const QPainterPath& path) {
    if (!path.isEmpty()) CLMXObject::DrawPathOutline(dc, path.translated(toPage));
  };
  switch (d.kind) {
    case PageDrag::Kind::Move:
    case PageDrag::Kind::Rotate:
      for (const PageDrag::Item& item : d.items) outline(item.outline);
      break;
    case PageDrag::Kind::Resize:
      outline(d.resize.overlay());
      break;
    case PageDrag::Kind::Adjust:
      outline(d.adjust.overlay());
      break;
    case PageDrag::Kind::CreateShape:
      outline(d.create.overlay());
      break;
    case PageDrag::Kind::Band: {
      // Until the pointer has moved there is no band to show.
      if (!d.moved) break;
      const RectI band =
          RectI{d.press.x(), d.press.y(), d.current.x(), d.current.y()}.normalized();
      dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
      dc.drawRect(QRect(band.l - originX_, band.t - originY_, band.width(), band.height()));
      break;
    }
  }
}

int CPageManager::CursorAt(QPoint point) const {
  using orvella::PageCursor;
  // Follows the test order of HitTest but leaves the selection alone, so it can be called on any
  // hover. Only move and rotation fix the cursor; in other drags it still depends on what lies
  // under the point.
  if (drag_) {
    if (drag_->kind == PageDrag::Kind::Move) return static_cast<int>(PageCursor::Move);
    if (drag_->kind == PageDrag::Kind::Rotate) return static_cast<int>(PageCursor::Rotate);
  }
  const int32_t x = point.x() - originX_;
  const int32_t y = point.y() - originY_;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const CLMXObject* object = it->get();
    if (!isSelected(object)) continue;
    if (object->HasAdjustHandle() && object->HitAdjustHandle(x, y))
      return static_cast<int>(PageCursor::Adjust);
    for (int h = 0; h <= kLastSizingHandle; ++h) {
      if (!object->handle(h).translated(-scrollX_, -scrollY_).contains(x, y)) continue;
      if (object->isLocked() || selection_.size() > 1) return static_cast<int>(PageCursor::Arrow);
      // The handle's direction on the screen, turned with the object in eighths of a turn.
      const int32_t rotation = object->IsRotatable() ? object->GetRotation() : 0;
      // Brings the angle into 0 to 359, then adds 22 to round to the nearest eighth: 30 gives 52 /
      // 45 = 1, and -90 becomes 270 and gives 292 / 45 = 6.
      const int turn = static_cast<int>(((rotation % 360 + 360) % 360 + 22) / 45);
      // Opposite handles share a cursor, hence four entries and the modulo. Handle 0 turned by 90
      // degrees has turn 2 and gets SizeNESW.
      static constexpr PageCursor kByDirection[4] = {PageCursor::SizeNWSE, PageCursor::SizeNS,
                                                     PageCursor::SizeNESW, PageCursor::SizeWE};
      return static_cast<int>(kByDirection[(h + turn) % 4]);
    }
    if (object->IsRotatable() &&
        object->handle(orvella::kRotationHandle).translated(-scrollX_, -scrollY_).contains(x, y))
      return static_cast<int>(PageCursor::Rotate);
  }
  const CLMXObject* under = ObjectFromPoint(x, y);
  return static_cast<int>(under ? PageCursor::Move : PageCursor::Arrow);
}
