#pragma once

#include <cstdint>
#include <vector>

#include "objects/object_host.h"
#include "project/page_host.h"
#include "records/attribute_records.h"

namespace orvella::test {

// The main frame as a page sees it: the tool mode, the editor's attributes and the zoom as the
// test sets them, and a count of what the page asked it to repaint.
class FakeFrame : public PageFrame {
 public:
  int32_t toolMode() const override { return mode; }
  void setToolMode(int32_t m) override { mode = m; }
  const stAttribute& defaultAttributes() const override { return defaults; }
  stAttribute& selectionAttributes() override { return selected; }
  void attributesChanged() override {}
  float zoom() const override { return zoomPercent; }
  void UpdateLayerButtons(int32_t block) override { layerButtons.push_back(block); }
  void RepaintPagePane() override { ++pagePaneRepaints; }
  void RepaintPlayPane() override { ++playPaneRepaints; }
  void RepaintThumbnailPane() override { ++thumbnailPaneRepaints; }
  int32_t insertShapeKind() const override { return shapeKind; }

  int32_t mode = kToolTextEditing;
  int pagePaneRepaints = 0;
  int playPaneRepaints = 0;
  int thumbnailPaneRepaints = 0;
  int32_t shapeKind = 0;
  float zoomPercent = 50.0f;
  stAttribute defaults{};
  stAttribute selected{};
  std::vector<int32_t> layerButtons;
};

}  // namespace orvella::test
