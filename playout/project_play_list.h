#pragma once

// The play list over a project's pages, with the settings the play page chooses for it: their
// one holder. The engine reads it on its worker thread while the user interface changes the
// settings: every setting is an atomic, and the pages are taken under a lock.

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "playout/engine_host.h"
#include "playout/project_engine_page.h"

class CPageManager;
class CProjectManager;

namespace orvella {

class ProjectPlayList final : public EnginePlayList {
 public:
  // The project's pages as they are now. Call it again after pages were added. A page handed out
  // before stays valid meanwhile (the engine may hold it through a hold), until the list is
  // emptied with null, which the caller does only once the engine has stopped.
  void setPages(const CProjectManager* project);

  int pageCount() override;
  EnginePage* page(int index) override;
  int mode() const override { return mode_.load(std::memory_order_relaxed); }
  int stepIndex() const override { return step_.load(std::memory_order_relaxed); }
  void setStepIndex(int index) override { step_.store(index, std::memory_order_relaxed); }
  int startIndex() const override { return start_.load(std::memory_order_relaxed); }
  int endIndex() const override { return end_.load(std::memory_order_relaxed); }
  int repeatCount() const override { return repeat_.load(std::memory_order_relaxed); }
  int ignoreDiscarded() const override { return ignoreDiscarded_.load(std::memory_order_relaxed); }

  void setMode(int mode) { mode_.store(mode, std::memory_order_relaxed); }
  // The loop's range, inclusive and 0-based; the end may lie past the last page.
  void setStartIndex(int start) { start_.store(start, std::memory_order_relaxed); }
  void setEndIndex(int end) { end_.store(end, std::memory_order_relaxed); }
  void setRepeatCount(int count) { repeat_.store(count, std::memory_order_relaxed); }
  void setIgnoreDiscarded(int on) { ignoreDiscarded_.store(on ? 1 : 0, std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::vector<ProjectEnginePage*> pages_;  // under mutex_, in the project's order
  // Every page handed out since the list was last emptied, by the project page it wraps.
  std::unordered_map<const CPageManager*, std::unique_ptr<ProjectEnginePage>> kept_;  // under mutex_
  std::atomic<int> mode_{0};
  std::atomic<int> step_{0};
  std::atomic<int> start_{0};
  std::atomic<int> end_{INT_MAX};  // to the last page
  std::atomic<int> repeat_{1};
  std::atomic<int> ignoreDiscarded_{0};
};

}  // namespace orvella
