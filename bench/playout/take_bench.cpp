// The take: a cued still page, the play key handed to the engine as the key router hands it on,
// to the due time of the first output frame whose pixels carry the page, on the default output
// (1080i 29.97) paced by the steady output clock. Each case reports that time in ms (the
// iteration time) and in frame periods (`frames`, with `max_frames` its worst); `render_ms` is
// the share spent drawing the page. The worship line is the real worship road: a hymn of two-line
// pages of 72-point Hangul with edge and shadow, each Enter taking the page waiting in the
// preview to air (a cut) and laying the next one out. No library plays pages, so there is no
// anchor: the goals are at most 2 frame periods for a cut of a still page, 3 for a worship line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "bench/smoke_iterations.h"
#include "bench/worship/hangul_page_style.h"
#include "platform/virtual_keys.h"
#include "playout/canvas.h"
#include "playout/engine_host.h"
#include "playout/frame_sink.h"
#include "playout/hd_extreme.h"
#include "playout/output_clock.h"
#include "playout/play_engine.h"
#include "records/page_effect.h"
#include "tests/playout/engine_fakes.h"
#include "worship/engine_worship_road.h"
#include "worship/worship_def.h"
#include "worship/worship_layout.h"

namespace orvella {
namespace {

using Clock = std::chrono::steady_clock;

// The software output's pacing without its pipeline. Each frame handed on is looked at for the
// page: a page of one colour at the centre of the window, any other page by the first frame that
// differs from the one before it (every fourth row compared).
class WatchingSink : public FrameSink {
 public:
  OutputKind kind() const override { return OutputKind::Software; }
  Pacing pacing() const override { return Pacing::OutputClock; }
  bool start(const VideoMode& mode, const stBoardConfig&, FrameSource&, std::string*) override {
    width_ = mode.width;
    height_ = mode.height;
    frame_.assign(static_cast<size_t>(width_) * height_, 0);
    last_ = frame_;
    return true;
  }
  void stop() override {}
  uint32_t* acquireFrame() override { return frame_.data(); }
  bool submitFrame(const FrameInfo& info) override {
    const uint32_t seen = frame_[static_cast<size_t>(height_ / 2) * width_ + width_ / 2];
    const bool changed = info.keyLevel != lastLevel_ || !sameRows();
    if (changed) {
      last_ = frame_;
      lastLevel_ = info.keyLevel;
    }
    std::lock_guard lock(mutex_);
    const bool carries = change_ ? changed : info.keyLevel > 0 && seen == keyed(looked_, info.keyLevel);
    if (!found_ && carries) {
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
    change_ = false;
    found_ = false;
  }
  // From now on the first frame that differs from the one before it is kept.
  void lookForChange() {
    std::lock_guard lock(mutex_);
    change_ = true;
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
  bool sameRows() const {
    const size_t row = static_cast<size_t>(width_);
    for (size_t y = 0; y < static_cast<size_t>(height_); y += 4)
      if (std::memcmp(&frame_[y * row], &last_[y * row], row * 4) != 0) return false;
    return true;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> frame_;
  std::vector<uint32_t> last_;  // the board thread's alone
  unsigned lastLevel_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t looked_ = 0;
  bool change_ = false;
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

// The board on the default output, its sink and the output clock; the engine on the board.
struct Rig {
  explicit Rig(std::shared_ptr<EngineWorshipRoad> worship = nullptr) : board(boardSetup(clock, sink)) {
    PlayEngineSetup setup;
    setup.board = &board;
    setup.clock = clock;
    setup.worship = std::move(worship);
    engine = std::make_unique<CPlayEngine>(setup);
  }
  static BoardSetup boardSetup(std::shared_ptr<OutputClock> clock, std::shared_ptr<WatchingSink> sink) {
    BoardSetup setup;
    setup.sink = std::move(sink);
    setup.clock = std::move(clock);
    setup.config = defaultBoardConfig();
    setup.output = OutputSettings{OutputChoice::Software, "1080i5994", false, "", false};
    return setup;
  }

  // Enter at any point of a frame, as an operator's takes come, to the due time of the first frame
  // the sink looks for; in frame periods, with the iteration time set.
  double take(benchmark::State& state, int n) {
    clock->sleepUntil(clock->now() + std::chrono::microseconds(4567 * (n % 7)));
    const OutputClock::Duration pressed = clock->now();
    engine->take();
    const OutputClock::Duration due = sink->waitFound();
    engine->waitUntilIdle(std::chrono::seconds(10));
    const double seconds = std::chrono::duration<double>(due - pressed).count();
    state.SetIterationTime(seconds);
    return seconds / period;
  }

  std::shared_ptr<OutputClock> clock = makeSteadyOutputClock();
  std::shared_ptr<WatchingSink> sink = std::make_shared<WatchingSink>();
  IF_HDExtreme board;
  std::unique_ptr<CPlayEngine> engine;
  const double period = std::chrono::duration<double>(findVideoMode("1080i5994")->framePeriod()).count();
};

// The mean and worst of the takes, in frame periods.
struct Takes {
  void add(double frames) {
    sum += frames;
    worst = std::max(worst, frames);
    ++n;
  }
  void report(benchmark::State& state) const {
    if (n == 0) return;
    state.counters["frames"] = sum / static_cast<double>(n);
    state.counters["max_frames"] = worst;
  }
  double sum = 0;
  double worst = 0;
  int64_t n = 0;
};

void take(benchmark::State& state, stPageEffect effect) {
  Rig rig;
  const uint32_t colours[2] = {0xFF336699u, 0xFF996633u};
  Takes takes;
  double rendered = 0;
  for (auto _ : state) {
    const uint32_t colour = colours[takes.n % 2];
    auto page = std::make_shared<TimedPage>(effect, colour);
    rig.engine->CuePage(page);
    rig.sink->lookFor(colour);
    takes.add(rig.take(state, static_cast<int>(takes.n)));
    rendered += std::chrono::duration<double, std::milli>(page->rendered).count();
  }
  takes.report(state);
  if (takes.n > 0) state.counters["render_ms"] = rendered / static_cast<double>(takes.n);
}

// A hymn of four lines in one section, two a page: the pages alternate, so each take changes
// the picture.
std::unique_ptr<WorshipDef> hymn(const WorshipSettings& settings) {
  auto item = makeResultItem(
      {1, {"1", QStringLiteral("태초에"), QStringLiteral("1 태초에 하나님이 천지를  창조하시니라 땅이 혼돈하고  공허하며 흑암이 깊음 위에 있고  하나님의 신은 수면에 운행하시니라")}},
      {kWorshipHymn, "[HYMN]", {}}, 0, 0);
  FontCharMetrics metrics;
  LayoutWorshipItem(item.get(), settings, WorshipOutput{}, metrics);
  return item;
}

void takeWorshipLine(benchmark::State& state) {
  WorshipSettings settings;
  bench::setHangulPageStyle(&settings);
  Schedule schedule;
  schedule.push_back(hymn(settings));
  std::vector<uint32_t> preview(size_t(300) * 170), program(preview.size());
  auto road = std::make_shared<EngineWorshipAdapter>();
  road->setPlayData({&schedule, &settings.play, preview.data(), program.data(), {300, 170}});

  Rig rig(road);
  rig.engine->SetWorshipMode(1);
  rig.engine->SelectItem(0);
  rig.engine->take();  // the first page into the preview
  rig.engine->waitUntilIdle(std::chrono::seconds(10));
  Takes takes;
  for (auto _ : state) {
    rig.sink->lookForChange();
    takes.add(rig.take(state, static_cast<int>(takes.n)));
  }
  takes.report(state);
  state.counters["lines"] = schedule.front()->lineCount;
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

BENCHMARK_CAPTURE(take, cut, effectOf(kCutInTransition, 0))->Name("take_cut/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterationsOrOneInSmoke(40));
BENCHMARK_CAPTURE(take, fade, effectOf(4, 0))->Name("take_fade/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterationsOrOneInSmoke(40));
BENCHMARK(takeWorshipLine)->Name("take_worship_line/ours")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::iterationsOrOneInSmoke(40));

}  // namespace
}  // namespace orvella
