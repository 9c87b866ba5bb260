// Resize of BGRA frames, linear and nearest, down from 1920x1080 to 300x170 and up from 720x486
// to 1920x1080, against libyuv's ARGBScale (bilinear and unfiltered), hot.
#include <benchmark/benchmark.h>
#include <libyuv/scale_argb.h>

#include <random>
#include <vector>

#include "bench/pixel/pixel_bench_support.h"

namespace orvella::bench {
namespace {

// Registration at static initialisation names each case and binds it to a geometry and a filter;
// the timed loops run later, when the benchmark library calls the stored lambdas. Both resizers
// draw on the same two lazily built buffer pairs, so they read identical source pixels and
// overwrite one destination.
struct Geometry {
  int srcW, srcH, dstW, dstH;
};
constexpr Geometry kDown{1920, 1080, 300, 170};
constexpr Geometry kUp{720, 486, 1920, 1080};

struct Frames {
  explicit Frames(const Geometry& g)
      : src(static_cast<size_t>(g.srcW) * g.srcH * 4), dst(static_cast<size_t>(g.dstW) * g.dstH * 4) {
    // The fixed seed gives the same noise in every run, so timings compare like with like.
    std::mt19937 rng(1);
    for (uint8_t& b : src) b = static_cast<uint8_t>(rng());
  }
  std::vector<uint8_t> src, dst;
};

// Chooses by address, not by value: g must be kDown or kUp itself, since a copy of kDown would get
// the smaller source buffer of kUp.
Frames& framesFor(const Geometry& g) {
  static Frames down(kDown), up(kUp);
  return &g == &kDown ? down : up;
}

void resizeOurs(benchmark::State& state, const Geometry& g, ResizeInterpolation mode) {
  Frames& f = framesFor(g);
  // Each axis has its own destination-over-source scale: down gives 300/1920 = 0.15625 and
  // 170/1080 = about 0.1574.
  const double fx = static_cast<double>(g.dstW) / g.srcW, fy = static_cast<double>(g.dstH) / g.srcH;
  for (auto _ : state) {
    const PixelStatus s = ResizePixels32(f.src.data(), g.srcW, g.srcH, g.srcW * 4,
                                         {0, 0, g.srcW, g.srcH}, f.dst.data(), g.dstW * 4, g.dstW,
                                         g.dstH, fx, fy, mode);
    if (s != kPixelOk) state.SkipWithError("resize failed");
    benchmark::ClobberMemory();
  }
  // Items are destination pixels, 51,000 an iteration for down, so rates of the two directions
  // count output, not input.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g.dstW * g.dstH);
}

void resizeLibyuv(benchmark::State& state, const Geometry& g, libyuv::FilterMode filter) {
  Frames& f = framesFor(g);
  for (auto _ : state) {
    libyuv::ARGBScale(f.src.data(), g.srcW * 4, g.srcW, g.srcH, f.dst.data(), g.dstW * 4, g.dstW,
                      g.dstH, filter);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * g.dstW * g.dstH);
}

void registerCase(const char* mode, const char* direction, const Geometry& g,
                  ResizeInterpolation ours, libyuv::FilterMode filter) {
  const std::string kase = std::string("resize_") + mode;
  const std::string suffix = std::string("/") + direction;
  // The lambda outlives this call; capturing g by reference holds because it names a
  // namespace-scope constant, and it keeps the address framesFor compares.
  registerOursAndPlain(kase, suffix, [&g, ours](benchmark::State& s) { resizeOurs(s, g, ours); });
  registerLibyuv(kase, suffix, [&g, filter](benchmark::State& s) { resizeLibyuv(s, g, filter); });
}

const bool kRegistered = [] {
  registerCase("linear", "down", kDown, kResizeLinear, libyuv::kFilterBilinear);
  registerCase("linear", "up", kUp, kResizeLinear, libyuv::kFilterBilinear);
  registerCase("nearest", "down", kDown, kResizeNearest, libyuv::kFilterNone);
  registerCase("nearest", "up", kUp, kResizeNearest, libyuv::kFilterNone);
  return true;
}();

}  // namespace
}  // namespace orvella::bench
