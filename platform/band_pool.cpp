#include "platform/band_pool.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace orvella {

BandPool& BandPool::shared() {
  // Workers past the processors the process may use would only take turns with the caller.
  static BandPool pool(std::min(allowedProcessors(), 8) - 1);
  return pool;
}

BandPool::BandPool(int workers) : job_(std::make_shared<Job>()) {
  for (int i = 0; i < workers; ++i) {
    auto worker = std::make_unique<StoppableThread>("band " + std::to_string(i + 1));
    // The body owns the job with the pool, so a worker left running after a stop touches
    // nothing freed.
    const bool started = worker->start([job = job_](const std::atomic<bool>& stop, Event& wake) {
      while (!stop.load(std::memory_order_relaxed)) {
        if (wake.wait(std::chrono::seconds(1)) == WaitResult::Closed) return;
        job->take();
      }
    });
    if (!started) break;
    workers_.push_back(std::move(worker));
  }
}

BandPool::~BandPool() = default;

void BandPool::Job::take() {
  uint64_t at = next.load(std::memory_order_acquire);
  for (;;) {
    // A worker that woke late may read the fields while the next job is being set up. The caller
    // closes the finished job's number before it touches them, and the fields are read with
    // acquire, so a worker that sees a new field fails the exchange below and starts again.
    const BandFunction f = function.load(std::memory_order_acquire);
    void* const c = context.load(std::memory_order_acquire);
    const int total = count.load(std::memory_order_acquire);
    const auto band = static_cast<int>(at & kBandMask);
    if (band >= total) return;
    if (!next.compare_exchange_weak(at, at + 1, std::memory_order_acquire)) continue;
    f(c, band);
    if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == total) {
      std::lock_guard lock(mutex);
      allDone.notify_all();
    }
    at = next.load(std::memory_order_acquire);
  }
}

void BandPool::runBands(int count, BandFunction function, void* context) {
  std::unique_lock caller(caller_, std::try_to_lock);
  if (!caller.owns_lock() || workers_.empty() || count < 2) {
    for (int i = 0; i < count; ++i) function(context, i);
    return;
  }
  Job& job = *job_;
  // First the new number with no band left to take, so a late worker's exchange on the old one
  // fails; then the fields; then band 0.
  const uint64_t number = (job.next.load(std::memory_order_relaxed) >> 32) + 1;
  job.next.store(number << 32 | kBandMask, std::memory_order_relaxed);
  job.function.store(function, std::memory_order_release);
  job.context.store(context, std::memory_order_release);
  job.count.store(count, std::memory_order_release);
  job.done.store(0, std::memory_order_relaxed);
  job.next.store(number << 32, std::memory_order_release);
  for (const auto& worker : workers_) worker->wake();
  job.take();
  // Only the bands the workers have taken are left, and each of them is running.
  if (job.done.load(std::memory_order_acquire) != count) {
    std::unique_lock lock(job.mutex);
    job.allDone.wait(lock, [&] { return job.done.load(std::memory_order_acquire) == count; });
  }
}

}  // namespace orvella
