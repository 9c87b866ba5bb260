// Shared pieces of the pixel benchmarks: the variant each case runs, the anchors' instruction
// sets, and a pool of frames larger than the last-level cache for the cold cases.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <libyuv/cpu_id.h>

#include "pixel/pixel.h"

namespace orvella::bench {

// `ours` runs the best variant here within ORVELLA_CPU_MAX, `plain` variant 0.
inline void useBestVariant() { SelectCpuVariant(); }
inline void usePlainVariant() { ForceCpuVariant(0); }

// libyuv at its best, or held to the instruction sets our variants stop at.
inline void libyuvAtItsBest() { libyuv::MaskCpuFlags(-1); }
inline void libyuvHeldToSse41() {
  libyuv::MaskCpuFlags(libyuv::kCpuInitialized | libyuv::kCpuHasX86 | libyuv::kCpuHasSSE2 |
                       libyuv::kCpuHasSSSE3 | libyuv::kCpuHasSSE41);
}

// `<kase>/ours<suffix>` in the best variant and `<kase>/plain<suffix>` in variant 0.
inline void registerOursAndPlain(const std::string& kase, const std::string& suffix,
                                 std::function<void(benchmark::State&)> run) {
  benchmark::RegisterBenchmark((kase + "/ours" + suffix).c_str(), [run](benchmark::State& s) {
    useBestVariant();
    run(s);
  })->UseRealTime();
  benchmark::RegisterBenchmark((kase + "/plain" + suffix).c_str(), [run](benchmark::State& s) {
    usePlainVariant();
    run(s);
  })->UseRealTime();
}

// `<kase>/libyuv<suffix>` at its best and `<kase>/libyuv_sse41<suffix>` held to SSE4.1.
inline void registerLibyuv(const std::string& kase, const std::string& suffix,
                           std::function<void(benchmark::State&)> run) {
  benchmark::RegisterBenchmark((kase + "/libyuv" + suffix).c_str(), [run](benchmark::State& s) {
    libyuvAtItsBest();
    run(s);
  })->UseRealTime();
  benchmark::RegisterBenchmark((kase + "/libyuv_sse41" + suffix).c_str(),
                               [run](benchmark::State& s) {
                                 libyuvHeldToSse41();
                                 run(s);
                                 libyuvAtItsBest();
                               })->UseRealTime();
}

// Frames of `bytes` each, together larger than the last-level cache, so that a case that walks
// them in turn finds each one cold. Allocated and touched once.
class ColdFrames {
 public:
  explicit ColdFrames(size_t bytes) {
    long llc = sysconf(_SC_LEVEL3_CACHE_SIZE);
    size_t total = llc > 0 ? static_cast<size_t>(llc) + static_cast<size_t>(llc) / 4 : 0;
    if (total < (size_t{64} << 20)) total = size_t{64} << 20;
    if (total > (size_t{1} << 30)) total = size_t{1} << 30;
#if defined(__SANITIZE_ADDRESS__)
    total = size_t{32} << 20;  // the smoke run in the sanitizer tree only needs to run
#endif
    const size_t count = total / bytes + 2;
    for (size_t i = 0; i < count; ++i) {
      auto* p = static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) & ~size_t{63}));
      std::memset(p, static_cast<int>(i), bytes);
      frames_.push_back(p);
    }
  }
  ~ColdFrames() {
    for (uint8_t* p : frames_) std::free(p);
  }
  ColdFrames(const ColdFrames&) = delete;
  ColdFrames& operator=(const ColdFrames&) = delete;

  size_t count() const { return frames_.size(); }
  uint8_t* operator[](size_t i) const { return frames_[i % frames_.size()]; }

 private:
  std::vector<uint8_t*> frames_;
};

}  // namespace orvella::bench
