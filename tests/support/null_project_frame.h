#pragma once

// A main frame for a project that is run without one: every call does nothing, the mode and the
// editor's page frame are whatever the test sets.

#include "platform/main_frame_mode.h"
#include "project/project_manager.h"

namespace orvella::test {

class NullProjectFrame : public ProjectFrame {
 public:
  NullProjectFrame() = default;
  explicit NullProjectFrame(PageFrame* editor) : editor(editor) {}

  int32_t mode() const override { return frameMode; }
  PageFrame* pageFrame() override { return editor; }
  const PlayEngineState* playEngine() const override { return nullptr; }
  bool isStartupFinished() const override { return true; }
  bool ArePlayPanesOpen() const override { return false; }
  void SetPageIndicator(int32_t, int32_t) override {}
  void CuePage(int32_t) override {}
  void ResetPagePane() override {}
  void ReloadPagePane() override {}
  void RepaintPagePanes() override {}
  void ResetPlayPane() override {}
  void BindPanes(CProjectManager*) override {}
  void UnbindPanes() override {}
  void attributesChanged() override {}

  int32_t frameMode = kModeEdit;
  PageFrame* editor = nullptr;
};

}  // namespace orvella::test
