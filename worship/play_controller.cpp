#include "worship/play_controller.h"

#include "platform/main_frame_mode.h"
#include "playout/engine_controls.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "worship/schedule_lock.h"
#include "worship/schedule_model.h"

namespace orvella {

PlayController::PlayController(PlayView& view, ScheduleModel& schedule, const stWorshipSettings& settings)
    : view_(view), schedule_(schedule), settings_(settings) {}

bool PlayController::inSchedule(int item) const { return item >= 0 && item < static_cast<int>(schedule_.size()); }

// Binding ---------------------------------------------------------------------------------------

void PlayController::attach(EngineControls* engine, const ScheduleLock* road) {
  engine_ = engine;
  road_ = road;
}

void PlayController::SetProject(CProjectManager* project) {
  project_ = project;
  playList_.setPages(project);
  playList_.setMode(0);
  playList_.setIgnoreDiscarded(0);
  playList_.setStepIndex(0);
  playList_.setStartIndex(0);
  playList_.setEndIndex(project ? project->pageCount() : 0);
  playList_.setRepeatCount(0);
}

void PlayController::pagesAdded() { playList_.setPages(project_); }

void PlayController::RefreshPlayControls() {
  clearMonitor(false);
  clearMonitor(true);
  view_.EnablePlaylistControls(loopMode());
}

// Play-list fields ------------------------------------------------------------------------------

void PlayController::startEdited(int oneBased) {
  const int start = oneBased - 1;
  const int before = playList_.startIndex();
  playList_.setStartIndex(start);
  // The page pane goes to the new start, unless it is there already (a cue wrote the field).
  if (before != start && project_ && start != project_->currentIndex()) view_.movePageCursor(start, 0);
  if (playList_.endIndex() < start) {
    view_.showEnd(oneBased);
    playList_.setEndIndex(start);
  }
}

void PlayController::endEdited(int oneBased) { playList_.setEndIndex(oneBased - 1); }

void PlayController::repeatEdited(int count) { playList_.setRepeatCount(count); }

void PlayController::ignoreDiscardedClicked(bool on) { playList_.setIgnoreDiscarded(on ? 1 : 0); }

void PlayController::modeClicked(int mode) {
  if (playList_.mode() == mode) return;
  playList_.setMode(mode);
  // The range, repeat and discard settings belong to the automatic loop alone.
  view_.EnablePlaylistControls(mode == kPlayModeLoop && !formatLock_);
  if (mode == kPlayModeLoop) view_.movePageCursor(playList_.startIndex(), 0);
}

void PlayController::moveToEdited(int oneBased) {
  if (project_ && oneBased >= 1 && oneBased <= project_->pageCount() && oneBased - 1 != project_->currentIndex())
    view_.movePageCursor(oneBased - 1, 0);
}

// Keys ------------------------------------------------------------------------------------------

void PlayController::stop() {
  if (engine_) engine_->stop();
}

void PlayController::takeInWorship() {
  if (engine_ && worshipMode_) engine_->take();
}

void PlayController::moveCursorAndStart(int page, int flag) {
  view_.movePageCursor(page, flag);
  view_.showStart(page + 1);
}

bool PlayController::HandleKey(PlayKey key, KeyFocus focus) {
  if (formatLock_) return true;
  if (key.movesInText && key.intent == PlayIntent::kTake && focus == KeyFocus::kSearchBox) {
    view_.runSearch();
    return true;
  }
  if (key.movesInText && key.intent == PlayIntent::kTake && focus == KeyFocus::kGotoBox) {
    view_.runGoto();
    return true;
  }
  // Keys that move inside a text stay with the field being typed in. MoveTo is no such field:
  // Enter there plays and empties it, after "/" and a page number.
  if (key.movesInText && focus != KeyFocus::kNone) return false;
  if (key.movesInText && key.intent == PlayIntent::kTake) view_.clearMoveTo();
  run(key.intent);
  return true;
}

void PlayController::Perform(PlayIntent intent) {
  if (formatLock_) return;
  // The Run button and Enter in MoveTo play as Enter does and empty MoveTo.
  if (intent == PlayIntent::kTake) view_.clearMoveTo();
  run(intent);
}

void PlayController::run(PlayIntent intent) {
  const int frameMode = view_.frameMode();
  switch (intent) {
    case PlayIntent::kTake:
      if (!engine_) return;
      if (!worshipMode_ && !engine_->isRunning() && loopMode() && playList_.endIndex() < playList_.startIndex()) {
        playList_.setEndIndex(playList_.startIndex());
        view_.showEnd(playList_.startIndex() + 1);
      }
      engine_->take();
      return;
    case PlayIntent::kPrevious:
    case PlayIntent::kNext:
      if (frameMode != kModePlay) return;
      if (worshipMode_) {
        walkWorshipPage(intent == PlayIntent::kNext);
      } else if (project_) {
        const int to = project_->currentIndex() + (intent == PlayIntent::kNext ? 1 : -1);
        if (to >= 0 && to < project_->pageCount()) moveCursorAndStart(to, 0);
      }
      return;
    case PlayIntent::kFirst:
    case PlayIntent::kLast:
      if (frameMode != kModePlay || worshipMode_ || !project_ || project_->pageCount() == 0) return;
      if (const int to = intent == PlayIntent::kFirst ? 0 : project_->pageCount() - 1; project_->currentIndex() != to)
        moveCursorAndStart(to, 1);
      return;
    case PlayIntent::kStop:
      stop();
      return;
    case PlayIntent::kFaster:
    case PlayIntent::kSlower:
      // The roll or crawl on air, 1 to 10; the engine ignores other pages.
      if (frameMode != kModeOutput || worshipMode_ || !engine_) return;
      intent == PlayIntent::kFaster ? engine_->SpeedUp() : engine_->SlowDown();
      return;
    case PlayIntent::kMoveTo:
      view_.focusMoveTo();
      return;
    case PlayIntent::kErase:
      if (frameMode == kModeOutput) return;
      if (engine_) engine_->erase();
      // Nothing is on air any more: PROGRAM as a play-out leaves it, icons hidden.
      clearMonitor(true);
      hideIcons(true);
      return;
    case PlayIntent::kNone:
      return;
  }
}

void PlayController::CuePage(int page) {
  // The page pane following the engine selects the page on air; cueing it again would stop the
  // engine and, in the manual step, take it back to the page that just went on air.
  if (followingEngine_) return;
  if (formatLock_) {
    clearMonitor(false);
    clearMonitor(true);
    hideIcons(false);
  } else if (project_ && page >= 0 && page < project_->pageCount()) {
    stop();
    if (loopMode()) {
      if (playList_.startIndex() != page) view_.showStart(page + 1);
    } else {
      playList_.setStepIndex(page);
    }
    showPageIn(false, page);
  }
  clearSectionDisplays();
  worshipMode_ = false;
  if (engine_) engine_->SetWorshipMode(0);
}

int PlayController::NextPageIndex(int current) const {
  const int n = project_ ? project_->pageCount() : 0;
  const int start = playList_.startIndex(), end = playList_.endIndex();
  if (!loopMode()) {
    const int next = current + 1;
    return next >= start && next <= end && next < n ? next : -1;
  }
  if (n <= 0) return -1;
  for (int k = current + 1; k <= current + n; ++k) {
    const int i = ((k % n) + n) % n;
    if (i < start || i > end) continue;
    const CPageManager* p = project_->GetPage(i);
    if (!playList_.ignoreDiscarded() && p && p->effect().discard) continue;
    return i;
  }
  return -1;
}

void PlayController::followEngine(int page, int flag) {
  followingEngine_ = true;
  view_.movePageCursor(page, flag);
  followingEngine_ = false;
}

// Schedule hooks --------------------------------------------------------------------------------

void PlayController::stopEngine() { stop(); }

void PlayController::lockSchedule() {
  lockedRoad_ = road_;
  if (lockedRoad_) lockedRoad_->lockSchedule();
}

void PlayController::unlockSchedule() {
  if (lockedRoad_) lockedRoad_->unlockSchedule();
  lockedRoad_ = nullptr;
}

}  // namespace orvella
