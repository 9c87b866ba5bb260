#pragma once

// What the operator tests share: where their pictures are kept for a person to look at, and the
// program's options for a run on the software output.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "playout/output_sinks.h"
#include "project/settings_files.h"
#include "tests/support/shot_languages.h"

namespace orvella::test {

// The language the next start of the program takes, stored in its settings.
inline void storeLanguage(uint16_t language) {
  stEnvironment env;
  LoadEnvironment(&env);
  env.language = language;
  SaveEnvironment(env);
}

inline QString shotPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// What reached the software output: for every frame, how many of its sampled pixels (one in
// seven) carry any key.
class OutputWatch {
 public:
  void onFrame(const ArrivedFrame& frame) {
    int64_t inked = 0;
    const int64_t n = int64_t{frame.width} * frame.height;
    for (int64_t i = 0; i < n; i += 7) inked += (frame.pixels[i] >> 24) != 0;
    std::lock_guard lock(mutex_);
    inked_.push_back(inked);
  }
  int64_t frames() const {
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(inked_.size());
  }
  int64_t inkedSince(int64_t first) const {
    std::lock_guard lock(mutex_);
    int64_t most = 0;
    for (size_t i = static_cast<size_t>(first); i < inked_.size(); ++i) most = std::max(most, inked_[i]);
    return most;
  }
  int64_t last() const {
    std::lock_guard lock(mutex_);
    return inked_.empty() ? -1 : inked_.back();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int64_t> inked_;
};

// A run that plays to the software output (no device here) without its window;
// `onFrame`, when given, sees every frame the output makes, on the output's thread.
inline ProgramOptions softwareOutputRun(Prompter* answers, std::function<void(GuiStartup&)> steps,
                                        std::function<void(const ArrivedFrame&)> onFrame = {}) {
  ProgramOptions options;
  options.prompter = answers;
  OutputSettings output;
  output.choice = OutputChoice::Automatic;
  output.preview = false;
  options.board.output = output;
  if (onFrame) options.board.software.onFrame = std::move(onFrame);
  if (steps) {
    // A check that fails part way leaves the steps before they close the window: close it here,
    // so the run ends with the failure instead of waiting for the time-out.
    options.afterStartup = [steps = std::move(steps)](GuiStartup& hooks) {
      steps(hooks);
      if (!::testing::Test::HasFailure()) return;
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      if (QWidget* frame = hooks.frame(); frame && frame->isVisible()) frame->close();
    };
  }
  return options;
}

}  // namespace orvella::test
