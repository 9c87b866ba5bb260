#pragma once

// The latest output frame, handed from the output's streaming thread to the window's thread
// through three slots: the writer always has a slot of its own, the reader holds one while it
// paints, and the third is the latest frame. Nothing is allocated or locked per frame; a reader
// that comes late finds only the newest frame, the others are dropped. Plain C++.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace orvella {

class FrameMailbox {
 public:
  // Sizes the slots (black) and forgets any frame; only while nothing is put or taken.
  void resize(int width, int height);
  // The writer: copies the frame into its slot and makes it the latest. A frame of another
  // size than the slots' is dropped.
  void put(const uint32_t* pixels, int width, int height);
  // The reader: the latest frame if one was put since the last take, else null. Its pixels stay
  // as they are until the next take.
  const uint32_t* take();
  // The frame the last take returned (black before any), or null before the first resize.
  const uint32_t* held() const;
  // When that frame was put: the start of its time on air, as the writer puts each frame when
  // it reaches air.
  std::chrono::steady_clock::time_point heldSince() const { return stamps_[reading_]; }

  int width() const { return width_; }
  int height() const { return height_; }
  // Frames put since the resize, and those dropped unseen because a newer one came first.
  int64_t putCount() const { return puts_.load(std::memory_order_relaxed); }
  int64_t dropCount() const { return drops_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kFresh = 4;  // set beside a slot index: not taken yet

  std::vector<uint32_t> slots_[3];
  std::chrono::steady_clock::time_point stamps_[3];
  int width_ = 0;
  int height_ = 0;
  int writing_ = 0;            // the writer's slot
  std::atomic<int> latest_{1};  // the latest slot, with kFresh until it is taken
  int reading_ = 2;            // the reader's slot
  std::atomic<int64_t> puts_{0};
  std::atomic<int64_t> drops_{0};
};

}  // namespace orvella
