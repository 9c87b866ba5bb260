/*
 * Hands frames from one thread to another through a ring of slots, using two indexes and no lock.
 * Equal indexes mean an empty queue; a write index one step behind the read index means a full
 * one. The peek calls leave the indexes alone, while CommitWrite and PopRead each advance one and
 * so publish the change to the other thread.
 */
#include "render/frame_queue.h"

#include <new>

namespace {
constexpr size_t kAlignment = 64;
}

bool CFrameQueue::Init(int bufferSize, int count) {
  Free();
  const int size = bufferSize & ~3;
  if (size < 4 || count < 2) return false;
  // aligned_alloc wants a multiple of the alignment: a request of 1023 bytes becomes size 1020 and
  // is allocated as 1024.
  const size_t allocated = (static_cast<size_t>(size) + kAlignment - 1) & ~(kAlignment - 1);
  std::vector<std::unique_ptr<uint8_t, FreeBuffer>> buffers;
  buffers.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    buffers.emplace_back(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, allocated)));
    // The local vector frees the buffers made so far, and the queue stays empty as Free left it.
    if (!buffers.back()) return false;
  }
  buffers_ = std::move(buffers);
  count_ = count;
  bufferSize_ = size;
  write_.store(0, std::memory_order_relaxed);
  read_.store(0, std::memory_order_relaxed);
  return true;
}

void CFrameQueue::Free() {
  buffers_.clear();
  count_ = 0;
  bufferSize_ = 0;
  write_.store(0, std::memory_order_relaxed);
  read_.store(0, std::memory_order_relaxed);
}

void* CFrameQueue::PeekWrite() {
  if (count_ < 2) return nullptr;
  const int slot = next(write_.load(std::memory_order_relaxed));
  // Acquire: the consumer's last reads of this slot happen before we overwrite it.
  if (slot == read_.load(std::memory_order_acquire)) return nullptr;
  return buffers_[static_cast<size_t>(slot)].get();
}

void CFrameQueue::CommitWrite() {
  if (count_ < 2) return;
  const int slot = next(write_.load(std::memory_order_relaxed));
  // With 3 slots, commits fill 1 and 2; the next would be 0, still the read index, and is refused.
  if (slot == read_.load(std::memory_order_acquire)) return;
  write_.store(slot, std::memory_order_release);
}

void* CFrameQueue::PeekRead() {
  if (count_ < 2) return nullptr;
  const int read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return nullptr;
  return buffers_[static_cast<size_t>(next(read))].get();
}

void* CFrameQueue::PopRead() {
  if (count_ < 2) return nullptr;
  const int read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return nullptr;
  const int slot = next(read);
  // The read index now names the slot being returned, which the producer refuses to enter until
  // the next pop moves it on.
  read_.store(slot, std::memory_order_release);
  return buffers_[static_cast<size_t>(slot)].get();
}
