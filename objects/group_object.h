#pragma once

// A group: objects of one page bound together so that they are selected, moved, drawn, copied and
// stored as one. It owns its children and has no look of its own; its box is the union of theirs.
// It is moved but never resized or rotated with the mouse (it has no handles to grab), and it
// passes no attribute command to its children.

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/lmx_object.h"

class CLMXObjectGroup : public CLMXObject {
 public:
  // Records read by this program hold groups of objects only; one level of groups inside a group
  // is still read, anything deeper is refused as damaged.
  static constexpr int kMaxNesting = 1;
  static constexpr int32_t kOwnBufferSize = 56;

  CLMXObjectGroup();  // unbound, for archive loading
  explicit CLMXObjectGroup(orvella::ObjectPage* page);
  ~CLMXObjectGroup() override;

  // Appends a child; the group takes ownership. Null is ignored.
  void AddObject(std::unique_ptr<CLMXObject> object);
  // Takes a child out and hands it back; null when it is not a child.
  std::unique_ptr<CLMXObject> RemoveObject(CLMXObject* object);
  const std::vector<std::unique_ptr<CLMXObject>>& children() const { return children_; }

  // Storage: the group's own fields, then each child's own record.
  std::string_view className() const override { return "CLMXObjectGroup"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;
  int32_t GetBufferSize() const override;
  void WriteBuffer(orvella::ByteWriter& out) const override;
  void WriteFileBuffer(orvella::ByteWriter& out) const override;
  // True when at least one child was read. A child that refuses its record is dropped; a child
  // code that names no class (or a group nested too deep) fails the whole block, as buffer
  // records do not say where a record ends.
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;
  bool ReadFileBuffer(orvella::ByteReader& in) override;

  int32_t GetType() const override { return orvella::kObjectGroup; }
  QString GetName() const override;
  bool HasRoundHandles() const override { return false; }
  // Stopped when a child was editing. A child that is to go is removed here; a group left empty
  // reports Remove to its owner.
  orvella::EditStop StopEditing() override;
  // Rotated about its centre by the group's rotation, whatever it is.
  bool HitTest(int32_t x, int32_t y) const override;
  RectI GetUpdateRect() const override;

  void SetPage(orvella::ObjectPage* page) override;
  // Prepares every child and takes the union of their boxes afresh. Children that report Remove
  // are removed after the loop; a group left with no children reports Remove.
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override;
  void OnZoom() override;

  void UpdateLogicalRect(bool keepSize) override;
  // The children's; the group's own handle squares stay empty.
  void ComputeHandles() override;

  void Draw() override;
  void DrawTo(QPainter* surface) override;

  void RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height,
                    float sx, float sy) override;
  void BeginScrollPlayout(int32_t width, int32_t height) override;
  void EndScrollPlayout() override;
  void PrepareScrollImage(int32_t width, int32_t height) override;
  void RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                         int32_t height) override;
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                        int32_t extra) override;
  // The largest child extent on each axis.
  QSize GetScrollExtent() const override;

 private:
  bool readFrom(orvella::ByteReader& in, bool fileForm, int depth);
  void writeTo(orvella::ByteWriter& out, bool fileForm) const;
  // kCmdSetDisplayRect and the nudges move every child; nothing else applies.
  void moveBy(int32_t dx, int32_t dy) override;
  bool keepsSizeOnMove() const override { return true; }
  void uniteChildBoxes();
  // Whether groups lie inside this one deeper than kMaxNesting allows below `depth`.
  bool nestedTooDeep(int depth) const;

  std::vector<std::unique_ptr<CLMXObject>> children_;
};
