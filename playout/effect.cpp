/*
 * Runs the two helper threads behind an effect and holds the small tools effects share, such as
 * waits and cell orders. The band thread renders scroll bands ahead into two buffers, even bands
 * into one and odd bands into the other, while the animation thread steps every layer once per
 * wake. Both work on an EffectShared they co-own with the Effect, and its atomic flags and band
 * counters carry the control between them. PrepareFrames fills the first bands before the band
 * thread takes over; after that each wake lets the thread catch up with the band on air.
 */
#include "playout/effect.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "playout/board.h"
#include "playout/effect_page.h"
#include "playout/hold_layer.h"

using orvella::EffectShared;
using orvella::Event;
using orvella::WaitResult;

namespace {

// The threads wait on their event in slices this long, so they notice a stop or a cleared flag
// even when nobody wakes them.
constexpr std::chrono::milliseconds kThreadPoll{100};

void clearBuffer(uint32_t* buffer, int width, int height) {
  if (buffer) std::memset(buffer, 0, sizeof(uint32_t) * static_cast<size_t>(width) * height);
}

// Renders band `band` (the blank last band is only cleared) into the buffer of its parity.
void renderBand(EffectShared& s, int band) {
  // Bands 0, 2, 4 share bufferA and 1, 3, 5 share bufferB, so a band overwrites the one two before
  // it; the clear removes what that one left.
  uint32_t* target = band % 2 == 0 ? s.bufferA : s.bufferB;
  clearBuffer(target, s.width, s.height);
  if (target && s.scrollPage && band < s.bandCount.load(std::memory_order_relaxed) - 1) {
    s.scrollPage->RenderScrollBand(band, target, s.width, s.height);
  }
}

// Renders ahead while the band after the one on air is not ready. Only that band is rendered:
// the one after it shares the buffer on air.
void renderAhead(EffectShared& s) {
  // Looks again after each band, because bandShown may have moved on during the render. With band
  // 4 on air and 4 rendered, band 5 goes into bufferB; then 5 > 4 ends the loop, as band 6 would
  // overwrite band 4 in bufferA.
  for (;;) {
    const int rendered = s.bandRendered.load(std::memory_order_acquire);
    const int shown = s.bandShown.load(std::memory_order_acquire);
    const int count = s.bandCount.load(std::memory_order_relaxed);
    if (!s.running.load(std::memory_order_relaxed) || rendered > shown || rendered >= count - 1) {
      return;
    }
    renderBand(s, rendered + 1);
    // Stored with release after the pixels are written, so a thread that reads the new number with
    // acquire also sees the finished buffer. The event follows, so whoever it wakes finds the
    // number already raised.
    s.bandRendered.store(rendered + 1, std::memory_order_release);
    s.bandReady.set();
  }
}

void bandThreadBody(const std::shared_ptr<EffectShared>& s, const std::atomic<bool>& stop, Event& wake) {
  // The page is asked once, as ever; its answer would only matter for a blink-free band set.
  if (s->scrollPage) s->scrollPage->HasBlinkingObject();
  while (!stop.load(std::memory_order_relaxed) && s->running.load(std::memory_order_relaxed)) {
    const WaitResult r = wake.wait(kThreadPoll);
    if (r == WaitResult::Closed) return;
    if (r == WaitResult::Signalled) {
      renderAhead(*s);
      // Counts every handled wake, even one that found nothing to render.
      s->bandPasses.add();
    }
  }
}

void animationThreadBody(const std::shared_ptr<EffectShared>& s, const std::atomic<bool>& stop,
                         Event& wake) {
  // Keeps its own reference, so the layers outlive a change of the shared pointer; this thread
  // steps the set it started with.
  const std::shared_ptr<orvella::AnimationLayers> layers = s->animationLayers;
  if (!layers) return;
  while (!stop.load(std::memory_order_relaxed) && s->animationHold.load(std::memory_order_relaxed)) {
    const WaitResult r = wake.wait(kThreadPoll);
    if (r == WaitResult::Closed) return;
    if (r != WaitResult::Signalled) continue;
    for (const auto& layer : layers->layers) {
      // Checked before each layer, so clearing the hold takes effect between layers and not only
      // after the whole set.
      if (!s->animationHold.load(std::memory_order_relaxed)) break;
      orvella::stepAnimationLayer(*layer);
    }
  }
}

}  // namespace

Effect::Effect() : shared_(std::make_shared<EffectShared>()), random_(std::random_device{}()) {}

Effect::~Effect() {
  shared_->running.store(0, std::memory_order_relaxed);
  StopThread(orvella::kThreadBand);
  StopThread(orvella::kThreadAnimation);
}

void Effect::ClearOutput() {
  if (channel_) channel_->Clear();
}

// Returns no earlier than ms, and at once for 0. It does not look at the running flag, so Stop
// does not shorten it.
void Effect::Wait(unsigned ms) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Walks clockwise from startColumn on the top row back to the cell before it. Each corner is
// written twice, once per side, so both arrays need 2 * (cols + rows) entries: 4 columns, 3 rows
// and start 1 give 3 + 3 + 4 + 3 + 1 = 14.
void Effect::BuildPerimeterOrder(int16_t xs[], int16_t ys[], int startColumn, int cols, int rows) {
  int n = 0;
  auto put = [&](int x, int y) {
    xs[n] = static_cast<int16_t>(x);
    ys[n] = static_cast<int16_t>(y);
    ++n;
  };
  for (int x = startColumn; x < cols; ++x) put(x, 0);
  for (int y = 0; y < rows; ++y) put(cols - 1, y);
  for (int x = cols - 1; x >= 0; --x) put(x, rows - 1);
  for (int y = rows - 1; y >= 0; --y) put(0, y);
  for (int x = 0; x < startColumn; ++x) put(x, 0);
}

// Fills order with each index from 0 to count - 1 exactly once; used is scratch space of the same
// length. A taken pick moves to the next free index above, or else below: with count 4 and 2 and 3
// taken, a pick of 3 finds nothing above and ends at 1.
void Effect::BuildRandomOrder(int count, int16_t used[], int16_t order[]) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) used[i] = 0;
  std::uniform_int_distribution<int> pick(0, count - 1);
  for (int k = 0; k < count; ++k) {
    int r = pick(random_);
    if (used[r]) {
      int above = r + 1;
      while (above < count && used[above]) ++above;
      if (above < count) {
        r = above;
      } else {
        while (used[r]) --r;  // a free index exists below: k < count of them are taken
      }
    }
    used[r] = 1;
    order[k] = static_cast<int16_t>(r);
  }
}

// Renders on the calling thread and writes the same buffers and counter as the band thread, so it
// must finish before that thread renders. With a single band only band 0 is prepared and
// bandRendered stays 0.
void Effect::PrepareFrames(int /*withBlinkSet*/) {
  EffectShared& s = *shared_;
  renderBand(s, 0);
  int rendered = 0;
  if (s.bandCount.load(std::memory_order_relaxed) > 1) {
    renderBand(s, 1);
    rendered = 1;
  }
  s.bandRendered.store(rendered, std::memory_order_release);
}

void Effect::RunEffect(stPageEffect* /*block*/, int /*phase*/, orvella::EffectPage* /*page*/) {}

void Effect::RunHold(int /*kind*/, orvella::EffectPage* /*page*/, int /*mode*/) {}

void Effect::RunBlinkHold(stPageEffect* /*block*/, orvella::EffectPage* /*page*/, int /*mode*/) {}

void Effect::StepAnimation(int layer) {
  orvella::AnimationLayers* layers = shared_->animationLayers.get();
  if (layers && layer >= 0 && layer < static_cast<int>(layers->layers.size())) {
    orvella::stepAnimationLayer(*layers->layers[static_cast<size_t>(layer)]);
  }
}

// Only lowers the flags and joins nothing; an idle helper thread notices within one kThreadPoll, a
// busy one after its current band or layer.
void Effect::Stop() {
  shared_->running.store(0, std::memory_order_relaxed);
  shared_->blinkHold.store(0, std::memory_order_relaxed);
  shared_->animationHold.store(0, std::memory_order_relaxed);
}

// Does not raise the flags: running or animationHold must be set beforehand, or the new thread
// leaves its loop at once. A thread still running is kept, a finished one is replaced.
void Effect::StartThread(int kind) {
  if (kind != orvella::kThreadBand && kind != orvella::kThreadAnimation) return;
  std::unique_ptr<orvella::StoppableThread>& thread =
      kind == orvella::kThreadBand ? bandThread_ : animationThread_;
  if (thread && thread->running()) return;
  thread = std::make_unique<orvella::StoppableThread>(kind == orvella::kThreadBand ? "band" : "animation");
  std::shared_ptr<EffectShared> s = shared_;
  if (kind == orvella::kThreadBand) {
    // The lambda holds its own reference to the shared state, which therefore stays valid for as
    // long as the thread uses it.
    thread->start([s](const std::atomic<bool>& stop, Event& wake) { bandThreadBody(s, stop, wake); });
  } else {
    thread->start([s](const std::atomic<bool>& stop, Event& wake) { animationThreadBody(s, stop, wake); });
  }
}

void Effect::StopThread(int kind) {
  if (kind == orvella::kThreadBand) {
    // Lowered before stop(), so renderAhead ends after the band in hand instead of starting
    // another.
    shared_->running.store(0, std::memory_order_relaxed);
    if (bandThread_) bandThread_->stop();
  } else if (kind == orvella::kThreadAnimation) {
    shared_->animationHold.store(0, std::memory_order_relaxed);
    if (animationThread_) animationThread_->stop();
  }
}

bool Effect::threadRunning(int kind) const {
  const auto& thread = kind == orvella::kThreadBand ? bandThread_ : animationThread_;
  return thread && thread->running();
}

// Does nothing when the thread was never started; any kind other than kThreadBand means the
// animation thread.
void Effect::wakeThread(int kind) {
  const auto& thread = kind == orvella::kThreadBand ? bandThread_ : animationThread_;
  if (thread) thread->wake();
}
