// Box filter of a 1920x1080 BGRA frame that has its border in memory, small radii (masks 6x6 and
// 90x90, the fixed-point kernel) and a large one (120x120, the exact division), hot, against
// OpenCV's boxFilter on one thread. OpenCV reads the instruction sets it may use once, when it
// loads, so the case held to SSE4.1 runs in a child process started with OPENCV_CPU_DISABLE.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/pixel/pixel_bench_support.h"

namespace orvella::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr const char* kChildVariable = "ORVELLA_BENCH_OPENCV_BOX_RADIUS";
constexpr const char* kAboveSse41 =
    "AVX,AVX2,FMA3,FP16,AVX512F,AVX512CD,AVX512BW,AVX512DQ,AVX512VL,AVX512-SKX,AVX512-COMMON,"
    "AVX512-ICL,AVX512-CLX,AVX512-CNL";

// The frame with a border of radius pixels on every side (the filter reads radius to the left
// and above, radius - 1 to the right and below).
struct Padded {
  explicit Padded(int radius)
      : r(radius), image(kHeight + 2 * radius, kWidth + 2 * radius, CV_8UC4), out(kHeight, kWidth, CV_8UC4) {
    std::mt19937 rng(static_cast<uint32_t>(radius));
    for (int y = 0; y < image.rows; ++y) {
      for (int x = 0; x < image.cols * 4; ++x) image.ptr<uint8_t>(y)[x] = static_cast<uint8_t>(rng());
    }
  }
  uint8_t* region() { return image.ptr<uint8_t>(r) + 4 * r; }
  cv::Mat roi() { return image(cv::Rect(r, r, kWidth, kHeight)); }

  int r;
  cv::Mat image, out;
};

Padded& paddedFor(int radius) {
  static std::map<int, Padded> frames;
  return frames.try_emplace(radius, radius).first->second;
}

void runOpencv(Padded& p) {
  // Outside the region OpenCV reads the parent image, as ours does.
  cv::boxFilter(p.roi(), p.out, -1, cv::Size(2 * p.r, 2 * p.r), cv::Point(p.r, p.r), true,
                cv::BORDER_REPLICATE);
}

void boxOurs(benchmark::State& state, int radius) {
  Padded& p = paddedFor(radius);
  for (auto _ : state) {
    const PixelStatus s = BoxFilterPixels32(p.region(), static_cast<int>(p.image.step), kWidth,
                                            kHeight, 2 * radius, 2 * radius, radius, radius);
    if (s != kPixelOk) state.SkipWithError("box filter failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

void boxOpencv(benchmark::State& state, int radius) {
  cv::setNumThreads(1);
  Padded& p = paddedFor(radius);
  for (auto _ : state) {
    runOpencv(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

// The child's side: time OpenCV for a moment, print nanoseconds a frame, and leave.
const bool kChild = [] {
  const char* radius = std::getenv(kChildVariable);
  if (!radius) return false;
  cv::setNumThreads(1);
  Padded p(std::atoi(radius));
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    int calls = 0;
    do {
      runOpencv(p);
      ++calls;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(40));
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / calls);
  }
  std::printf("%.0f\n", best);
  std::fflush(stdout);
  std::_Exit(0);
}();

// Nanoseconds a frame of OpenCV held to SSE4.1, measured once a radius in a child process; 0 when
// that failed.
double opencvSse41Nanoseconds(int radius) {
  static std::map<int, double> measured;
  if (auto it = measured.find(radius); it != measured.end()) return it->second;
  double ns = 0;
  // The child's environment is made before the fork: between fork and exec only plain calls.
  std::vector<std::string> env = {std::string("OPENCV_CPU_DISABLE=") + kAboveSse41,
                                  std::string(kChildVariable) + "=" + std::to_string(radius)};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "bench_pixel";
  char* argv[] = {name, nullptr};
  int fds[2];
  if (pipe(fds) == 0) {
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execve("/proc/self/exe", argv, envp.data());
      _exit(127);
    }
    close(fds[1]);
    char text[64] = {};
    size_t got = 0;
    for (ssize_t n; got + 1 < sizeof text && (n = read(fds[0], text + got, sizeof text - 1 - got)) > 0;)
      got += static_cast<size_t>(n);
    close(fds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
      ns = std::atof(text);
    }
  }
  measured[radius] = ns;
  return ns;
}

// Each iteration lasts as long as the child's frame took, so that the case runs in real time like
// the ones it is compared with.
void boxOpencvSse41(benchmark::State& state, int radius) {
  const double ns = opencvSse41Nanoseconds(radius);
  if (ns <= 0) state.SkipWithError("the OpenCV child process failed");
  const auto frame = std::chrono::nanoseconds(static_cast<int64_t>(ns));
  for (auto _ : state) {
    const auto until = std::chrono::steady_clock::now() + frame;
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

const bool kRegistered = [] {
  for (int radius : {3, 45, 60}) {
    const std::string suffix = "/r" + std::to_string(radius);
    benchmark::RegisterBenchmark(("boxfilter/ours" + suffix).c_str(), [radius](benchmark::State& s) {
      useBestVariant();
      boxOurs(s, radius);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("boxfilter/plain" + suffix).c_str(), [radius](benchmark::State& s) {
      usePlainVariant();
      boxOurs(s, radius);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("boxfilter/opencv" + suffix).c_str(),
                                 [radius](benchmark::State& s) { boxOpencv(s, radius); })
        ->UseRealTime();
    benchmark::RegisterBenchmark(("boxfilter/opencv_sse41" + suffix).c_str(),
                                 [radius](benchmark::State& s) { boxOpencvSse41(s, radius); })
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace orvella::bench
