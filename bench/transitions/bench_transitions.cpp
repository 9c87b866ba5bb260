// One output frame's work of a transition at 1920 x 1080 against libavfilter doing the same on
// the same two pictures in-process, one thread each.
//
// Ours is the whole work of a frame on the default output, 1080i 59.94: the generator's two
// passes with the field refresh between them, the frame assembly from the canvas and the field
// buffer, and the software key (every case fades in, so the key scales every frame). Each run of
// `<case>/ours` plays one transition in at speed 10 and counts the mean per frame; max_ms is its
// slowest frame and cpu_ms its mean in thread CPU time, which a machine shared with other work
// disturbs less than the clock. `<case>/xfade` is one output frame of the filter. The roll, whose generator
// needs a scroll page, runs the roll's passes over a page-sized band: step rows copied in below
// the window, which then moves down over them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/transitions/inline_board.h"
#include "bench/transitions/lavfi_anchor.h"
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "records/page_effect.h"

namespace orvella::bench {
namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr const char* kMode = "1080i5994";
constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr int kSpeed = 10;
constexpr int kRollStep = 20;  // the roll's step at speed 10, twice a frame when interlaced

const std::vector<uint32_t>& page(int which) {
  static const std::vector<uint32_t> pages[2] = {testPage(kW, kH, 0), testPage(kW, kH, 1)};
  return pages[which];
}

const uint8_t* bytes(const std::vector<uint32_t>& pixels) { return reinterpret_cast<const uint8_t*>(pixels.data()); }

// A board, its effect and the page on air before each transition.
struct Stage {
  std::shared_ptr<InlineSink> sink = std::make_shared<InlineSink>();
  InlineBoard board{kMode, sink};
  std::vector<uint32_t> a = page(1);
  std::vector<uint32_t> b = std::vector<uint32_t>(a.size(), 0);
  EffectDecklink effect{&board, 0, a.data(), b.data(), kW, kH};

  Stage() {
    board.CopyRect(0, 0, board.GetCanvas(0), kW, 0, 0, kW, kH, page(0).data());
    board.GetPlayoutDevice()->RefreshField();
  }
};

void transitionOurs(benchmark::State& state, int type) {
  Stage stage;
  stPageEffect block{};
  block.inType = type;
  block.inSpeed = kSpeed;
  block.inFade = 1;
  std::vector<Clock::time_point> made;
  made.reserve(1024);
  stage.sink->onFrame = [&](const FrameInfo&, const uint32_t*) { made.push_back(Clock::now()); };
  cleanVectorState();
  double slowest = 0;
  double cpu = 0;
  size_t frames = 0;
  size_t allFrames = 0;
  for (auto _ : state) {
    made.clear();
    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    stage.effect.RunEffect(&block, kPhaseIn, nullptr);
    cpu += threadCpuSeconds() - cpuStart;
    const auto end = Clock::now();
    // A frame's work runs from the frame before it was made to its own making.
    auto last = start;
    for (const auto& t : made) {
      slowest = std::max(slowest, std::chrono::duration<double>(t - last).count());
      last = t;
    }
    frames = std::max<size_t>(made.size(), 1);
    allFrames += frames;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count() / static_cast<double>(frames));
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["max_ms"] = slowest * 1e3;
  state.counters["cpu_ms"] = allFrames ? cpu * 1e3 / static_cast<double>(allFrames) : 0;
}

void rollOurs(benchmark::State& state) {
  Stage stage;
  CBoardChannel channel(0, &stage.board);
  CDeckLinkOutput& device = *stage.board.GetPlayoutDevice();
  int ox = 0, wy = 0;
  channel.GetOrigin(&ox, &wy);
  int pos = 0;
  const uint32_t* band = stage.a.data();
  cleanVectorState();
  auto pass = [&] {
    channel.CopyRect(ox, wy + kH, kW, 0, pos, kW, kRollStep, band);
    wy = (wy + kRollStep) % 4096;
    pos = (pos + kRollStep) % kH;
    channel.SetOrigin(ox, wy);
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    channel.WaitVSync();
    pass();
    device.refreshFieldInPlace();  // as the roll refreshes it
    pass();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void anchorFrames(benchmark::State& state, const std::function<std::unique_ptr<LavfiAnchor>()>& make) {
  std::unique_ptr<LavfiAnchor> anchor = make();
  if (!anchor) {
    state.SkipWithError("the filter graph cannot be made");
    return;
  }
  for (auto _ : state) {
    if (anchor->exhausted()) anchor = make();
    const auto start = Clock::now();
    if (!anchor->frame()) {
      state.SkipWithError(anchor->error().c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void registerCase(const std::string& name, std::function<void(benchmark::State&)> ours,
                  std::function<std::unique_ptr<LavfiAnchor>()> anchor, const char* anchorName) {
  benchmark::RegisterBenchmark((name + "/ours").c_str(), std::move(ours))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((name + "/" + anchorName).c_str(),
                               [anchor](benchmark::State& s) { anchorFrames(s, anchor); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void registerAll() {
  struct Case {
    const char* name;
    int type;
    const char* xfade;
  };
  const Case cases[] = {
      {"fade", 4, "fade"},           {"dissolve", 5, "dissolve"}, {"wipe_left", 19, "wipeleft"},
      {"push_left", 7, "slideleft"}, {"split", 32, "horzopen"},   {"box_in", 22, "rectcrop"},
      {"wheel", 26, "radial"},
  };
  for (const Case& c : cases) {
    const std::string transition = c.xfade;
    registerCase(
        c.name, [type = c.type](benchmark::State& s) { transitionOurs(s, type); },
        [transition] { return LavfiAnchor::xfade(transition, bytes(page(0)), bytes(page(1)), kW, kH); },
        "xfade");
  }
  registerCase(
      "roll", rollOurs, [] { return LavfiAnchor::scroll(2 * kRollStep, bytes(page(1)), kW, kH); }, "scroll");
}

}  // namespace
}  // namespace orvella::bench

int main(int argc, char** argv) {
  orvella::bench::registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
