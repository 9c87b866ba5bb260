// Fill and copy of a 1920x1080 frame, cold (each run on a frame not in the cache), against
// memset and memcpy; mirror of each row in place against libyuv's out-of-place ARGBMirror, hot.
#include <benchmark/benchmark.h>
#include <libyuv/planar_functions.h>

#include <cstring>
#include <vector>

#include "bench/pixel/pixel_bench_support.h"

namespace orvella::bench {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr size_t kFrameBytes = size_t{kW} * kH * 4;
// The copy works on a region inside wider images, one row at a time.
constexpr int kWideStep = 2048 * 4;

ColdFrames& frames() {
  static ColdFrames f(static_cast<size_t>(kWideStep) * kH);
  return f;
}

const uint8_t kValue[4] = {0x10, 0x20, 0x30, 0x40};

// Each run takes the next frame of the pool, and a second one half the pool away, so that both
// are cold.
template <class Op>
void overColdFrames(benchmark::State& state, Op op) {
  const size_t half = frames().count() / 2;
  size_t i = 0;
  for (auto _ : state) {
    op(frames()[i], frames()[i + half]);
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void fillOurs(benchmark::State& state) {
  overColdFrames(state, [](uint8_t* d, uint8_t*) { FillPixels32(kValue, d, kW * 4, kW, kH); });
}

void fillMemset(benchmark::State& state) {
  overColdFrames(state, [](uint8_t* d, uint8_t*) { std::memset(d, kValue[0], kFrameBytes); });
}

void copyOurs(benchmark::State& state) {
  overColdFrames(state, [](uint8_t* s, uint8_t* d) {
    CopyPixels32(s, kWideStep, d, kWideStep, kW, kH);
  });
}

void copyMemcpy(benchmark::State& state) {
  overColdFrames(state, [](uint8_t* s, uint8_t* d) {
    for (int y = 0; y < kH; ++y) {
      std::memcpy(d + static_cast<size_t>(y) * kWideStep, s + static_cast<size_t>(y) * kWideStep,
                  kW * 4);
    }
  });
}

// Hot: the same frames every run.
template <class Op>
void overHotFrames(benchmark::State& state, Op op) {
  static std::vector<uint8_t> a(kFrameBytes, 7), b(kFrameBytes, 9);
  for (auto _ : state) {
    op(a.data(), b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void mirrorOurs(benchmark::State& state) {
  overHotFrames(state, [](uint8_t* d, uint8_t*) {
    MirrorPixels32(d, kW * 4, kW, kH, kMirrorLeftRight);
  });
}

void mirrorLibyuv(benchmark::State& state) {
  overHotFrames(state, [](uint8_t* s, uint8_t* d) {
    libyuv::ARGBMirror(s, kW * 4, d, kW * 4, kW, kH);
  });
}

const bool kRegistered = [] {
  registerOursAndPlain("fill", "", fillOurs);
  benchmark::RegisterBenchmark("fill/memset", fillMemset)->UseRealTime();
  registerOursAndPlain("copy", "", copyOurs);
  benchmark::RegisterBenchmark("copy/memcpy", copyMemcpy)->UseRealTime();
  registerOursAndPlain("mirror", "", mirrorOurs);
  registerLibyuv("mirror", "", mirrorLibyuv);
  return true;
}();

}  // namespace
}  // namespace orvella::bench
