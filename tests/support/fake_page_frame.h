#pragma once

#include <cstdint>

#include "objects/object_host.h"
#include "project/page_host.h"
#include "records/attribute_records.h"

namespace orvella::test {

// The main frame as a page sees it: the tool mode, the editor's attributes and the zoom as the
// test sets them.
class FakeFrame : public PageFrame {
 public:
  int32_t toolMode() const override { return mode; }
  void setToolMode(int32_t m) override { mode = m; }
  const stAttribute& defaultAttributes() const override { return defaults; }
  stAttribute& selectionAttributes() override { return selected; }
  void attributesChanged() override {}
  float zoom() const override { return zoomPercent; }
  int32_t insertShapeKind() const override { return shapeKind; }

  int32_t mode = kToolTextEditing;
  int32_t shapeKind = 0;
  float zoomPercent = 50.0f;
  stAttribute defaults{};
  stAttribute selected{};
};

}  // namespace orvella::test
