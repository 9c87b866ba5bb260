#pragma once

// The play engine puts pages on air. Its worker thread runs one road each time it is woken: a
// single cued page (edit-mode play), one step of the play list, the automatic loop over the play
// list, or one step of a worship item. Every page passes the same states (PageState) and each
// change is posted as WM_PLAY_STATE.
//
// The user interface drives it through take, stop and erase, CuePage, the speed calls and the
// worship selectors, and never waits on the worker for long: take only hands the worker a go, stop ends the running effect or hold and waits a bounded
// time for the worker's step to end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/step_counter.h"
#include "platform/threads.h"
#include "playout/engine_controls.h"
#include "project/play_engine_state.h"

class CGBoard;
class Effect;
struct stImage;

namespace orvella {

class EngineMainFrame;
class EngineNotify;
class EnginePage;
class EnginePlayList;
class EngineWorshipRoad;
class OutputClock;

// WM_PLAY_STATE's wParam.
enum PageState {
  kPageIdle = 0,
  kPageStart = 1,          // the next page is chosen
  kPagePlayIn = 2,         // rendered, its in-transition runs
  kPageHold = 3,           // on air
  kPageBlinkHold = 4,
  kPageAnimationHold = 5,
  kPagePlayOut = 6,        // its out-transition runs
  kPageDone = 7,           // it has left
  kPageEnd = 8,            // the step-by-step list is finished
};

struct PlayEngineSetup {
  CGBoard* board = nullptr;  // null: the plain effect (every road runs, nothing is shown)
  int channel = 0;
  int width = 1920;          // the output size, of both render buffers
  int height = 1080;
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  EngineMainFrame* mainFrame = nullptr;          // single-page play's states and the mode
  std::shared_ptr<EngineWorshipRoad> worship;    // null: a road that does nothing
  std::shared_ptr<OutputClock> clock;            // the loop's hold and gap waits; null: steady
  // Makes the effect over the two buffers; null: EffectDecklink on the board, or the plain effect.
  std::function<std::unique_ptr<Effect>(uint32_t* bufferA, uint32_t* bufferB, int width, int height)> makeEffect;
  // How long Stop and Erase wait for the worker's step to end before they give up on it.
  std::chrono::milliseconds stopWait{2000};
  // The worker's stop at destruction: waits of threadStopWait, threadStopTries of them.
  std::chrono::milliseconds threadStopWait{3000};
  int threadStopTries = 3;
};

}  // namespace orvella

class CPlayEngine final : public orvella::PlayEngineState, public orvella::EngineControls {
 public:
  // Allocates both buffers, makes the effect and starts the worker thread.
  explicit CPlayEngine(orvella::PlayEngineSetup setup);
  // Stops the effect and the worker (bounded; a worker stuck past it is left running with
  // everything it uses), then frees the effect and the buffers. Destroy the engine before the
  // project whose pages it plays.
  ~CPlayEngine();
  CPlayEngine(const CPlayEngine&) = delete;
  CPlayEngine& operator=(const CPlayEngine&) = delete;

  // The play page's window (step road, loop, worship); null drops those messages.
  void SetNotifyWindow(orvella::EngineNotify* notify);
  void SetPlaySettings(orvella::EnginePlayList* settings);
  // Single-page flag, page state, worship state and worship flag to 0.
  void ResetState();
  void SetWorshipMode(int on) override;

  int IsEffectRunning() const;
  int IsBlinkHolding() const;
  int IsAnimationHolding() const;
  // The run flag is set and the engine is not being destroyed.
  int IsRunning() const;
  // The same, as the project asks them.
  bool isRunning() const override { return IsRunning() != 0; }
  bool isEffectRunning() const override { return IsEffectRunning() != 0; }
  bool isAnimationHoldRunning() const override { return IsAnimationHolding() != 0; }
  bool isBlinkHoldRunning() const override { return IsBlinkHolding() != 0; }

  // Cues a page for single-page play. In page state 5 nothing is cued and the result is 1 (the
  // Enter that follows starts or ends that page's animation hold); 0 while the worker is inside a
  // step or a loop. The engine keeps its own share of the page until the page has left air or is replaced,
  // so the project may let go of its copy at any time.
  int CuePage(std::shared_ptr<orvella::EnginePage> page);
  // The cued roll or crawl one speed faster (up to 10) or slower (down to 1), at its next pass.
  void SpeedUp() override;
  void SlowDown() override;
  // Buffer A: the page as it last went on air.
  void GetFrameBuffer(stImage* out);

  // Enter: ends a running hold, else lets the worker take its next step; in worship mode each
  // take given during a step takes one step of its own after it (a few at most).
  void take() override;
  // The Stop key: ends what runs (the last frame stays on air) and sets the page state to 0.
  void stop() override;
  // The Erase key: Stop, then clears the output, except while an automatic loop runs.
  void erase() override;
  // stop, and the cued page and the single-page flag forgotten.
  void stopAndClearCue();

  // The worship road's selectors. They never wait for the worker: given while it is inside a
  // step, they are kept and applied in order before its next step, so a Stop, the selectors and
  // an Enter pressed meanwhile still play the chosen page.
  void SelectItem(int item) override;
  void GotoLine(int line) override;
  void GotoMarker(int marker) override;

  int pageState() const;
  int worshipState() const;
  // The worker is inside a step or a loop.
  bool stepping() const;
  // Waits until no Enter is waiting for the worker and the worker is outside every step; false
  // after the time-out. For whoever must know that what the keys started has ended.
  bool waitUntilIdle(std::chrono::milliseconds timeout) const;
  // Raised each time the worker goes into a step or a loop, for whoever waits for one to begin.
  const orvella::StepCounter& stepsBegun() const;
  Effect& effect();

 private:
  struct Core;

  std::shared_ptr<Core> core_;
  orvella::StoppableThread worker_{"play engine"};
};
