#pragma once

// A main frame for a project that is run without one: the mode and the editor's page frame are
// whatever the test sets.

#include "platform/main_frame_mode.h"
#include "project/project_manager.h"

namespace orvella::test {

class NullProjectFrame : public ProjectFrame {
 public:
  NullProjectFrame() = default;
  explicit NullProjectFrame(PageFrame* editor) : editor(editor) {}

  int32_t mode() const override { return frameMode; }
  PageFrame* pageFrame() override { return editor; }
  bool isStartupFinished() const override { return true; }

  int32_t frameMode = kModeEdit;
  PageFrame* editor = nullptr;
};

}  // namespace orvella::test
