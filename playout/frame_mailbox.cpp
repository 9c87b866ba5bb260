/*
 * Three slot numbers change hands by atomic exchange: put() and take() each swap their own slot
 * for the one in latest_, so writer and reader never hold the same one.
 */
#include "playout/frame_mailbox.h"

#include <algorithm>

namespace orvella {

void FrameMailbox::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  for (std::vector<uint32_t>& slot : slots_) slot.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  writing_ = 0;
  latest_.store(1);
  reading_ = 2;
  puts_.store(0);
  drops_.store(0);
}

void FrameMailbox::put(const uint32_t* pixels, int width, int height) {
  // A refused frame counts neither as put nor as dropped.
  if (!pixels || width != width_ || height != height_ || slots_[writing_].empty()) return;
  std::copy_n(pixels, slots_[writing_].size(), slots_[writing_].data());
  stamps_[writing_] = std::chrono::steady_clock::now();
  // Release: the reader that takes this slot sees its pixels.
  const int previous = latest_.exchange(writing_ | kFresh, std::memory_order_acq_rel);
  // With writing_ 0 and latest_ 5 (slot 1, fresh), 4 goes in and 5 comes out: slot 1 was never
  // taken, so it is a drop and is written next.
  if (previous & kFresh) drops_.fetch_add(1, std::memory_order_relaxed);
  writing_ = previous & ~kFresh;
  puts_.fetch_add(1, std::memory_order_relaxed);
}

const uint32_t* FrameMailbox::take() {
  if (slots_[reading_].empty() || !(latest_.load(std::memory_order_acquire) & kFresh)) return nullptr;
  reading_ = latest_.exchange(reading_, std::memory_order_acq_rel) & ~kFresh;
  return slots_[reading_].data();
}

const uint32_t* FrameMailbox::held() const {
  return slots_[reading_].empty() ? nullptr : slots_[reading_].data();
}

}  // namespace orvella
