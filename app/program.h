#pragma once

// The whole run of the program with windows: start-up, the event loop, shut-down. main() calls
// it; the operator tests call it too, with a board setup that catches the output's frames and a
// hook that drives the windows once start-up is done.

#include <functional>

#include "playout/hd_extreme.h"

class QApplication;

namespace orvella {

class GuiStartup;
class Prompter;

struct ProgramOptions {
  BoardSetup board;
  // The message boxes; null: real ones. Tests answer them instead.
  Prompter* prompter = nullptr;
  // Runs on the event loop right after start-up; the program ends when the event loop does.
  std::function<void(GuiStartup&)> afterStartup;
};

// The status of a run ended by a session signal: 0 when everything was saved and closed;
// kExitUnsaved when a project could not be saved (its working copy, as it was, is restored at the
// next start); kExitBusy when the program was too busy to close and saved the open projects into
// their working copies only (restored at the next start), without writing its settings.
inline constexpr int kExitUnsaved = 1;
inline constexpr int kExitBusy = 2;

int runProgram(QApplication& qapp, ProgramOptions options = {});

}  // namespace orvella
