// Plain C++: also built in the ThreadSanitizer tree.
#include "render/frame_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

void put(void* buffer, uint32_t v) { std::memcpy(buffer, &v, 4); }

uint32_t get(const void* buffer) {
  uint32_t v;
  std::memcpy(&v, buffer, 4);
  return v;
}

TEST(FrameQueue, InitRefusesQueuesThatCannotHoldAFrame) {
  CFrameQueue q;
  EXPECT_FALSE(q.Init(64, 1));
  EXPECT_FALSE(q.Init(64, 0));
  EXPECT_FALSE(q.Init(3, 4));  // rounds down to no bytes
  EXPECT_FALSE(q.Init(-4, 4));
  EXPECT_EQ(q.PeekWrite(), nullptr);
  EXPECT_EQ(q.PopRead(), nullptr);
  q.CommitWrite();  // harmless on a queue with no buffers
  ASSERT_TRUE(q.Init(67, 2));
  EXPECT_EQ(q.bufferSize(), 64);
  ASSERT_NE(q.PeekWrite(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q.PeekWrite()) % 64, 0u);
  q.CommitWrite();
  EXPECT_EQ(q.PeekWrite(), nullptr);  // two slots hold one frame
}

TEST(FrameQueue, HoldsCountMinusOneFramesInOrderAcrossTheWrap) {
  CFrameQueue q;
  ASSERT_TRUE(q.Init(16, 4));
  EXPECT_EQ(q.PeekRead(), nullptr);
  EXPECT_EQ(q.PopRead(), nullptr);
  uint32_t next = 0, expected = 0;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 3; ++i) {
      void* b = q.PeekWrite();
      ASSERT_NE(b, nullptr) << round << " " << i;
      put(b, next++);
      q.CommitWrite();
    }
    EXPECT_EQ(q.PeekWrite(), nullptr);
    q.CommitWrite();  // full: nothing changes
    const void* peeked = q.PeekRead();
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(get(peeked), expected);
    EXPECT_EQ(q.PeekRead(), peeked);  // peeking leaves the frame queued
    // Popping one frees one slot; the frame popped is the consumer's until its next call.
    const int pops = round % 2 ? 3 : 2;
    for (int i = 0; i < pops; ++i) {
      const void* b = q.PopRead();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(get(b), expected++);
    }
    if (pops == 2) {
      ASSERT_NE(q.PeekWrite(), nullptr);
      EXPECT_NE(q.PeekWrite(), q.PeekRead());
      const void* last = q.PopRead();
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(get(last), expected++);
    }
    EXPECT_EQ(q.PopRead(), nullptr);
  }
}

// The producer writes a sequence number and a pattern over the whole buffer; the consumer checks
// every frame arrives whole and in order. ThreadSanitizer sees any missing ordering.
TEST(FrameQueue, TwoThreadsPassAMillionFrames) {
  constexpr uint32_t kFrames = 1000000;
  constexpr int kWords = 16;
  CFrameQueue q;
  ASSERT_TRUE(q.Init(kWords * 4, 4));
  std::thread producer([&] {
    for (uint32_t n = 0; n < kFrames;) {
      void* b = q.PeekWrite();
      if (!b) {
        std::this_thread::yield();
        continue;
      }
      for (int i = 0; i < kWords; ++i) put(static_cast<uint8_t*>(b) + 4 * i, n * 31 + i);
      q.CommitWrite();
      ++n;
    }
  });
  uint32_t received = 0, bad = 0;
  while (received < kFrames) {
    const void* b = q.PopRead();
    if (!b) {
      std::this_thread::yield();
      continue;
    }
    for (int i = 0; i < kWords; ++i)
      if (get(static_cast<const uint8_t*>(b) + 4 * i) != received * 31 + i) ++bad;
    ++received;
  }
  producer.join();
  EXPECT_EQ(bad, 0u);
  EXPECT_EQ(q.PopRead(), nullptr);
}

}  // namespace
