#pragma once

// Threads that share one job cut into bands, such as the rows of an image: every band runs once,
// on a worker or on the caller, and run() returns when all have. Plain C++ (no Qt), so the
// ThreadSanitizer tree can build it alone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/threads.h"

namespace orvella {

class BandPool {
 public:
  // The pool every image job shares, started at its first use with one worker less than the
  // processors the process may run on (at most seven).
  static BandPool& shared();

  explicit BandPool(int workers);
  ~BandPool();  // stops the workers, each with StoppableThread's bounded waits
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // The threads a job may run on: the workers that started and the caller.
  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls band(i) for every i in [0, count) and returns when all have returned. The caller takes
  // bands too, so a worker that is slow to wake delays nothing but the band it took. One job at a
  // time: a caller that finds the pool busy runs its bands itself.
  template <class Band>
  void run(int count, Band& band) {
    runBands(count, [](void* context, int i) { (*static_cast<Band*>(context))(i); }, &band);
  }

 private:
  using BandFunction = void (*)(void* context, int band);
  static constexpr uint64_t kBandMask = 0x7fffffff;  // a band no job reaches

  // The job the workers take bands from. A band is taken by raising `next`, which holds the job's
  // number beside the next band's, so a worker that woke late for a finished job takes nothing
  // from the following one with the finished one's function.
  struct Job {
    void take();  // runs bands until none is left

    std::atomic<uint64_t> next{0};  // job number << 32 | next band (kBandMask while set up)
    std::atomic<BandFunction> function{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<int> count{0};
    std::atomic<int> done{0};
    std::mutex mutex;  // for allDone only
    std::condition_variable allDone;
  };

  void runBands(int count, BandFunction function, void* context);

  std::mutex caller_;
  std::shared_ptr<Job> job_;
  std::vector<std::unique_ptr<StoppableThread>> workers_;
};

}  // namespace orvella
