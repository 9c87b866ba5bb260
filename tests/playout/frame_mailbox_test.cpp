// The output window's frame hand-over: the latest frame wins, a held frame is never written,
// and a frame taken while the writer runs is whole.

#include "playout/frame_mailbox.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Two tests drive a FrameMailbox with 5 x 3 frames filled with a single value, so one value tells
// which put a frame came from and a mix shows a torn one. The first calls put and take in turn on
// one thread, which fixes every count; the second runs them on two threads, where the reader may
// skip values.
constexpr int kMailboxW = 5, kMailboxH = 3;

std::vector<uint32_t> frameOf(uint32_t value) { return std::vector<uint32_t>(kMailboxW * kMailboxH, value); }

// Reads through p unchecked, so callers rule out null first where take may have nothing.
bool uniform(const uint32_t* p, uint32_t value) {
  for (int i = 0; i < kMailboxW * kMailboxH; ++i)
    if (p[i] != value) return false;
  return true;
}

TEST(FrameMailbox, TheReaderGetsTheLatestFrameOnceAndHoldsItWhileTheWriterGoesOn) {
  FrameMailbox box;
  EXPECT_EQ(box.take(), nullptr) << "no slots before the first resize";
  EXPECT_EQ(box.held(), nullptr);
  box.resize(kMailboxW, kMailboxH);
  EXPECT_EQ(box.take(), nullptr) << "nothing put yet";
  ASSERT_NE(box.held(), nullptr);
  EXPECT_TRUE(uniform(box.held(), 0)) << "black before the first frame";

  const auto a = frameOf(0xA), b = frameOf(0xB), c = frameOf(0xC), d = frameOf(0xD);
  box.put(a.data(), kMailboxW, kMailboxH);
  box.put(b.data(), kMailboxW, kMailboxH);  // a is dropped unseen
  const uint32_t* taken = box.take();
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(uniform(taken, 0xB));
  EXPECT_EQ(box.take(), nullptr) << "the same frame is not taken twice";
  EXPECT_EQ(box.held(), taken);

  // The writer goes round the two other slots; the one held stays as it was.
  box.put(c.data(), kMailboxW, kMailboxH);
  box.put(d.data(), kMailboxW, kMailboxH);
  // With one slot held, this third put must reuse a slot already written.
  box.put(c.data(), kMailboxW, kMailboxH);
  EXPECT_TRUE(uniform(taken, 0xB));
  const uint32_t* next = box.take();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(uniform(next, 0xC));

  const auto wide = std::vector<uint32_t>((kMailboxW + 1) * kMailboxH, 0xE);
  box.put(wide.data(), kMailboxW + 1, kMailboxH);
  box.put(nullptr, kMailboxW, kMailboxH);
  EXPECT_EQ(box.take(), nullptr) << "a frame of another size is dropped";
  // Counted puts are a, b, c, d, c; the drops are a, c and d, each replaced before a take. The two
  // refused puts enter neither count.
  EXPECT_EQ(box.putCount(), 5);
  EXPECT_EQ(box.dropCount(), 3);

  box.resize(kMailboxW, kMailboxH);
  EXPECT_EQ(box.take(), nullptr) << "a new start forgets the old frames";
  EXPECT_TRUE(uniform(box.held(), 0));
}

TEST(FrameMailbox, FramesTakenWhileTheWriterRunsAreWholeAndInOrder) {
  constexpr uint32_t kFrames = 3000;
  FrameMailbox box;
  box.resize(kMailboxW, kMailboxH);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<uint32_t> frame(kMailboxW * kMailboxH);
    for (uint32_t n = 1; n <= kFrames; ++n) {
      // Refills the buffer just handed over, so put must be done with it on return.
      frame.assign(frame.size(), n);
      box.put(frame.data(), kMailboxW, kMailboxH);
    }
    done.store(true);
  });
  uint32_t last = 0;
  // Counted, not asserted: an ASSERT leaving before the join would destroy a joinable thread and
  // end the program.
  int torn = 0, backwards = 0;
  while (last != kFrames) {
    const uint32_t* p = box.take();
    if (!p) {
      if (done.load() && last != kFrames && !box.take()) break;  // the last frame was missed: fails below
      std::this_thread::yield();
      continue;
    }
    torn += !uniform(p, p[0]);
    // Also counts a repeated value; the first frame passes because values start at 1.
    backwards += p[0] <= last;
    last = p[0];
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(last, kFrames) << "the reader ends with the writer's last frame";
  EXPECT_EQ(box.putCount(), kFrames);
}

}  // namespace
}  // namespace orvella
