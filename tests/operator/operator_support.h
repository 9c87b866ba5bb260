#pragma once

// What the operator tests share: where their pictures are kept for a person to look at, and the
// program's options for a run on the software output.

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "app/gui_startup.h"
#include "app/program.h"
#include "playout/output_sinks.h"

namespace orvella::test {

inline QString shotPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// A run that plays to the software output (no device here) without its preview window;
// `onFrame`, when given, sees every frame the output makes, on the output's thread.
inline ProgramOptions softwareOutputRun(Prompter* answers, std::function<void(GuiStartup&)> steps,
                                        std::function<void(const ArrivedFrame&)> onFrame = {}) {
  ProgramOptions options;
  options.prompter = answers;
  OutputSettings output;
  output.choice = OutputChoice::Automatic;
  output.preview = false;
  options.board.output = output;
  options.board.software.preview = false;
  if (onFrame) options.board.software.onFrame = std::move(onFrame);
  options.afterStartup = std::move(steps);
  return options;
}

}  // namespace orvella::test
