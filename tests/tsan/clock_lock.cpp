// std::timed_mutex::try_lock_for locks through pthread_mutex_clocklock, which this toolchain's
// ThreadSanitizer does not intercept: it would see the unlock of a mutex it never saw locked, and
// none of the ordering the lock gives. In this tree the call goes to pthread_mutex_timedlock, which
// it does see, with the monotonic deadline turned into a wall-clock one.

#include <pthread.h>
#include <time.h>

#include <cerrno>
#include <cstdint>

namespace {

int64_t nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

}  // namespace

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline) {
  if (clock == CLOCK_REALTIME) return pthread_mutex_timedlock(mutex, deadline);
  if (clock != CLOCK_MONOTONIC) return EINVAL;
  timespec now{}, wall{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  clock_gettime(CLOCK_REALTIME, &wall);
  const int64_t at = nanoseconds(wall) + (nanoseconds(*deadline) - nanoseconds(now));
  const timespec wallDeadline{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  return pthread_mutex_timedlock(mutex, &wallDeadline);
}
