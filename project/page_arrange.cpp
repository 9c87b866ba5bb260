// Grouping, alignment and stacking order of the selected objects.

#include <algorithm>

#include "objects/group_object.h"
#include "project/frame_sizes.h"
#include "project/page_manager.h"
#include "records/environment.h"
#include "render/render_math.h"

using orvella::RectI;
using orvella::saturateToInt32;

namespace {

// The inner safety zone's margin when no options block is known.
constexpr int32_t kDefaultInnerMarginPercent = 11;

}  // namespace

// Returns true only when the object accepted a rectangle that differs from its present one, so
// align() can tell whether anything needs redrawing.
bool CPageManager::moveObjectTo(CLMXObject* object, const RectI& rect) {
  if (rect == object->displayRect()) return false;
  return object->ApplyCommand(rect, orvella::kCmdSetDisplayRect);
}

// Grouping ---------------------------------------------------------------------------------------

int CPageManager::group() {
  if (selection_.empty()) return 0;
  // Taken before any object changes, because redrawSelection() must repaint the old area as well
  // as the new one.
  const RectI before = GetSelectionBounds();
  // Groups do not nest: a selected group gives its children to the new one.
  std::vector<CLMXObject*> groups;
  // The groups go into a list of their own first: the loop below pushes onto selection_, which
  // would invalidate iterators walking it.
  for (CLMXObject* object : selection_)
    if (object->GetType() == orvella::kObjectGroup) groups.push_back(object);
  for (CLMXObject* object : groups) {
    auto* old = dynamic_cast<CLMXObjectGroup*>(object);
    // Taking the front child each time empties the group while its children keep their order. Each
    // one is owned by the page again and selected, so the member scan below finds it.
    while (old && !old->children().empty()) {
      CLMXObject* added = AddObject(old->RemoveObject(old->children().front().get()));
      selection_.push_back(added);
    }
    RemoveObject(object);
  }
  std::vector<CLMXObject*> members;
  // Walking objects_ rather than selection_ gives the members in stacking order, whatever order
  // they were selected in.
  for (const auto& object : objects_)
    if (isSelected(object.get())) members.push_back(object.get());
  auto made = std::make_unique<CLMXObjectGroup>(this);
  for (CLMXObject* member : members) made->AddObject(RemoveObject(member));
  made->SetPage(this);
  // The new group was not added to the page yet, so it is destroyed on return. Its members have
  // already left the page, which is why the whole page area is redrawn and the change is still
  // recorded.
  if (made->Prepare() == orvella::ObjectOutcome::Remove) {
    RedrawPageArea();
    return CompleteChange();
  }
  CLMXObject* added = AddObject(std::move(made));
  selection_.assign(1, added);
  added->ComputeHandles();
  redrawSelection(before);
  SyncLastInserted();
  return CompleteChange();
}

int CPageManager::ungroup() {
  // Only the first selected object is looked at; if it is not a group the command does nothing,
  // even when a group follows later in the selection.
  auto* old = selection_.empty() || selection_.front()->GetType() != orvella::kObjectGroup
                  ? nullptr
                  : dynamic_cast<CLMXObjectGroup*>(selection_.front());
  if (!old) return 0;
  const RectI before = GetSelectionBounds();
  while (!old->children().empty()) {
    CLMXObject* added = AddObject(old->RemoveObject(old->children().front().get()));
    added->ComputeHandles();
    selection_.push_back(added);
  }
  // The group goes only after its last child has been moved out, since it would take any child it
  // still owned with it.
  RemoveObject(old);
  redrawSelection(before);
  SyncLastInserted();
  return CompleteChange();
}

// Alignment --------------------------------------------------------------------------------------

int CPageManager::align(int32_t command) {
  const RectI before = GetSelectionBounds();
  bool moved = false;
  // Shifts all four edges by the same offset, so the size is kept. The sums are made in 64 bits
  // and clamped to the int32 range, so extreme coordinates cannot overflow.
  const auto moveBy = [&](CLMXObject* object, int64_t dx, int64_t dy) {
    const RectI& r = object->displayRect();
    const RectI to{saturateToInt32(r.l + dx), saturateToInt32(r.t + dy),
                   saturateToInt32(r.r + dx), saturateToInt32(r.b + dy)};
    moved |= moveObjectTo(object, to);
  };

  switch (command) {
    case orvella::kCmdAlignRight:
    case orvella::kCmdAlignLeft:
    case orvella::kCmdAlignTop:
    case orvella::kCmdAlignBottom: {
      if (selection_.size() < 2) return 0;
      const auto edge = [command](const CLMXObject* o) -> int64_t {
        const RectI& r = o->displayRect();
        switch (command) {
          case orvella::kCmdAlignRight: return r.r;
          case orvella::kCmdAlignLeft: return r.l;
          case orvella::kCmdAlignTop: return r.t;
          default: return r.b;
        }
      };
      const bool largest = command == orvella::kCmdAlignRight || command == orvella::kCmdAlignBottom;
      // Seeded from the first selected object, so edges beyond any fixed start still find an
      // anchor; the first of equal edges wins.
      CLMXObject* anchor = selection_.front();
      // With left edges 40, 10 and 25, aligning left makes the second object the anchor; the
      // others then move by -30 and -15.
      for (CLMXObject* object : selection_)
        if (largest ? edge(object) > edge(anchor) : edge(object) < edge(anchor)) anchor = object;
      const bool horizontal = command == orvella::kCmdAlignRight || command == orvella::kCmdAlignLeft;
      for (CLMXObject* object : selection_) {
        // The anchor stays where it is, so edge(anchor) gives the same value for every other
        // object in the loop.
        if (object == anchor) continue;
        const int64_t d = edge(anchor) - edge(object);
        moveBy(object, horizontal ? d : 0, horizontal ? 0 : d);
      }
      break;
    }
    case orvella::kCmdAlignCentre:
    case orvella::kCmdAlignHorizontalCentre:
    case orvella::kCmdAlignVerticalCentre:
      for (CLMXObject* object : selection_) {
        const RectI& r = object->displayRect();
        // On a page 1920 wide, an object 200 wide with its left edge at 100 gets dx = 960 - 100 -
        // 100 = 760 and lands at 860. The halves are whole numbers, so odd sizes can end up a
        // pixel off centre.
        const int64_t dx = int64_t{pageWidth_ / 2} - r.width() / 2 - r.l;
        const int64_t dy = int64_t{pageHeight_ / 2} - r.height() / 2 - r.t;
        moveBy(object, command == orvella::kCmdAlignVerticalCentre ? 0 : dx,
               command == orvella::kCmdAlignHorizontalCentre ? 0 : dy);
      }
      break;
    default: {
      // The inner safety zone: the frame with the larger margin.
      const stEnvironment* env = frame() ? frame()->environment() : nullptr;
      const int32_t percent = env ? std::max(env->safetyZone1Margin, env->safetyZone2Margin)
                                  : kDefaultInnerMarginPercent;
      // Without a project the HD width is used.
      const int32_t frameWidth =
          (project_ && project_->formatIndex() == 0 ? orvella::kFrameSD : orvella::kFrameHD).width();
      // Dividing by 10000 takes out both percentages, the zoom and the margin, and 0.5 gives each
      // side half of the margin. At zoom 100, margin 11 and a frame 1920 wide this is 0.11 * 960 =
      // 105.6, so 106. The top and bottom margins use this width-based value too.
      const int64_t m = RoundToInt(zoom() * static_cast<float>(percent) / 10000.0f *
                                   static_cast<float>(frameWidth) * 0.5f);
      for (CLMXObject* object : selection_) {
        const RectI& r = object->displayRect();
        switch (command) {
          case orvella::kCmdAlignSafeLeft: moveBy(object, m - r.l, 0); break;
          case orvella::kCmdAlignSafeRight: moveBy(object, pageWidth_ - m - r.r, 0); break;
          case orvella::kCmdAlignSafeTop: moveBy(object, 0, m - r.t); break;
          default: moveBy(object, 0, pageHeight_ - m - r.b); break;
        }
      }
      break;
    }
  }
  if (moved) redrawSelection(before);
  return CompleteChange();
}

// Stacking order ---------------------------------------------------------------------------------

int CPageManager::restack(int32_t command) {
  std::vector<CLMXObject*> collected;  // bottom to top
  for (const auto& object : objects_)
    if (isSelected(object.get())) collected.push_back(object.get());
  // With nothing or everything selected there is no other object to pass, so no change is
  // recorded.
  if (collected.empty() || collected.size() == objects_.size()) return 0;

  const auto indexOf = [this](const CLMXObject* object) {
    return static_cast<size_t>(
        std::find_if(objects_.begin(), objects_.end(),
                     [object](const auto& owned) { return owned.get() == object; }) -
        objects_.begin());
  };
  // Erasing the slot shifts every later index down by one, so positions are looked up again after
  // each take.
  const auto take = [this](size_t index) {
    std::unique_ptr<CLMXObject> taken = std::move(objects_[index]);
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
  };
  const auto insertAt = [this](size_t index, std::unique_ptr<CLMXObject> object) {
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
  };

  switch (command) {
    case orvella::kCmdBringToFront:
      // Going from the bottom up keeps the selected objects' own order: A B C D with A and C
      // selected becomes B D A C.
      for (CLMXObject* object : collected) objects_.push_back(take(indexOf(object)));
      break;
    case orvella::kCmdSendToBack:
      // Each object goes to index 0, so the lowest must come last to end up lowest: A B C D with B
      // and D selected becomes B D A C.
      for (auto it = collected.rbegin(); it != collected.rend(); ++it) insertAt(0, take(indexOf(*it)));
      break;
    case orvella::kCmdBringForward:
      // From the top down, each steps over the object above it; two selected objects at the top
      // therefore swap.
      for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        const size_t at = indexOf(*it);
        if (at + 1 >= objects_.size()) continue;
        // The neighbour is remembered by pointer because its index changes once the object is
        // taken out. For B in A B C, taking B leaves C at 1, and inserting at 2 gives A C B.
        const CLMXObject* above = objects_[at + 1].get();
        std::unique_ptr<CLMXObject> taken = take(at);
        insertAt(indexOf(above) + 1, std::move(taken));
      }
      break;
    default:
      // The mirror of the case above, from the bottom up: each steps under the object below it,
      // and two selected objects at the bottom swap.
      for (CLMXObject* object : collected) {
        const size_t at = indexOf(object);
        if (at == 0) continue;
        const CLMXObject* below = objects_[at - 1].get();
        std::unique_ptr<CLMXObject> taken = take(at);
        insertAt(indexOf(below), std::move(taken));
      }
      break;
  }
  // Handles are drawn after the page so that they lie on top of it. No object has moved, so the
  // selection's present area is enough to repaint.
  Render();
  DrawHandles();
  InvalidateSelection();
  return CompleteChange();
}
