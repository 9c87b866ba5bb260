#pragma once

// The play engine's ways up to the layers above it: the windows it reports to, the main frame's
// mode and the play page's settings. Each is a small interface the upper layer implements.

#include <cstdint>

#include "platform/main_frame_mode.h"

namespace orvella {

class EnginePage;

// WM_PLAY_STATE: wParam the page state, lParam a page index, 0 or 1. WM_WORSHIP_STATE: the
// worship road's progress.
inline constexpr int kWmPlayState = 0x0400 + 10;
inline constexpr int kWmWorshipState = 0x0400 + 11;

// A window the engine reports to. Posted, never sent: the call only queues the message (for
// QCoreApplication::postEvent to the application's dispatcher), so the engine never waits for the
// user interface. Called on the engine's worker thread.
class EngineNotify {
 public:
  virtual ~EngineNotify() = default;
  virtual void postMessage(int message, intptr_t wParam, intptr_t lParam) = 0;
};

// The main frame: it receives the states of single-page play and holds the main-frame mode, which
// the engine sets to output running around the effects it runs.
class EngineMainFrame : public EngineNotify {
 public:
  virtual void setMode(int mode) = 0;
};

// The play page's settings as the engine reads them, on its worker thread, while the user
// interface may change them: the implementation makes each read and write safe across threads.
class EnginePlayList {
 public:
  virtual ~EnginePlayList() = default;
  virtual int pageCount() = 0;
  // Null outside 0..pageCount()-1. The project owns the pages; it frees none while the engine runs.
  virtual EnginePage* page(int index) = 0;
  virtual int mode() const = 0;  // 1 the automatic loop, anything else step by step
  // The next page of the step road; the engine advances it.
  virtual int stepIndex() const = 0;
  virtual void setStepIndex(int index) = 0;
  virtual int startIndex() const = 0;  // the loop's range, inclusive, 0-based
  virtual int endIndex() const = 0;
  virtual int repeatCount() const = 0;  // 0: as good as endless
  virtual int ignoreDiscarded() const = 0;
};

inline constexpr int kPlayModeLoop = 1;

}  // namespace orvella
