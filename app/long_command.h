#pragma once

// A command that runs for a while inside the window's thread (an import, a change of every
// page): the frame counts as busy, so auto-save and a session's end wait for it, and the wait
// cursor shows.

#include <QApplication>

#include "app/shell_frame.h"

namespace orvella {

class LongCommand {
 public:
  explicit LongCommand(ShellFrame& frame) : frame_(frame) {
    frame_.setLongCommand(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~LongCommand() {
    QApplication::restoreOverrideCursor();
    frame_.setLongCommand(false);
  }
  LongCommand(const LongCommand&) = delete;
  LongCommand& operator=(const LongCommand&) = delete;

 private:
  ShellFrame& frame_;
};

}  // namespace orvella
