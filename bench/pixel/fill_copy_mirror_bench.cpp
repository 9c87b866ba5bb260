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

void fillOurs(benchmark::State& state) {
  frames();
  size_t i = 0;
  for (auto _ : state) {
    uint8_t* d = frames()[i++];
    FillPixels32(kValue, d, kW * 4, kW, kH);
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void BM_FillOurs(benchmark::State& state) {
  useBestVariant();
  fillOurs(state);
}

void BM_FillPlain(benchmark::State& state) {
  usePlainVariant();
  fillOurs(state);
}

void BM_FillMemset(benchmark::State& state) {
  frames();
  size_t i = 0;
  for (auto _ : state) {
    uint8_t* d = frames()[i++];
    std::memset(d, kValue[0], kFrameBytes);
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

// Source and destination half the pool apart, so both are cold.
void copyOurs(benchmark::State& state) {
  const size_t half = frames().count() / 2;
  size_t i = 0;
  for (auto _ : state) {
    CopyPixels32(frames()[i], kWideStep, frames()[i + half], kWideStep, kW, kH);
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void BM_CopyOurs(benchmark::State& state) {
  useBestVariant();
  copyOurs(state);
}

void BM_CopyPlain(benchmark::State& state) {
  usePlainVariant();
  copyOurs(state);
}

void BM_CopyMemcpy(benchmark::State& state) {
  const size_t half = frames().count() / 2;
  size_t i = 0;
  for (auto _ : state) {
    const uint8_t* s = frames()[i];
    uint8_t* d = frames()[i + half];
    for (int y = 0; y < kH; ++y) {
      std::memcpy(d + static_cast<size_t>(y) * kWideStep, s + static_cast<size_t>(y) * kWideStep,
                  kW * 4);
    }
    ++i;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

std::vector<uint8_t>& hotFrame(int which) {
  static std::vector<uint8_t> f[2] = {std::vector<uint8_t>(kFrameBytes, 7),
                                      std::vector<uint8_t>(kFrameBytes, 9)};
  return f[which];
}

void mirrorOurs(benchmark::State& state) {
  uint8_t* d = hotFrame(0).data();
  for (auto _ : state) {
    MirrorPixels32(d, kW * 4, kW, kH, kMirrorLeftRight);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void BM_MirrorOurs(benchmark::State& state) {
  useBestVariant();
  mirrorOurs(state);
}

void BM_MirrorPlain(benchmark::State& state) {
  usePlainVariant();
  mirrorOurs(state);
}

void mirrorLibyuv(benchmark::State& state) {
  const uint8_t* s = hotFrame(0).data();
  uint8_t* d = hotFrame(1).data();
  for (auto _ : state) {
    libyuv::ARGBMirror(s, kW * 4, d, kW * 4, kW, kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}

void BM_MirrorLibyuv(benchmark::State& state) {
  libyuvAtItsBest();
  mirrorLibyuv(state);
}

void BM_MirrorLibyuvSse41(benchmark::State& state) {
  libyuvHeldToSse41();
  mirrorLibyuv(state);
  libyuvAtItsBest();
}

BENCHMARK(BM_FillOurs)->Name("fill/ours")->UseRealTime();
BENCHMARK(BM_FillPlain)->Name("fill/plain")->UseRealTime();
BENCHMARK(BM_FillMemset)->Name("fill/memset")->UseRealTime();
BENCHMARK(BM_CopyOurs)->Name("copy/ours")->UseRealTime();
BENCHMARK(BM_CopyPlain)->Name("copy/plain")->UseRealTime();
BENCHMARK(BM_CopyMemcpy)->Name("copy/memcpy")->UseRealTime();
BENCHMARK(BM_MirrorOurs)->Name("mirror/ours")->UseRealTime();
BENCHMARK(BM_MirrorPlain)->Name("mirror/plain")->UseRealTime();
BENCHMARK(BM_MirrorLibyuv)->Name("mirror/libyuv")->UseRealTime();
BENCHMARK(BM_MirrorLibyuvSse41)->Name("mirror/libyuv_sse41")->UseRealTime();

}  // namespace
}  // namespace orvella::bench
