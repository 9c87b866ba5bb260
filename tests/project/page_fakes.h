#pragma once

// Stand-ins for what a page talks to: the editor view, the main frame, the project and the
// background, and an object whose answers the tests set.

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include "objects/lmx_object.h"
#include "project/page_host.h"
#include "project/page_manager.h"
#include "tests/support/fake_page_frame.h"

namespace orvella::test {

class FakeView : public PageView {
 public:
  FakeView();
  ~FakeView();

  bool isLayoutDone() const override { return layoutDone; }
  RectI pageRect() const override { return rect; }
  QPainter* drawingSurface() override { return painter_.get(); }
  void SetPageLayout(int32_t pageType, bool showScrollBars) override {
    layouts.emplace_back(pageType, showScrollBars);
  }
  // The position given back stops at scrollLimit, as a bar stops at the end of its range.
  int32_t SetVertScroll(int32_t position, int32_t maximum) override {
    vertCalls.emplace_back(position, maximum);
    return std::min(position, scrollLimit);
  }
  int32_t SetHorzScroll(int32_t position, int32_t maximum) override {
    horzCalls.emplace_back(position, maximum);
    return std::min(position, scrollLimit);
  }
  void invalidate(const RectI& clientRect) override { invalidated.push_back(clientRect); }
  void invalidateAll() override { ++wholeInvalidations; }

  bool layoutDone = true;
  RectI rect{100, 50, 1060, 590};  // 960 x 540, the HD page at 50 %
  std::vector<std::pair<int32_t, bool>> layouts;
  std::vector<std::pair<int32_t, int32_t>> vertCalls;  // position, maximum
  std::vector<std::pair<int32_t, int32_t>> horzCalls;
  int32_t scrollLimit = std::numeric_limits<int32_t>::max();
  std::vector<RectI> invalidated;
  int wholeInvalidations = 0;

 private:
  QImage surface_;
  std::unique_ptr<QPainter> painter_;
};

class FakeProject : public PageProject {
 public:
  explicit FakeProject(QString folder) : folder_(std::move(folder)) {}

  QSize thumbnailSize() const override { return thumbSize; }
  QString dataFolder() const override { return folder_ + "/Data"; }
  QString objectFolder() const override { return folder_ + "/Object"; }
  CLMXObject* lastInsertedObject() const override { return lastInserted; }
  void setLastInsertedObject(CLMXObject* object) override { lastInserted = object; }
  void SetModified(bool m) override { modified = m; }
  void PushPageUndo(int32_t kind, CPageManager* page) override { undo.emplace_back(kind, page); }
  PageFrame* frame() override { return &mainFrame; }
  Clipboard* clipboard() const override { return clip; }
  // What the page told its project, as a project's listeners would hear it.
  void pageChanged(const CPageManager& /*page*/, PageChange what) override {
    ++(what == PageChange::kThumbnail ? thumbnailChanges : pageChanges);
  }
  void attributeBlockChanged(AttributeBlock block) override { attributeBlocks.push_back(block); }

  QSize thumbSize{300, 170};
  Clipboard* clip = nullptr;
  CLMXObject* lastInserted = nullptr;
  bool modified = false;
  std::vector<std::pair<int32_t, CPageManager*>> undo;
  FakeFrame mainFrame;
  int pageChanges = 0;
  int thumbnailChanges = 0;
  std::vector<AttributeBlock> attributeBlocks;

 private:
  QString folder_;
};

struct BackgroundLog {
  int resets = 0;
  int frees = 0;
  int reloads = 0;
  int rescales = 0;
};

class FakeBackground : public PageBackground {
 public:
  FakeBackground(BackgroundLog* log, bool on, QString name)
      : log_(log), enabled(on), name(std::move(name)) {}

  bool isEnabled() const override { return enabled; }
  QString fileName() const override { return name; }
  void Reset() override { ++log_->resets; }
  void FreePixels() override { ++log_->frees; }
  bool Reload() override { return ++log_->reloads, enabled; }
  bool Rescale() override { return ++log_->rescales, enabled; }
  // Tests of importing and naming use the real background.
  bool ImportFile(const QString&) override { return false; }
  bool SetFileName(const QString&) override { return false; }

 private:
  BackgroundLog* log_;

 public:
  bool enabled;
  QString name;
};

// What happened to an object, shared with the test so that it can be read after the object is
// gone, whichever outlives the other.
struct ObjectLog {
  int prepares = 0;
  int freeCaches = 0;
  int zooms = 0;
  int handleComputes = 0;
  int setPages = 0;
  int draws = 0;
  int handleDraws = 0;
  int stopEditingCalls = 0;
  int attributePosts = 0;
  bool destroyed = false;
};
using ObjectLogPtr = std::shared_ptr<ObjectLog>;

template <size_t N>
std::array<ObjectLogPtr, N> makeLogs() {
  std::array<ObjectLogPtr, N> logs;
  for (auto& log : logs) log = std::make_shared<ObjectLog>();
  return logs;
}

// An object of any type code whose state the test sets. Hits use the base rules on its display
// rectangle.
class FakeObject : public CLMXObject {
 public:
  FakeObject(ObjectPage* page, int32_t type, ObjectLogPtr log = nullptr);
  ~FakeObject() override;

  int32_t GetType() const override { return type; }
  QString GetName() const override { return name; }
  EditStop StopEditing() override;
  bool IsEditing() const override { return editing; }
  bool GetBlink() const override { return blinking; }
  bool GetTyping() const override { return typing; }
  bool CanBlink() const override { return canBlink; }
  bool HasAdjustHandle() const override { return adjustHandle; }
  bool HitAdjustHandle(int32_t x, int32_t y) const override {
    return adjustHandle && adjustRect.contains(x, y);
  }
  void SetPage(ObjectPage* page) override;
  ObjectOutcome Prepare() override;
  void FreeCache() override { ++log_->freeCaches; }
  void OnZoom() override { ++log_->zooms; }
  void ComputeHandles() override;
  void Draw() override { ++log_->draws; }
  void DrawHandles() override { ++log_->handleDraws; }
  void PostAttributesToFrame() override { ++log_->attributePosts; }

  // Sets the display rectangle and the handles round it.
  void place(const RectI& rect);
  void setRotation(int32_t degrees) { rotation_ = degrees; }

  int32_t type;
  QString name;
  bool editing = false;
  EditStop stopResult = EditStop::Stopped;  // what StopEditing reports while editing
  bool blinking = false;
  bool typing = false;
  bool canBlink = false;
  bool adjustHandle = false;
  RectI adjustRect;
  ObjectOutcome prepareResult = ObjectOutcome::Keep;

 private:
  ObjectLogPtr log_;
};

}  // namespace orvella::test
