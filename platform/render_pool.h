#pragma once

// A fixed set of threads that renders the independent parts of one image (the characters of a
// text, the bands of rows of a gradient fill) side by side, the calling thread taking its share. It is made once for the process, as
// many threads as the process may run on (at most 8), and kept: a job costs no thread start and
// no allocation. Plain C++, so the ThreadSanitizer tree builds it alone.
//
// Only one caller's job runs at a time; a second caller meanwhile does all of its own work on its
// own thread, so the editor and the engine never wait for each other here. The playout thread's
// per-frame steps do not use the pool at all.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/threads.h"

namespace orvella {

class RenderPool {
 public:
  static constexpr int kMaxThreads = 8;

  // threads counts the caller: 1 (or less) starts none and runs every job on the caller.
  explicit RenderPool(int threads);
  ~RenderPool();
  RenderPool(const RenderPool&) = delete;
  RenderPool& operator=(const RenderPool&) = delete;

  // The process's pool, sized by the processors this process may run on; started at first use.
  static RenderPool& shared();

  // The threads a job may run on, the caller's included.
  int size() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(i) once for every i in [0, count), on the pool's threads and the caller's, and
  // returns when every call has returned. Tasks must not throw, and must not use the pool.
  template <class Task>
  void forEach(int count, Task&& task) {
    using Callable = std::remove_reference_t<Task>;
    run(count, [](void* t, int i) { (*static_cast<Callable*>(t))(i); },
        const_cast<void*>(static_cast<const void*>(std::addressof(task))));
  }

 private:
  using TaskFn = void (*)(void*, int);
  // What the threads share; held by each thread's body too, so a thread left running after a
  // failed stop touches nothing freed.
  struct Job {
    std::mutex mutex;
    std::condition_variable finished;
    TaskFn fn = nullptr;
    void* arg = nullptr;
    int count = 0;  // 0 between jobs
    std::atomic<int> next{0};
    int done = 0;    // tasks that have returned
    int active = 0;  // pool threads inside the job
    // Runs tasks until none is left; the number it ran.
    int work();
  };

  void run(int count, TaskFn fn, void* arg);

  std::mutex submit_;  // held by the caller whose job is running
  std::shared_ptr<Job> job_;
  std::vector<std::unique_ptr<StoppableThread>> workers_;
};

}  // namespace orvella
