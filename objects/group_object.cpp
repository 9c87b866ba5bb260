/*
 * Lets several objects act as one by owning them in a list and passing most calls on to each in
 * turn. Archives go through store and load, byte buffers through writeTo and readFrom, and both
 * ways of reading limit how deep groups may nest. The display box is derived from the children's
 * bounding boxes and is taken again after they are prepared, zoomed or moved. A group left without
 * children by Prepare or StopEditing reports Remove, so its owner can drop it.
 */
#include "objects/group_object.h"

#include <algorithm>
#include <limits>

#include "objects/leaf_object_factory.h"
#include "objects/record_fields.h"
#include "platform/archive.h"

using orvella::RectI;

namespace {

// No child record is shorter than a group's own fields.
constexpr size_t kMinChildRecord = CLMXObjectGroup::kOwnBufferSize;

}  // namespace

CLMXObjectGroup::CLMXObjectGroup() = default;

CLMXObjectGroup::CLMXObjectGroup(orvella::ObjectPage* page) : CLMXObject(page) {}

CLMXObjectGroup::~CLMXObjectGroup() = default;

void CLMXObjectGroup::AddObject(std::unique_ptr<CLMXObject> object) {
  // Null is ignored, since the loops over children_ dereference each entry without a test.
  if (object) children_.push_back(std::move(object));
}

std::unique_ptr<CLMXObject> CLMXObjectGroup::RemoveObject(CLMXObject* object) {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [object](const auto& child) { return child.get() == object; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<CLMXObject> taken = std::move(*it);
  children_.erase(it);
  return taken;
}

QString CLMXObjectGroup::GetName() const { return QStringLiteral("Group"); }

// Storage ---------------------------------------------------------------------------------------

void CLMXObjectGroup::store(orvella::ArchiveWriter& out) const {
  orvella::writeRecordHeader(out);
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  orvella::writeRect(out, logicalRect_);
  out.writeObjectList(children_);
}

bool CLMXObjectGroup::load(orvella::ArchiveReader& in) {
  const uint32_t extension = orvella::readRecordHeader(in);
  const int32_t flagA = in.i32();
  const int32_t flagB = in.i32();
  const int32_t locked = in.i32();
  const RectI logical = orvella::readRect(in);
  std::vector<std::unique_ptr<CLMXObject>> children;
  if (!in.ok() || !in.readObjectList(children)) return false;
  // The rectangle follows the child list, and only in records whose header gives a nonzero
  // extension value; otherwise the current one is kept.
  const RectI extensionRect = extension != 0 ? orvella::readRect(in) : extensionRect_;
  if (!in.ok()) return false;
  // nestedTooDeep walks children_, so the new list has to be in place before the check. A list
  // that nests too deep leaves the group empty, its other fields as they were.
  children_ = std::move(children);
  if (nestedTooDeep(0)) {
    children_.clear();
    in.fail(orvella::ArchiveStatus::TooDeep);
    return false;
  }
  flagA_ = flagA;
  flagB_ = flagB;
  locked_ = locked;
  logicalRect_ = logical;
  extensionRect_ = extensionRect;
  return true;
}

bool CLMXObjectGroup::nestedTooDeep(int depth) const {
  for (const auto& child : children_) {
    const auto* group = dynamic_cast<const CLMXObjectGroup*>(child.get());
    // This group sits at depth, a child group at depth + 1. With a limit of 2, say, a group at
    // depth 2 passes and one at depth 3 is refused, the same bound readFrom keeps.
    if (group && (depth + 1 > kMaxNesting || group->nestedTooDeep(depth + 1))) return true;
  }
  return false;
}

int32_t CLMXObjectGroup::GetBufferSize() const {
  // Added up in 64 bits, so a huge total is capped at the int32 limit instead of wrapping to a
  // negative size.
  int64_t size = kOwnBufferSize;
  for (const auto& child : children_) size += child->GetBufferSize();
  return orvella::saturateToInt32(size);
}

void CLMXObjectGroup::WriteBuffer(orvella::ByteWriter& out) const { writeTo(out, false); }

void CLMXObjectGroup::WriteFileBuffer(orvella::ByteWriter& out) const { writeTo(out, true); }

// Both forms share these header fields, in the order readFrom takes them; only the call made on
// each child differs.
void CLMXObjectGroup::writeTo(orvella::ByteWriter& out, bool fileForm) const {
  out.i32(orvella::kObjectGroup);
  out.u32(static_cast<uint32_t>(children_.size()));
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  out.i32(rotation_);
  orvella::writeRect(out, logicalRect_);
  orvella::writeRect(out, extensionRect_);
  for (const auto& child : children_) {
    if (fileForm) {
      child->WriteFileBuffer(out);
    } else {
      child->WriteBuffer(out);
    }
  }
}

bool CLMXObjectGroup::ReadBuffer(orvella::ByteReader& in, bool /*place*/) {
  return readFrom(in, false, 0);
}

bool CLMXObjectGroup::ReadFileBuffer(orvella::ByteReader& in) { return readFrom(in, true, 0); }

// Fields and children stay in locals until the whole record is read, so a reader failure leaves
// this group unchanged. Nested groups come here directly, because ReadBuffer would start the depth
// at 0 again.
bool CLMXObjectGroup::readFrom(orvella::ByteReader& in, bool fileForm, int depth) {
  in.skip(4);  // the type code, read by whoever made this object
  const uint32_t count = in.u32();
  const int32_t flagA = in.i32();
  const int32_t flagB = in.i32();
  const int32_t locked = in.i32();
  const int32_t rotation = in.i32();
  const RectI logical = orvella::readRect(in);
  const RectI extensionRect = orvella::readRect(in);
  if (!in.ok()) return false;
  // Rejects an impossible count before the loop creates anything: with 250 bytes left and a
  // minimum of, say, 100, at most 2 children fit.
  if (count > in.remaining() / kMinChildRecord) {
    in.fail();
    return false;
  }

  std::vector<std::unique_ptr<CLMXObject>> children;
  for (uint32_t i = 0; i < count; ++i) {
    // The type is only peeked at; the reader goes back so that the child gets its record from the
    // type code on.
    const size_t at = in.offset();
    const uint32_t type = in.u32();
    in.seek(at);
    if (!in.ok()) return false;
    std::unique_ptr<CLMXObject> child;
    bool read = false;
    if (type == static_cast<uint32_t>(orvella::kObjectGroup)) {
      if (depth >= kMaxNesting) {
        in.fail();
        return false;
      }
      auto group = std::make_unique<CLMXObjectGroup>(page_);
      read = group->readFrom(in, fileForm, depth + 1);
      child = std::move(group);
    } else {
      child = type <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
                  ? orvella::createLeafObject(static_cast<int32_t>(type), page_)
                  : nullptr;
      if (!child) {
        in.fail();
        return false;
      }
      read = fileForm ? child->ReadFileBuffer(in) : child->ReadBuffer(in, true);
    }
    if (!in.ok()) return false;
    // A child that refused its record (its media is gone) is dropped; the others stay.
    if (read) children.push_back(std::move(child));
  }

  flagA_ = flagA;
  flagB_ = flagB;
  locked_ = locked;
  rotation_ = rotation;
  logicalRect_ = logical;
  extensionRect_ = extensionRect;
  // The new children join any already held. False comes back when none was kept, also for a count
  // of 0, though the fields above are already set; a parent group then drops this one.
  const bool added = !children.empty();
  for (auto& child : children) children_.push_back(std::move(child));
  return added;
}

// Lifecycle -------------------------------------------------------------------------------------

orvella::EditStop CLMXObjectGroup::StopEditing() {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    const orvella::EditStop stop = (*it)->StopEditing();
    if (stop == orvella::EditStop::NotEditing) continue;
    if (stop == orvella::EditStop::Remove) {
      // erase invalidates the iterator, so the loop must not go on, and both paths below return.
      // The box is taken again because the removed child may have set one of its edges.
      children_.erase(it);
      uniteChildBoxes();
      if (children_.empty()) return orvella::EditStop::Remove;
    }
    return orvella::EditStop::Stopped;
  }
  return orvella::EditStop::NotEditing;
}

void CLMXObjectGroup::SetPage(orvella::ObjectPage* page) {
  page_ = page;
  // The box stays empty until uniteChildBoxes or moveBy builds it again from the children.
  displayRect_ = {};
  for (const auto& child : children_) child->SetPage(page);
}

orvella::ObjectOutcome CLMXObjectGroup::Prepare() {
  // Each child is prepared once, and the list changes only after the loop, so its iterators stay
  // valid. The pointers collected here are compared, not followed.
  std::vector<const CLMXObject*> leaving;
  for (const auto& child : children_) {
    if (child->Prepare() == orvella::ObjectOutcome::Remove) leaving.push_back(child.get());
  }
  std::erase_if(children_, [&leaving](const auto& child) {
    return std::find(leaving.begin(), leaving.end(), child.get()) != leaving.end();
  });
  // Taken afresh, so a box from before a zoom change or an earlier Prepare does not linger.
  uniteChildBoxes();
  ComputeHandles();
  return children_.empty() ? orvella::ObjectOutcome::Remove : orvella::ObjectOutcome::Keep;
}

void CLMXObjectGroup::FreeCache() {
  for (const auto& child : children_) child->FreeCache();
}

void CLMXObjectGroup::OnZoom() {
  for (const auto& child : children_) child->OnZoom();
  uniteChildBoxes();
}

void CLMXObjectGroup::uniteChildBoxes() {
  displayRect_ = {};
  for (const auto& child : children_) {
    displayRect_ = orvella::unite(displayRect_, child->GetBoundingRect());
  }
}

// Geometry and hits -----------------------------------------------------------------------------

bool CLMXObjectGroup::HitTest(int32_t x, int32_t y) const { return HitRotatedBox(x, y, rotation_); }

RectI CLMXObjectGroup::GetUpdateRect() const {
  RectI area;
  for (const auto& child : children_) area = orvella::unite(area, child->GetUpdateRect());
  return area;
}

void CLMXObjectGroup::UpdateLogicalRect(bool keepSize) {
  for (const auto& child : children_) child->UpdateLogicalRect(keepSize);
}

void CLMXObjectGroup::ComputeHandles() {
  for (const auto& child : children_) child->ComputeHandles();
}

void CLMXObjectGroup::moveBy(int32_t dx, int32_t dy) {
  displayRect_ = {};
  for (const auto& child : children_) {
    // Every child is sent its own box shifted by the same offset: lefts of 100 and 140 become 105
    // and 145 for a dx of 5. The union is taken after the command, so it counts each child where
    // it ended up.
    child->ApplyCommand(child->displayRect().translated(dx, dy), orvella::kCmdSetDisplayRect);
    displayRect_ = orvella::unite(displayRect_, child->GetBoundingRect());
  }
}

// Drawing and playout ---------------------------------------------------------------------------

void CLMXObjectGroup::Draw() {
  // List order is paint order, so a later child can cover an earlier one.
  for (const auto& child : children_) child->Draw();
}

void CLMXObjectGroup::DrawTo(QPainter* surface) {
  for (const auto& child : children_) child->DrawTo(surface);
}

void CLMXObjectGroup::RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                                   int32_t height, float sx, float sy) {
  for (const auto& child : children_) {
    child->RenderScaled(surfaceA, surfaceB, width, height, sx, sy);
  }
}

void CLMXObjectGroup::BeginScrollPlayout(int32_t width, int32_t height) {
  for (const auto& child : children_) child->BeginScrollPlayout(width, height);
}

void CLMXObjectGroup::EndScrollPlayout() {
  for (const auto& child : children_) child->EndScrollPlayout();
}

void CLMXObjectGroup::PrepareScrollImage(int32_t width, int32_t height) {
  for (const auto& child : children_) child->PrepareScrollImage(width, height);
}

void CLMXObjectGroup::RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                                        int32_t height) {
  for (const auto& child : children_) child->RenderOutputFrame(surfaceA, surfaceB, width, height);
}

void CLMXObjectGroup::RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                                       int32_t extra) {
  // Children are not tested against the band here; each is handed the whole of it.
  for (const auto& child : children_) child->RenderScrollBand(band, surface, target, extra);
}

QSize CLMXObjectGroup::GetScrollExtent() const {
  QSize extent(0, 0);
  // Width and height grow separately: children of 300 by 50 and 100 by 80 give 300 by 80, and an
  // empty group gives 0 by 0.
  for (const auto& child : children_) extent = extent.expandedTo(child->GetScrollExtent());
  return extent;
}
