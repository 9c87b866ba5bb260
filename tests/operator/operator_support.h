#pragma once

// What the operator tests share: where their pictures are kept for a person to look at, a step
// for a modal dialog, and the program's options for a run on the software output.

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QTimer>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "playout/output_sinks.h"
#include "project/page_manager.h"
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

// The middle of the page in the editor, where a double click starts a text.
inline QPoint pageCentre(CLumatixView& view) {
  const RectI r = view.pageRect();
  return QPoint((r.l + r.r) / 2, (r.t + r.b) / 2);
}

// The share of pixels that differ between two pictures of the same size (1 when the sizes differ).
inline double differingShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int64_t n = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int c = 0; c < x.width(); ++c)
      n += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) + std::abs(qBlue(p[c]) - qBlue(q[c])) > 48;
  }
  return static_cast<double>(n) / (static_cast<double>(x.width()) * x.height());
}

inline QString shotPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// Runs `step` on the modal dialog of that type once it is open (the command that opens it does
// not return before it closes).
template <typename Dialog>
void whenModal(std::function<void(Dialog&)> step) {
  QTimer::singleShot(50, [step] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
      step(*dialog);
    else
      whenModal<Dialog>(step);
  });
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

// The frame of the software output that scores most by `score` (a count of pixels that matter),
// kept for a person to look at, and how many frames came.
class BestFrameWatch {
 public:
  explicit BestFrameWatch(std::function<int64_t(const ArrivedFrame&)> score) : score_(std::move(score)) {}

  void onFrame(const ArrivedFrame& frame) {
    const int64_t score = score_(frame);
    std::lock_guard lock(mutex_);
    ++frames_;
    if (score <= most_) return;
    most_ = score;
    best_ = QImage(reinterpret_cast<const uchar*>(frame.pixels), frame.width, frame.height,
                   frame.width * 4, QImage::Format_ARGB32_Premultiplied)
                .copy();
  }
  int64_t frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  int64_t most() const {
    std::lock_guard lock(mutex_);
    return most_;
  }
  QImage best() const {
    std::lock_guard lock(mutex_);
    return best_;
  }

 private:
  const std::function<int64_t(const ArrivedFrame&)> score_;
  mutable std::mutex mutex_;
  int64_t frames_ = 0;
  int64_t most_ = 0;
  QImage best_;
};

// Takes the page to air with a cut by the operator's take key, once the output runs.
inline void takeWithCut(CPageManager& page, QWidget& view, const BestFrameWatch& watch) {
  stPageEffect effect = page.effect();
  effect.inType = 3;  // Cut
  page.setEffect(effect);
  view.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";
  QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
}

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
