// A lock-free ring of equal frame buffers between exactly one producer thread (PeekWrite,
// CommitWrite) and one consumer thread (PeekRead, PopRead). Plain C++.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class CFrameQueue {
 public:
  CFrameQueue() = default;
  ~CFrameQueue() { Free(); }
  CFrameQueue(const CFrameQueue&) = delete;
  CFrameQueue& operator=(const CFrameQueue&) = delete;

  // count buffers of bufferSize bytes rounded down to a multiple of 4, 64-byte aligned; the queue
  // starts empty. One slot always stays unused, so count must be at least 2 to hold a frame.
  // False (and nothing allocated) for a smaller count or size, or when memory runs out. Neither
  // Init nor Free may run while a thread uses the queue.
  bool Init(int bufferSize, int count);
  void Free();

  // The next buffer to fill, or null when count - 1 frames are queued.
  void* PeekWrite();
  // Queues the filled buffer, unless the queue is full.
  void CommitWrite();
  // The oldest queued frame, left queued; null when empty.
  void* PeekRead();
  // Takes the oldest queued frame, or null when empty. Its buffer stays the consumer's until the
  // consumer's next call.
  void* PopRead();

  int bufferSize() const { return bufferSize_; }
  int count() const { return count_; }

 private:
  struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  int next(int slot) const { return slot + 1 == count_ ? 0 : slot + 1; }

  std::vector<std::unique_ptr<uint8_t, FreeBuffer>> buffers_;
  int count_ = 0;
  int bufferSize_ = 0;
  // The slot last committed by the producer and the slot last taken by the consumer. Each is
  // stored by its own thread only, with release, after the buffer it covers is done with; the
  // other thread loads it with acquire before touching that buffer.
  std::atomic<int32_t> write_{0};
  std::atomic<int32_t> read_{0};
};
