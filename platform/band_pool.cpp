#include "platform/band_pool.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace orvella {

BandPool& BandPool::shared() {
  static BandPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8) - 1);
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
  for (;;) {
    BandFunction f;
    void* c;
    int band;
    {
      std::lock_guard lock(mutex);
      if (next >= count) return;
      band = next++;
      f = function;
      c = context;
    }
    f(c, band);
    std::lock_guard lock(mutex);
    if (++done == count) allDone.notify_all();
  }
}

void BandPool::runBands(int count, BandFunction function, void* context) {
  std::unique_lock caller(caller_, std::try_to_lock);
  if (!caller.owns_lock() || workers_.empty() || count < 2) {
    for (int i = 0; i < count; ++i) function(context, i);
    return;
  }
  {
    std::lock_guard lock(job_->mutex);
    job_->function = function;
    job_->context = context;
    job_->count = count;
    job_->next = 0;
    job_->done = 0;
  }
  for (const auto& worker : workers_) worker->wake();
  job_->take();
  // Only the bands the workers have taken are left, and each of them is running.
  std::unique_lock lock(job_->mutex);
  job_->allDone.wait(lock, [this] { return job_->done == job_->count; });
}

}  // namespace orvella
