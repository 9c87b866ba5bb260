#include "platform/main_frame_mode.h"

#include <atomic>

namespace orvella {
namespace {

// A plain flag: readers only branch on it, nothing else is published through it.
std::atomic<int> gMode{kModeEdit};

}  // namespace

int mainFrameMode() { return gMode.load(std::memory_order_relaxed); }

void setMainFrameMode(int mode) { gMode.store(mode, std::memory_order_relaxed); }

bool exchangeMainFrameMode(int expected, int desired) {
  return gMode.compare_exchange_strong(expected, desired, std::memory_order_relaxed);
}

}  // namespace orvella
