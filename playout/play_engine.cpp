#include "playout/play_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/virtual_keys.h"
#include "playout/effect_decklink.h"
#include "playout/engine_host.h"
#include "playout/engine_page.h"
#include "playout/engine_worship.h"
#include "playout/output_clock.h"
#include "playout/roll_effect.h"
#include "records/attribute_records.h"
#include "records/page_effect.h"

using namespace orvella;

namespace {

// The loop's hold and gap waits look at the run flag this often.
constexpr std::chrono::milliseconds kWaitSlice{20};

// Enters pressed while a worship step runs each take a step of their own, up to this many; a key
// held down does not queue the whole schedule. The page roads keep one: there an Enter during a
// step may be the one that ends the hold the step is about to start.
constexpr int kMostWorshipEnters = 3;

bool leavesOnAir(const stPageEffect* block) {
  return block && block->outType == kNoTransition && block->outFade == 0;
}

enum class Road { None, Single, Steps, Loop, Worship };

// A worship selector the play page gave while the worker was inside a step: it is applied, in
// order, under the lock before the worker's next step.
struct Selection {
  enum Kind { Item, Line, Marker } kind;
  int value;
};

// One wake-up of the worker, as decided when it began.
struct Step {
  Road road = Road::None;
  uint32_t stopCount = 0;            // Stop's count when the step began
  std::shared_ptr<EnginePage> page;  // single-page play: the cued page, held for the step
  EnginePlayList* list = nullptr;    // the settings as they were when it began
  bool holdArmed = false;            // a hold step whose hold was not ended before it began
};

}  // namespace

// Everything the worker touches, shared with it: a worker left running after its stop time-out
// keeps this alive on its own.
struct CPlayEngine::Core final : WorshipHost {
  explicit Core(PlayEngineSetup s);

  PlayEngineSetup setup;
  std::vector<uint32_t> a;
  std::vector<uint32_t> b;
  std::unique_ptr<Effect> fx;
  std::shared_ptr<OutputClock> clock;
  std::shared_ptr<EngineWorshipRoad> worship;

  std::atomic<int> quit{0};
  std::atomic<int> state{kPageIdle};
  std::atomic<int> run{0};
  std::atomic<int> worshipFlag{0};
  std::atomic<int> single{0};
  // Raised by every Stop: a step, loop or hold that began before it ends.
  std::atomic<uint32_t> stops{0};
  // The worker is inside a step or a loop; inside the loop, which holds no lock.
  std::atomic<bool> busy{false};
  std::atomic<bool> looping{false};
  StepCounter stepsBegun;
  std::atomic<EngineNotify*> notify{nullptr};
  std::atomic<EnginePlayList*> settings{nullptr};

  // Held by the worker for each step of the single-page, step and worship roads.
  std::timed_mutex lock;
  // Short hand-overs between the keys and the worker; never held while anything runs.
  std::mutex keys;
  // Notified under keys whenever the worker may have become idle (waitUntilIdle).
  std::condition_variable idle;
  std::shared_ptr<EnginePage> cued;  // under keys
  int entersPending = 0;             // Enters the worker has not taken yet; under keys
  std::vector<Selection> selections; // under keys
  bool holdReleased = false;         // an Enter ended the hold that go will start; under keys
  int onAir = 0;                     // the step road's page index; the worker's alone

  void work(const std::atomic<bool>& stop, Event& wake);
  // One wake-up's step under the lock; false when the engine is being destroyed.
  bool runStep();
  void leaveStep();
  Step beginStep();
  void finishStep(const Step& step);
  void singleRoad(const Step& step);
  void stepRoad(const Step& step);
  void loopRoad(const Step& step);
  int nextIndex(EnginePlayList& list, int from, bool* wrapped);

  bool stopped(const Step& step) const { return stops.load() != step.stopCount; }
  void renderPage(EnginePage& page);
  void playEffect(const Step& step, stPageEffect* block, int phase, EnginePage* page);
  std::atomic<int>& holdFlag(int kind) { return kind == 0 ? fx->shared().blinkHold : fx->shared().animationHold; }
  void hold(const Step& step, int kind, EnginePage* page, int mode, bool armed);
  bool armHold(const Step& step, int kind);
  template <typename Running>
  void waitWhile(int64_t ms, Running&& running);

  void post(int pageState, intptr_t param) {
    if (EngineNotify* n = notify.load()) n->postMessage(kWmPlayState, pageState, param);
  }
  void postMain(int pageState, intptr_t param) {
    if (setup.mainFrame) setup.mainFrame->postMessage(kWmPlayState, pageState, param);
  }
  void setMode(int mode) {
    if (setup.mainFrame) setup.mainFrame->setMode(mode);
  }

  // True when the worker is to take a step.
  bool enter();
  void stop();
  // Applies the selector at once when the worker is between steps, else just before its next step.
  void select(Selection selection);
  // The lock is held.
  void applySelections();
  void changeSpeed(int by);

  bool isRunning() const { return run.load() && !quit.load(); }

  // WorshipHost
  Effect& effect() override { return *fx; }
  uint32_t* bufferA() override { return a.data(); }
  uint32_t* bufferB() override { return b.data(); }
  int width() override { return setup.width; }
  int height() override { return setup.height; }
  bool runFlag() override { return run.load() != 0; }
  bool quitFlag() override { return quit.load() != 0; }
  void postWorshipState(intptr_t wParam, intptr_t lParam) override {
    if (EngineNotify* n = notify.load()) n->postMessage(kWmWorshipState, wParam, lParam);
  }
  void setMainFrameMode(int mode) override { setMode(mode); }
};

CPlayEngine::Core::Core(PlayEngineSetup s) : setup(std::move(s)) {
  setup.width = std::max(setup.width, 1);
  setup.height = std::max(setup.height, 1);
  const size_t pixels = static_cast<size_t>(setup.width) * setup.height;
  a.assign(pixels, 0);
  b.assign(pixels, 0);
  if (setup.makeEffect) fx = setup.makeEffect(a.data(), b.data(), setup.width, setup.height);
  if (!fx && setup.board) {
    fx = std::make_unique<EffectDecklink>(setup.board, setup.channel, a.data(), b.data(), setup.width, setup.height);
  }
  if (!fx) fx = std::make_unique<Effect>();
  clock = setup.clock ? setup.clock : makeSteadyOutputClock();
  worship = setup.worship ? setup.worship : std::make_shared<NoWorshipRoad>();
}

// ---- the worker

void CPlayEngine::Core::work(const std::atomic<bool>& stop, Event& wake) {
  while (!stop.load(std::memory_order_relaxed) && !quit.load()) {
    // The worker turns busy under the keys lock in the same hold that finds an Enter pending, so
    // a Stop either cancels that Enter or finds the worker busy and waits for its step.
    bool queued = false;
    {
      // Enters pressed during the step before are taken without a new wake-up.
      std::lock_guard k(keys);
      queued = entersPending > 0;
      if (queued) busy.store(true);
    }
    if (!queued) {
      const WaitResult r = wake.wait(std::chrono::hours(1));
      if (r == WaitResult::Closed) return;
      if (r != WaitResult::Signalled) continue;
      // A wake-up whose Enter a Stop cancelled, or the step before took, does not even take the
      // lock (CuePage would find it held).
      std::lock_guard k(keys);
      if (entersPending == 0) continue;
      busy.store(true);
    }
    stepsBegun.add();
    const bool quitting = !runStep();
    leaveStep();
    if (quitting) break;
  }
  leaveStep();
}

bool CPlayEngine::Core::runStep() {
  std::unique_lock step(lock);
  if (quit.load()) return false;
  applySelections();
  // The step's share of its page goes when this returns, before the worker reports that it is
  // idle: whoever waits for that may count on the page being let go.
  const Step s = beginStep();
  if (s.road == Road::Loop) {
    looping.store(true);
    step.unlock();  // the loop runs unlocked, to its end
    loopRoad(s);
    looping.store(false);
  } else {
    if (s.road == Road::Single) singleRoad(s);
    if (s.road == Road::Steps) stepRoad(s);
    if (s.road == Road::Worship) worship->PlayWorship(*this);
    finishStep(s);
  }
  return true;
}

void CPlayEngine::Core::leaveStep() {
  {
    std::lock_guard k(keys);
    busy.store(false);
  }
  idle.notify_all();
}

Step CPlayEngine::Core::beginStep() {
  std::lock_guard k(keys);
  Step s;
  s.stopCount = stops.load();
  const int st = state.load();
  // The Enter that woke the worker counts now, after the step before it has ended. A wake-up
  // without one (its Enter was taken by the step before, or cancelled by a Stop) plays nothing.
  const bool go = entersPending > 0;
  if (go) --entersPending;
  if (go && (st == kPageIdle || worship->worshipState() == 0)) run.store(1);
  const bool released = std::exchange(holdReleased, false);
  EnginePlayList* list = settings.load();
  s.list = list;
  if (single.load()) {
    s.road = Road::Single;
    s.page = cued;
  } else if (worshipFlag.load()) {
    s.road = worship->worshipState() != kWorshipStateEnd ? Road::Worship : Road::None;
  } else if (st != kPageEnd) {
    s.road = st == kPageIdle && list && list->mode() == kPlayModeLoop ? Road::Loop : Road::Steps;
  }
  if (!go || (s.road != Road::Worship && !run.load())) s.road = Road::None;
  // The hold's flag is set now, so an Enter or a Stop from here on ends the hold.
  if ((s.road == Road::Single || s.road == Road::Steps) && (st == kPageBlinkHold || st == kPageAnimationHold)) {
    s.holdArmed = !released;
    if (s.holdArmed) holdFlag(st == kPageBlinkHold ? 0 : 1).store(1);
  }
  return s;
}

void CPlayEngine::Core::finishStep(const Step& s) {
  if (stopped(s)) {
    std::lock_guard k(keys);
    state.store(kPageIdle);
    worship->ResetState();
  }
}

void CPlayEngine::Core::renderPage(EnginePage& page) {
  std::memset(a.data(), 0, a.size() * sizeof(uint32_t));
  std::memset(b.data(), 0, b.size() * sizeof(uint32_t));
  page.RenderPlayoutFrame(a.data(), page.HasBlinkingObject() ? b.data() : nullptr, setup.width, setup.height);
}

void CPlayEngine::Core::playEffect(const Step& s, stPageEffect* block, int phase, EnginePage* page) {
  if (block && !stopped(s)) fx->RunEffect(block, phase, page);
}

void CPlayEngine::Core::hold(const Step& s, int kind, EnginePage* page, int mode, bool armed) {
  if (armed && !stopped(s)) fx->RunHold(kind, page, mode);
  holdFlag(kind).store(0);  // the plain effect leaves it as it was set
}

bool CPlayEngine::Core::armHold(const Step& s, int kind) {
  std::lock_guard k(keys);
  if (stopped(s)) return false;
  holdFlag(kind).store(1);
  return true;
}

template <typename Running>
void CPlayEngine::Core::waitWhile(int64_t ms, Running&& running) {
  const OutputClock::Duration deadline = clock->now() + std::chrono::milliseconds(std::max<int64_t>(ms, 0));
  while (running()) {
    const OutputClock::Duration now = clock->now();
    if (now >= deadline) return;
    clock->sleepUntil(std::min<OutputClock::Duration>(now + kWaitSlice, deadline));
  }
}

// ---- the roads

void CPlayEngine::Core::singleRoad(const Step& s) {
  EnginePage* page = s.page.get();
  int st = state.load();
  if (st == kPageIdle) {
    if (!page) return;
    st = kPageStart;
  }
  if (st == kPageStart) {
    postMain(kPageStart, 0);
    st = kPagePlayIn;
  }
  state.store(st);
  if (!page) {
    state.store(kPageIdle);
    run.store(0);
    return;
  }
  stPageEffect* block = page->GetPageEffect();
  auto done = [&](intptr_t clearPanes) {
    postMain(kPageDone, clearPanes);
    state.store(kPageIdle);
    run.store(0);
  };
  switch (st) {
    case kPagePlayIn: {
      const bool scroll = page->IsScrollPage();
      if (scroll) page->BeginScrollPlayout(setup.width, setup.height);
      renderPage(*page);
      postMain(kPagePlayIn, 0);
      playEffect(s, block, kPhaseIn, page);
      if (scroll) {
        page->EndScrollPlayout();
        done(1);
      } else if (page->IsAnimatedStillPage()) {
        state.store(kPageAnimationHold);
        postMain(kPageHold, 0);
      } else if (page->HasBlinkingObject()) {
        state.store(kPageBlinkHold);
        postMain(kPageHold, 0);
      } else {
        postMain(kPageHold, 0);
        state.store(kPagePlayOut);
        if (leavesOnAir(block)) done(0);
      }
      break;
    }
    case kPageBlinkHold:
    case kPageAnimationHold:
      postMain(st, 0);
      // The blink holds until Enter; the animation plays its repeats.
      hold(s, st == kPageBlinkHold ? 0 : 1, page, st == kPageBlinkHold ? 1 : 0, s.holdArmed);
      state.store(kPagePlayOut);
      break;
    case kPagePlayOut:
      postMain(kPagePlayOut, 0);
      if (!leavesOnAir(block)) playEffect(s, block, kPhaseOut, nullptr);
      done(1);
      break;
    case kPageEnd:
      state.store(kPageIdle);
      run.store(0);
      break;
    default:
      break;
  }
}

void CPlayEngine::Core::stepRoad(const Step& s) {
  EnginePlayList* list = s.list;
  const int n = list ? list->pageCount() : 0;
  int& i = onAir;
  int st = state.load();
  if (st == kPageIdle && list) {
    const int next = list->stepIndex();
    if (next >= 0 && next < n) st = kPageStart;
  }
  if (st == kPageStart) {
    // The step index comes from the user interface: only a page of the list is played.
    const int next = list ? list->stepIndex() : -1;
    if (next < 0 || next >= n) {
      st = kPageIdle;
    } else {
      i = next;
      post(kPageStart, i);
      list->setStepIndex(next + 1);
      st = kPagePlayIn;
    }
  }
  state.store(st);
  auto done = [&] {
    post(kPageDone, i);
    ++i;
    state.store(i < n ? kPageStart : kPageEnd);
  };
  const bool onPage = st == kPagePlayIn || st == kPageBlinkHold || st == kPageAnimationHold || st == kPagePlayOut;
  EnginePage* page = onPage && list && i >= 0 && i < n ? list->page(i) : nullptr;
  if (onPage && !page) state.store(kPageIdle);
  stPageEffect* block = page ? page->GetPageEffect() : nullptr;
  if (page) {
    switch (st) {
      case kPagePlayIn: {
        setMode(kModeOutput);
        const bool scroll = page->IsScrollPage();
        if (scroll) page->BeginScrollPlayout(setup.width, setup.height);
        renderPage(*page);
        post(kPagePlayIn, i);
        playEffect(s, block, kPhaseIn, page);
        setMode(kModePlay);
        if (scroll) {
          page->EndScrollPlayout();
          done();
        } else if (page->IsAnimatedStillPage()) {
          post(kPageHold, i);
          state.store(kPageAnimationHold);
        } else if (page->HasBlinkingObject()) {
          post(kPageHold, i);
          state.store(kPageBlinkHold);
        } else {
          state.store(kPagePlayOut);
          post(kPageHold, i);
          if (leavesOnAir(block)) done();
        }
        break;
      }
      case kPageBlinkHold:
      case kPageAnimationHold:
        post(st, i);
        hold(s, st == kPageBlinkHold ? 0 : 1, page, 1, s.holdArmed);
        state.store(kPagePlayOut);
        if (leavesOnAir(block)) done();
        break;
      case kPagePlayOut:
        setMode(kModeOutput);
        post(kPagePlayOut, i);
        playEffect(s, block, kPhaseOut, nullptr);
        setMode(kModePlay);
        done();
        break;
      default:
        break;
    }
  }
  if (!run.load()) state.store(kPageIdle);
  if (state.load() == kPageIdle) post(kPageIdle, list ? list->stepIndex() : 0);
}

int CPlayEngine::Core::nextIndex(EnginePlayList& list, int from, bool* wrapped) {
  const int n = list.pageCount();
  const int first = list.startIndex();
  const int last = list.endIndex();
  const bool all = list.ignoreDiscarded() != 0;
  if (wrapped) *wrapped = false;
  for (int64_t j = int64_t{from} + 1; n > 0 && j <= int64_t{from} + n; ++j) {
    const int k = static_cast<int>(((j % n) + n) % n);  // a start before 0 still names a page
    if (j >= n && wrapped) *wrapped = true;
    if (k < first || k > last) continue;
    EnginePage* page = list.page(k);
    const stPageEffect* block = page ? page->GetPageEffect() : nullptr;
    if (block && (all || block->discard == 0)) return k;
  }
  if (wrapped) *wrapped = true;
  return -1;
}

void CPlayEngine::Core::loopRoad(const Step& s) {
  EnginePlayList& list = *s.list;  // chosen only with settings
  auto running = [&] { return run.load() && !quit.load() && !stopped(s); };
  const int repeat = list.repeatCount();
  int passes = repeat == 0 ? 99999 : repeat;
  int i = list.startIndex();
  EnginePage* page = nullptr;
  stPageEffect* block = nullptr;
  bool scroll = false;
  bool ended = false;  // no playable page is left
  auto advance = [&] {
    bool wrapped = false;
    i = nextIndex(list, i, &wrapped);
    if (wrapped) passes = repeat == 0 ? 99999 : passes - 1;
    if (i < 0) ended = true;
    state.store(kPageStart);
  };
  setMode(kModeOutput);
  while (running() && passes > 0 && !ended) {
    switch (state.load()) {
      case kPageIdle:
        post(kPageIdle, 1);
        state.store(kPageStart);
        i = nextIndex(list, list.startIndex() - 1, nullptr);
        if (i < 0) {
          state.store(kPageIdle);
          ended = true;
        }
        break;
      case kPageStart:
        post(kPageStart, i);
        page = list.page(i);
        block = page ? page->GetPageEffect() : nullptr;
        if (!block) {
          ended = true;
          break;
        }
        scroll = page->IsScrollPage();
        state.store(kPagePlayIn);
        break;
      case kPagePlayIn:
        if (scroll) page->BeginScrollPlayout(setup.width, setup.height);
        renderPage(*page);
        post(kPagePlayIn, i);
        playEffect(s, block, kPhaseIn, page);
        if (scroll) {
          post(kPageDone, i);
          advance();
          page->EndScrollPlayout();
        } else {
          state.store(kPageHold);
        }
        break;
      case kPageHold:
        // Reported as the hold begins, so the play page shows the page held while it is.
        post(kPageHold, i);
        if (page->IsAnimatedStillPage()) {
          post(kPageAnimationHold, i);
          hold(s, 1, page, 0, armHold(s, 1));
        } else if (page->HasBlinkingObject()) {
          post(kPageBlinkHold, i);
          hold(s, 0, page, 0, armHold(s, 0));
        } else {
          waitWhile(int64_t{block->holdSeconds} * 1000, running);
        }
        if (running()) state.store(kPagePlayOut);
        break;
      case kPagePlayOut:
        post(kPagePlayOut, i);
        playEffect(s, block, kPhaseOut, nullptr);
        state.store(kPageDone);
        break;
      case kPageDone:
        post(kPageDone, i);
        waitWhile(int64_t{block->gapSeconds} * 1000, running);
        if (running()) advance();
        break;
      default:
        ended = true;  // a state the loop does not move on from
        break;
    }
  }
  const bool finished = running();
  state.store(kPageIdle);
  if (finished) {
    // Ended by itself: the run flag goes with it, so Erase works again and a stray Enter does not
    // replay the loop.
    std::lock_guard k(keys);
    if (!stopped(s)) run.store(0);
    entersPending = 0;
  }
  if (!quit.load()) {
    post(kPageIdle, 0);
    setMode(kModePlay);
  }
}

// ---- the keys

bool CPlayEngine::Core::enter() {
  std::lock_guard k(keys);
  const int st = state.load();
  if (st == kPageAnimationHold && fx->animationHold()) {
    fx->shared().animationHold.store(0);
    return false;
  }
  if (st == kPageBlinkHold && fx->blinkHold()) {
    fx->shared().blinkHold.store(0);
    return false;
  }
  // The go still waiting would start the hold: this Enter ends it before it begins.
  if ((st == kPageBlinkHold || st == kPageAnimationHold) && entersPending > 0) {
    holdReleased = true;
    return false;
  }
  entersPending = std::min(entersPending + 1, worshipFlag.load() ? kMostWorshipEnters : 1);
  return true;
}

void CPlayEngine::Core::stop() {
  {
    std::lock_guard k(keys);
    stops.fetch_add(1);
    run.store(0);
    entersPending = 0;
    holdReleased = false;
    fx->Stop();
  }
  idle.notify_all();  // a go the worker had not taken is gone
  // The stopped effect returns within a frame and the step with it. An effect that was just
  // starting sets its own running flag, so the flags are cleared again while waiting.
  const auto deadline = std::chrono::steady_clock::now() + setup.stopWait;
  while (busy.load()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "orvella: the play engine's step did not end after Stop; it ends on its own\n");
      return;  // the worker sets the state to 0 when its step ends
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fx->Stop();
  }
  std::lock_guard k(keys);
  state.store(kPageIdle);
  worship->ResetState();
}

void CPlayEngine::Core::select(Selection selection) {
  std::unique_lock step(lock, std::try_to_lock);
  {
    std::lock_guard k(keys);
    selections.push_back(selection);
  }
  if (step.owns_lock()) applySelections();
}

void CPlayEngine::Core::applySelections() {
  std::vector<Selection> todo;
  {
    std::lock_guard k(keys);
    todo.swap(selections);
  }
  for (const Selection& s : todo) {
    switch (s.kind) {
      case Selection::Item: worship->SelectItem(*this, s.value); break;
      case Selection::Line: worship->GotoLine(*this, s.value); break;
      case Selection::Marker: worship->GotoMarker(*this, s.value); break;
    }
  }
}

void CPlayEngine::Core::changeSpeed(int by) {
  std::shared_ptr<EnginePage> page;
  {
    std::lock_guard k(keys);
    page = cued;
  }
  stPageEffect* block = page && page->IsScrollPage() ? page->GetPageEffect() : nullptr;
  if (block) setScrollSpeed(*block, std::clamp(scrollSpeed(*block) + by, kMinEffectSpeed, kMaxEffectSpeed));
}

// ---- the engine

CPlayEngine::CPlayEngine(PlayEngineSetup setup) : core_(std::make_shared<Core>(std::move(setup))) {
  std::shared_ptr<Core> core = core_;
  if (!worker_.start([core](const std::atomic<bool>& stop, Event& wake) { core->work(stop, wake); })) {
    std::fprintf(stderr, "orvella: the play engine's thread could not start; nothing plays\n");
  }
}

CPlayEngine::~CPlayEngine() {
  Core& c = *core_;
  {
    std::lock_guard k(c.keys);
    c.fx->Stop();
    c.quit.store(1);
    c.run.store(0);
    c.stops.fetch_add(1);
  }
  if (worker_.stop(c.setup.threadStopWait, c.setup.threadStopTries) == StopResult::Detached) {
    std::fprintf(stderr, "orvella: the play engine's thread did not end; it keeps its effect and buffers\n");
  }
}

void CPlayEngine::SetNotifyWindow(EngineNotify* notify) { core_->notify.store(notify); }

void CPlayEngine::SetPlaySettings(EnginePlayList* settings) { core_->settings.store(settings); }

void CPlayEngine::ResetState() {
  Core& c = *core_;
  std::lock_guard k(c.keys);
  c.single.store(0);
  c.state.store(kPageIdle);
  c.worship->ResetState();
  c.worshipFlag.store(0);
}

void CPlayEngine::SetWorshipMode(int on) { core_->worshipFlag.store(on ? 1 : 0); }

int CPlayEngine::IsEffectRunning() const { return core_->fx->running(); }

int CPlayEngine::IsBlinkHolding() const { return core_->fx->blinkHold(); }

int CPlayEngine::IsAnimationHolding() const { return core_->fx->animationHold(); }

int CPlayEngine::IsRunning() const { return core_->isRunning() ? 1 : 0; }

int CPlayEngine::CuePage(std::shared_ptr<EnginePage> page) {
  Core& c = *core_;
  if (c.state.load() == kPageAnimationHold) return 1;
  std::unique_lock step(c.lock, std::try_to_lock);
  if (!step.owns_lock() || c.looping.load()) return 0;
  if (page) {
    std::lock_guard k(c.keys);
    c.cued = std::move(page);
    c.state.store(kPageIdle);
    c.single.store(1);
  }
  return 1;
}

void CPlayEngine::SpeedUp() { core_->changeSpeed(1); }

void CPlayEngine::SlowDown() { core_->changeSpeed(-1); }

void CPlayEngine::GetFrameBuffer(stImage* out) {
  *out = {core_->a.data(), 0, 0, core_->setup.width, core_->setup.height};
}

void CPlayEngine::take() {
  if (core_->enter()) worker_.wake();
}

void CPlayEngine::stop() { core_->stop(); }

void CPlayEngine::erase() {
  Core& c = *core_;
  EnginePlayList* list = c.settings.load();
  if (!c.worshipFlag.load() && c.run.load() && list && list->mode() == kPlayModeLoop) return;
  stopAndClearCue();
  std::unique_lock step(c.lock, std::defer_lock);
  if (!step.try_lock_for(c.setup.stopWait)) {
    std::fprintf(stderr, "orvella: the play engine is busy; the output was not erased\n");
    return;
  }
  c.fx->ClearOutput();
}

void CPlayEngine::stopAndClearCue() {
  Core& c = *core_;
  stop();
  std::lock_guard k(c.keys);
  c.cued.reset();
  c.single.store(0);
  c.state.store(kPageIdle);
}

void CPlayEngine::SelectItem(int item) { core_->select({Selection::Item, item}); }

void CPlayEngine::GotoLine(int line) { core_->select({Selection::Line, line}); }

void CPlayEngine::GotoMarker(int marker) { core_->select({Selection::Marker, marker}); }

int CPlayEngine::pageState() const { return core_->state.load(); }

int CPlayEngine::worshipState() const { return core_->worship->worshipState(); }

bool CPlayEngine::stepping() const { return core_->busy.load(); }

bool CPlayEngine::waitUntilIdle(std::chrono::milliseconds timeout) const {
  Core& c = *core_;
  std::unique_lock k(c.keys);
  return c.idle.wait_for(k, timeout, [&] { return c.entersPending == 0 && !c.busy.load(); });
}

const StepCounter& CPlayEngine::stepsBegun() const { return core_->stepsBegun; }

Effect& CPlayEngine::effect() { return *core_->fx; }
