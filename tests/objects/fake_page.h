#pragma once

// Stand-ins for the page and the main frame that objects talk to, and a base object whose
// switches the tests set.

#include <memory>
#include <ostream>
#include <vector>

#include <QImage>
#include <QPainter>

#include "objects/lmx_object.h"
#include "objects/object_host.h"

namespace orvella {

// Test messages show rectangles by their edges.
inline void PrintTo(const RectI& r, std::ostream* os) {
  *os << "(" << r.l << "," << r.t << "," << r.r << "," << r.b << ")";
}

}  // namespace orvella

namespace orvella::test {

class FakeEditorContext : public EditorContext {
 public:
  int32_t toolMode() const override { return mode; }
  void setToolMode(int32_t m) override { mode = m; }
  const stAttribute& defaultAttributes() const override { return defaults; }
  stAttribute& selectionAttributes() override { return selection; }
  void attributesChanged() override { ++notifications; }

  int32_t mode = kToolSelect;
  stAttribute defaults{};
  stAttribute selection{};
  int notifications = 0;
};

class FakePage : public ObjectPage {
 public:
  FakePage() = default;
  ~FakePage();

  QPoint scrollOffset() const override { return scroll; }
  RectI pageRect() const override { return rect; }
  QPoint origin() const override { return originPoint; }
  float zoom() const override { return zoomPercent; }
  bool IsRectVisible(const RectI& displayRect) const override;
  QPainter* drawingSurface() override { return painter_.get(); }
  void invalidate(const RectI& viewRect) override { invalidated.push_back(viewRect); }
  EditorContext* editor() override { return editorContext; }
  QString objectFolder() const override { return mediaFolder; }
  // Copies nothing: the source's bare name when it lies in mediaFolder, else a failure.
  bool importMediaFile(const QString& sourcePath, QString* name) override;

  // A transparent surface of the page area's size for Draw and the handles to paint into;
  // takeSurface() ends the painting and returns the pixels.
  void beginSurface();
  QImage takeSurface();

  QString mediaFolder;
  QPoint scroll;
  RectI rect{0, 0, 640, 360};
  QPoint originPoint;
  float zoomPercent = 100.0f;
  EditorContext* editorContext = nullptr;
  std::vector<RectI> invalidated;

 private:
  QImage surface_;
  std::unique_ptr<QPainter> painter_;
};

// The base object with its class-specific answers switchable, counting the calls that matter.
class ProbeObject : public CLMXObject {
 public:
  using CLMXObject::CLMXObject;

  bool IsRotatable() const override { return rotatable; }
  bool HasRoundHandles() const override { return roundHandles; }
  bool ApplyCommand(const CommandValue& value, int32_t code) override;
  bool TrackResize(const RectI& rect) override;

  void setRotation(int32_t degrees) { rotation_ = degrees; }
  void setDisplayRect(const RectI& r) { displayRect_ = r; }

  bool rotatable = false;
  bool roundHandles = true;
  int applyCalls = 0;
  int32_t lastCode = 0;
  int trackResizeCalls = 0;
};

}  // namespace orvella::test
