/*
 * Turns a play intent given in edit mode into calls on the project and on an engine that may be
 * absent. A take asks the project what is due, cues a page copy if one is wanted, and then starts
 * it; stop and erase act on the engine before ending the project's play page. PlayEngineCalls
 * forwards these steps to the real engine.
 */
#include "app/edit_play.h"

#include "playout/play_engine.h"
#include "playout/project_engine_page.h"
#include "project/project_manager.h"

namespace orvella {
namespace {

void take(CProjectManager& project, EditPlayEngine* engine) {
  // The project decides whether the play page needs a fresh copy; without an engine the copy is
  // made all the same and waits.
  const CProjectManager::PlayTake road = project.PreparePlayTake(engine ? &engine->state() : nullptr);
  if (road == CProjectManager::PlayTake::kNothing || !engine) return;
  // While the engine holds a blink or an animation, no copy is cued and the call goes straight to
  // take(). Otherwise a missing copy or a refused cue ends here, so take() never follows a failed
  // cue.
  if (road == CProjectManager::PlayTake::kCueCopy && !engine->holding()) {
    std::shared_ptr<CPageManager> copy = project.outputCopy();
    if (!copy || !engine->cue(std::move(copy))) return;
  }
  engine->take();
}

}  // namespace

void runEditPlay(PlayIntent intent, EditPlayFrame& frame) {
  // The Move To field is the play page's; edit mode has none.
  if (intent == PlayIntent::kNone || intent == PlayIntent::kMoveTo) return;
  CProjectManager* project = frame.playableProject();
  if (!project) return;
  EditPlayEngine* engine = frame.editEngine();
  using Step = CProjectManager::PlayStep;
  auto move = [&](Step step) {
    // The same key serves two lists: with the play panes open it moves the play page, otherwise
    // the editor's page.
    if (frame.arePlayPanesOpen())
      project->MovePlayPage(step);
    else
      frame.navigateEditor(intent);
  };
  switch (intent) {
    case PlayIntent::kNone:
    case PlayIntent::kMoveTo: return;
    case PlayIntent::kTake: take(*project, engine); return;
    case PlayIntent::kStop:
      if (engine) engine->stop();
      project->EndPlayPage();
      return;
    case PlayIntent::kErase:
      if (engine) engine->erase();
      frame.clearPlayFrame();
      project->EndPlayPage();
      return;
    case PlayIntent::kFaster:
      if (engine) engine->faster();
      return;
    case PlayIntent::kSlower:
      if (engine) engine->slower();
      return;
    case PlayIntent::kPrevious: move(Step::kPrevious); return;
    case PlayIntent::kNext: move(Step::kNext); return;
    case PlayIntent::kFirst: move(Step::kFirst); return;
    case PlayIntent::kLast: move(Step::kLast); return;
  }
}

const PlayEngineState& PlayEngineCalls::state() const { return engine_; }

bool PlayEngineCalls::holding() const { return engine_.IsBlinkHolding() || engine_.IsAnimationHolding(); }

bool PlayEngineCalls::cue(std::shared_ptr<CPageManager> copy) {
  // The engine receives the copy wrapped as one of its own pages; a result of 0 is reported as a
  // refused cue.
  return engine_.CuePage(std::make_shared<ProjectEnginePage>(std::move(copy))) != 0;
}

void PlayEngineCalls::take() { engine_.take(); }

void PlayEngineCalls::stop() { engine_.stopAndClearCue(); }

void PlayEngineCalls::erase() {
  engine_.stopAndClearCue();
  engine_.erase();
}

void PlayEngineCalls::faster() { engine_.SpeedUp(); }

void PlayEngineCalls::slower() { engine_.SlowDown(); }

}  // namespace orvella
