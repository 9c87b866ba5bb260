// Selecting objects from the view and the keyboard, starting and ending in-place text edits, and
// the animation preview.

#include "objects/animation_object.h"
#include "objects/text_object.h"
#include "project/page_manager.h"
#include "project/page_tracking.h"

using orvella::EditStop;
using orvella::PointerEvent;
using orvella::RectI;

namespace {

// Accepts null. The type tag and the cast must both agree before the object is treated as a text.
CLMXObjectText* asText(CLMXObject* object) {
  return object && object->GetType() == orvella::kObjectText ? dynamic_cast<CLMXObjectText*>(object)
                                                             : nullptr;
}

// The animation preview draws over the page in the view, frame by frame.
class PreviewHost : public orvella::AnimationPreviewHost {
 public:
  // Holds the page and the view without owning them, so it may live no longer than the preview
  // call it is made for. The view may be null.
  PreviewHost(CPageManager& page, orvella::PageView* view) : page_(page), view_(view) {}

  void renderPageWithout(const CLMXObject* object) override {
    page_.RenderExcept(object);
    if (view_) view_->invalidateAll();
  }
  void showFrame(const RectI& viewRect, int /*frameNumber*/, int /*frameCount*/) override {
    // Each frame asks for its repaint at once, because the next frame is drawn over the same page
    // pixels.
    if (!view_) return;
    view_->invalidate(viewRect);
    view_->updateNow();
  }

 private:
  CPageManager& page_;
  orvella::PageView* view_;
};

}  // namespace

// An object this page does not hold, null included, leaves the selection empty.
void CPageManager::SelectObject(CLMXObject* object) {
  if (objects_.empty()) return;
  // Taken before the selection changes, since afterwards the area of the old handles could no
  // longer be worked out.
  const RectI before = GetSelectionBounds();
  selection_.clear();
  if (holds(object)) selection_.push_back(object);
  Render();
  DrawHandles();
  const RectI area = unite(before, holds(object) ? object->GetUpdateRect() : RectI{});
  if (view_) {
    if (!area.isEmpty()) view_->invalidate(area);
    view_->updateNow();
  }
  SyncLastInserted();
}

void CPageManager::ClearSelection() {
  if (selection_.empty()) return;
  const RectI before = GetSelectionBounds();
  selection_.clear();
  Render();
  if (view_) {
    if (!before.isEmpty()) view_->invalidate(before);
    view_->updateNow();
  }
}

// The view position becomes a page position by subtracting the page origin. A miss changes
// nothing, whereas SelectAt clears the selection.
void CPageManager::ToggleSelectionAt(int32_t x, int32_t y) {
  CLMXObject* object = ObjectFromPoint(x - originX_, y - originY_);
  if (!object) return;
  if (isSelected(object)) {
    // Removing handles needs the page drawn anew, while adding an object, below, only paints more
    // handles over it.
    const RectI before = GetSelectionBounds();
    std::erase(selection_, object);
    Render();
    DrawHandles();
    if (view_ && !before.isEmpty()) view_->invalidate(before);
  } else {
    selection_.push_back(object);
    DrawHandles();
    InvalidateSelection();
  }
  SyncLastInserted();
}

// A click on an object that is already selected keeps the whole selection, so several objects stay
// selected together.
void CPageManager::SelectAt(int32_t x, int32_t y) {
  CLMXObject* object = ObjectFromPoint(x - originX_, y - originY_);
  if (!object)
    ClearSelection();
  else if (!isSelected(object))
    SelectObject(object);
}

// No Render is needed: every object ends up selected, so no old handles have to disappear.
void CPageManager::SelectAll() {
  if (objects_.empty()) return;
  selection_.clear();
  for (const auto& object : objects_) selection_.push_back(object.get());
  DrawHandles();
  InvalidateSelection();
  SyncLastInserted();
}

void CPageManager::SelectNextObject() { selectStep(1); }
void CPageManager::SelectPreviousObject() { selectStep(-1); }

void CPageManager::selectStep(int step) {
  if (objects_.empty()) return;
  const RectI before = GetSelectionBounds();
  const size_t count = objects_.size();
  // With several selected, the step goes from the first of them.
  const CLMXObject* from = selection_.empty() ? nullptr : selection_.front();
  const auto at = std::find_if(objects_.begin(), objects_.end(),
                               [from](const auto& owned) { return owned.get() == from; });
  // With nothing selected, a step forward starts at the first object and a step back at the last.
  size_t next = step > 0 ? 0 : count - 1;
  if (from && at != objects_.end()) {
    const size_t index = static_cast<size_t>(at - objects_.begin());
    // Wraps at both ends. With 4 objects, index 3 goes forward to (3 + 1) % 4 = 0, and index 0
    // goes back to (0 + 4 - 1) % 4 = 3; adding count first keeps the unsigned value from going
    // below zero.
    next = step > 0 ? (index + 1) % count : (index + count - 1) % count;
  }
  CLMXObject* object = objects_[next].get();
  selection_.assign(1, object);
  Render();
  DrawHandles();
  const RectI area = unite(before, object->GetUpdateRect());
  if (view_ && !area.isEmpty()) view_->invalidate(area);
  const CLMXObject* posted = project_ ? project_->lastInsertedObject() : nullptr;
  SyncLastInserted();
  // SyncLastInserted posts only a newly taken object; the ribbon follows every step.
  if (!project_ || project_->lastInsertedObject() == posted) object->PostAttributesToFrame();
}

bool CPageManager::EditSelectedText() {
  CLMXObjectText* text = selection_.size() == 1 ? asText(selection_.front()) : nullptr;
  if (!text || text->IsEditing()) return false;
  return BeginTextEdit(0, 0, text, true);
}

// Any drag and any running edit are ended before the new text joins the page. If the edit cannot
// be started, the text is taken out again, so no empty object stays behind.
void CPageManager::InsertTextAt(int32_t x, int32_t y) {
  CancelTracking();
  StopEditing();
  ClearSelection();
  auto* text = static_cast<CLMXObjectText*>(AddObject(std::make_unique<CLMXObjectText>(this)));
  selection_.assign(1, text);
  if (project_) project_->setLastInsertedObject(text);
  text->PostAttributesToFrame();
  if (!BeginTextEdit(x, y, text, false)) RemoveObject(text);
}

void CPageManager::OnLButtonDblClk(const PointerEvent& event) {
  CancelTracking();
  const int32_t x = event.position.x();
  const int32_t y = event.position.y();
  CLMXObjectText* text = asText(ObjectFromPoint(x - originX_, y - originY_));
  const orvella::PageFrame* f = frame();
  // A page without a frame acts as if the select tool were active.
  const bool selectTool = !f || f->toolMode() == orvella::kToolSelect;
  if (text && !text->isLocked() && selectTool) {
    if (!text->IsEditing()) BeginTextEdit(x, y, text, false);
    // A double click on a text already being edited ends here too. A locked text, another kind of
    // object, an empty spot or another tool leads to a new text instead.
    return;
  }
  InsertTextAt(x, y);
}

void CPageManager::PlaySelectedAnimation() {
  if (selection_.empty() || selection_.front()->GetType() != orvella::kObjectAnimation) return;
  auto* animation = dynamic_cast<CLMXObjectAni*>(selection_.front());
  if (!animation) return;
  // The host is a local object, so the animation must not keep a reference to it after PlayPreview
  // returns.
  PreviewHost host(*this, view_);
  animation->PlayPreview(host);
  // The preview has rendered the page without the animation, so the complete page and the handles
  // are drawn again.
  Render();
  DrawHandles();
  InvalidatePageArea();
}

// Closes an edit and decides whether it counts as a change. The state saved for the edit is reset
// only after its last use and before Redraw and CompleteChange run.
void CPageManager::EditingEnded(CLMXObject* object, EditStop stop) {
  if (stop == EditStop::NotEditing || !holds(object)) return;
  bool changed = false;
  if (stop == EditStop::Remove) {
    // A text left blank goes; it was a change only when it held something before or was recorded
    // on the way.
    changed = !editStartBlank_;
    RemoveObject(object);
  } else {
    // The object is written out and compared with the bytes kept in editStart_, so typing a letter
    // and deleting it again is no change by itself.
    orvella::ByteWriter now;
    object->WriteBuffer(now);
    changed = now.data() != editStart_;
  }
  // A step recorded during the edit makes it a change even when the text ends as it began.
  changed = changed || recordedWhileEditing_;
  editStart_.clear();
  editStartBlank_ = false;
  recordedWhileEditing_ = false;
  if (prepared_) Redraw();
  if (changed) CompleteChange();
}
