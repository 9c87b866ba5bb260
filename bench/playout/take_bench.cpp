// The take: a cued still page, the play key handed to the engine as the key router hands it on,
// to the due time of the first output frame whose pixels carry the page, on the default output
// (1080i 29.97) paced by the steady output clock. Each case reports that time in ms (the
// iteration time) and in frame periods (`frames`, with `max_frames` its worst); `render_ms` is
// the share spent drawing the page. No library plays pages, so there is no anchor: the goal is
// at most 2 frame periods for a cut of a still page.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/virtual_keys.h"
#include "playout/canvas.h"
#include "playout/frame_sink.h"
#include "playout/hd_extreme.h"
#include "playout/output_clock.h"
#include "playout/play_engine.h"
#include "records/page_effect.h"
#include "tests/playout/engine_fakes.h"

namespace orvella {
namespace {

using Clock = std::chrono::steady_clock;

// The software output's pacing without its pipeline: each frame handed on is looked at for the
// page, at the centre of the window.
class WatchingSink : public FrameSink {
 public:
  OutputKind kind() const override { return OutputKind::Software; }
  Pacing pacing() const override { return Pacing::OutputClock; }
  bool start(const VideoMode& mode, const stBoardConfig&, FrameSource&, std::string*) override {
    width_ = mode.width;
    height_ = mode.height;
    frame_.assign(static_cast<size_t>(width_) * height_, 0);
    return true;
  }
  void stop() override {}
  uint32_t* acquireFrame() override { return frame_.data(); }
  bool submitFrame(const FrameInfo& info) override {
    uint32_t seen = frame_[static_cast<size_t>(height_ / 2) * width_ + width_ / 2];
    std::lock_guard lock(mutex_);
    if (!found_ && info.keyLevel > 0 && seen == keyed(looked_, info.keyLevel)) {
      found_ = true;
      due_ = info.due;
      changed_.notify_all();
    }
    return true;
  }

  // From now on the first frame showing `colour` (at any key level above 0) is kept.
  void lookFor(uint32_t colour) {
    std::lock_guard lock(mutex_);
    looked_ = colour;
    found_ = false;
  }
  // Its due time on the output clock.
  OutputClock::Duration waitFound() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return found_; });
    return due_;
  }

 private:
  static uint32_t keyed(uint32_t colour, unsigned level) {
    applyKeyLevel(&colour, 1, level);
    return colour;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> frame_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t looked_ = 0;
  bool found_ = false;
  OutputClock::Duration due_{0};
};

// A still page of one colour whose drawing is timed.
class TimedPage : public test::FakeEnginePage {
 public:
  TimedPage(stPageEffect effect, uint32_t colour) : FakeEnginePage(test::PageKind::Still, effect, colour) {}
  void RenderPlayoutFrame(uint32_t* a, uint32_t* b, int width, int height) override {
    const auto start = Clock::now();
    FakeEnginePage::RenderPlayoutFrame(a, b, width, height);
    rendered += Clock::now() - start;
  }
  Clock::duration rendered{0};
};

void take(benchmark::State& state, stPageEffect effect) {
  auto clock = makeSteadyOutputClock();
  auto sink = std::make_shared<WatchingSink>();
  BoardSetup setup;
  setup.sink = sink;
  setup.clock = clock;
  setup.config = defaultBoardConfig();
  setup.output = OutputSettings{OutputChoice::Software, "1080i5994", false, "", false};
  IF_HDExtreme board(setup);
  const double period = std::chrono::duration<double>(findVideoMode("1080i5994")->framePeriod()).count();

  PlayEngineSetup engineSetup;
  engineSetup.board = &board;
  engineSetup.clock = clock;
  CPlayEngine engine(engineSetup);

  const uint32_t colours[2] = {0xFF336699u, 0xFF996633u};
  double frames = 0;
  double worst = 0;
  double rendered = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const uint32_t colour = colours[n % 2];
    auto page = std::make_shared<TimedPage>(effect, colour);
    engine.CuePage(page);
    sink->lookFor(colour);
    // Takes start at any point of a frame, as an operator's do.
    clock->sleepUntil(clock->now() + std::chrono::microseconds(4567 * (n % 7)));
    const OutputClock::Duration pressed = clock->now();
    engine.HandleKey(VK_RETURN);
    const OutputClock::Duration due = sink->waitFound();
    engine.waitUntilIdle(std::chrono::seconds(10));
    const double seconds = std::chrono::duration<double>(due - pressed).count();
    state.SetIterationTime(seconds);
    frames += seconds / period;
    worst = std::max(worst, seconds / period);
    rendered += std::chrono::duration<double, std::milli>(page->rendered).count();
    ++n;
  }
  if (n > 0) {
    state.counters["frames"] = frames / static_cast<double>(n);
    state.counters["max_frames"] = worst;
    state.counters["render_ms"] = rendered / static_cast<double>(n);
  }
}

stPageEffect effectOf(int32_t inType, int32_t inFade) {
  stPageEffect e = kDefaultPageEffect;
  e.inType = inType;
  e.inSpeed = 10;
  e.inFade = inFade;
  e.outType = kNoTransition;
  e.outFade = 0;
  return e;
}

BENCHMARK_CAPTURE(take, cut, effectOf(kCutInTransition, 0))->Name("take_cut/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(take, fade, effectOf(4, 0))->Name("take_fade/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace orvella
