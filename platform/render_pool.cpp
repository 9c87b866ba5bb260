#include "platform/render_pool.h"

#include <algorithm>
#include <string>
#include <thread>

namespace orvella {
namespace {

// An idle thread looks at its stop flag this often.
constexpr std::chrono::milliseconds kIdleWait{1000};

}  // namespace

int RenderPool::Job::work() {
  int ran = 0;
  for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
       i = next.fetch_add(1, std::memory_order_relaxed)) {
    fn(arg, i);
    ++ran;
  }
  return ran;
}

RenderPool::RenderPool(int threads) : job_(std::make_shared<Job>()) {
  const int n = std::clamp(threads, 1, kMaxThreads);
  for (int k = 1; k < n; ++k) {
    auto worker = std::make_unique<StoppableThread>("render " + std::to_string(k));
    const bool started = worker->start([job = job_](const std::atomic<bool>& stop, Event& wake) {
      while (!stop.load(std::memory_order_relaxed)) {
        const WaitResult r = wake.wait(kIdleWait);
        if (r == WaitResult::Closed) return;
        if (r != WaitResult::Signalled) continue;
        {
          // A thread woken late may find the job over; the job stays while a thread is in it.
          std::lock_guard lock(job->mutex);
          if (job->count == 0) continue;
          ++job->active;
        }
        const int ran = job->work();
        std::lock_guard lock(job->mutex);
        job->done += ran;
        if (--job->active == 0 && job->done == job->count) job->finished.notify_one();
      }
    });
    if (!started) break;  // fewer threads: the caller does more of each job
    workers_.push_back(std::move(worker));
  }
}

RenderPool::~RenderPool() {
  for (auto& w : workers_) w->stop();
}

RenderPool& RenderPool::shared() {
  static RenderPool pool(std::min(allowedProcessors(), kMaxThreads));
  return pool;
}

void RenderPool::run(int count, TaskFn fn, void* arg) {
  if (count <= 0) return;
  std::unique_lock submit(submit_, std::try_to_lock);
  if (!submit.owns_lock() || workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) fn(arg, i);
    return;
  }
  Job& job = *job_;
  const int helpers = std::min(static_cast<int>(workers_.size()), count - 1);
  {
    std::lock_guard lock(job.mutex);
    job.fn = fn;
    job.arg = arg;
    job.count = count;
    job.next.store(0, std::memory_order_relaxed);
    job.done = 0;
  }
  for (int k = 0; k < helpers; ++k) workers_[static_cast<size_t>(k)]->wake();
  const int ran = job.work();
  // Waits for the tasks, not for the threads: one not yet woken (its processor busy with
  // another program) finds the job over and does nothing.
  std::unique_lock lock(job.mutex);
  job.done += ran;
  job.finished.wait(lock, [&job] { return job.active == 0 && job.done == job.count; });
  job.count = 0;
  job.fn = nullptr;
  job.arg = nullptr;
}

}  // namespace orvella
