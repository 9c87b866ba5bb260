#include "platform/main_frame_mode.h"

#include <atomic>

namespace orvella {
namespace {

// A plain flag: readers only branch on it, nothing else is published through it.
std::atomic<int> gMode{kMainFrameModeEdit};

}  // namespace

int mainFrameMode() { return gMode.load(std::memory_order_relaxed); }

void setMainFrameMode(int mode) { gMode.store(mode, std::memory_order_relaxed); }

}  // namespace orvella
