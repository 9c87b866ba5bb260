#include "tests/support/kernel_flushes.h"

#include <atomic>

namespace {
std::atomic<uint64_t> flushes{0};
}

// The link options of the test support rename every fsync call of the linked objects to this.
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  flushes.fetch_add(1, std::memory_order_relaxed);
  return __real_fsync(fd);
}

namespace orvella::test {
uint64_t kernelFlushCount() { return flushes.load(std::memory_order_relaxed); }
}
