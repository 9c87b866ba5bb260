#include "playout/effect.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "playout/effect_decklink.h"
#include "tests/playout/effect_fakes.h"
#include "tests/support/thread_stops.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::bandValue;
using test::CountingBoard;
using test::FakeScrollPage;

constexpr int kW = 64;
constexpr int kH = 36;

// An effect over a counting board with its two buffers.
struct EffectRig {
  CountingBoard board;
  std::vector<uint32_t> a = std::vector<uint32_t>(kW * kH, 0xDEADBEEF);
  std::vector<uint32_t> b = std::vector<uint32_t>(kW * kH, 0xDEADBEEF);
  EffectDecklink effect{&board, 0, a.data(), b.data(), kW, kH};

  bool all(const std::vector<uint32_t>& buffer, uint32_t value) const {
    return std::all_of(buffer.begin(), buffer.end(), [&](uint32_t p) { return p == value; });
  }
  // The state a roll sets up before its first pass.
  void scrollOf(FakeScrollPage& page, int bandCount) {
    EffectShared& s = effect.shared();
    s.scrollPage = &page;
    s.bandCount = bandCount;
    s.bandShown = 0;
    s.bandRendered = 0;
    s.running = 1;
  }
};

TEST(EffectOrders, PerimeterWalksTheBorderClockwiseFromTheStartColumn) {
  Effect effect;
  int16_t xs[10], ys[10];
  effect.BuildPerimeterOrder(xs, ys, 0, 3, 2);
  const std::pair<int, int> expected[10] = {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 1},
                                            {2, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(std::make_pair(int{xs[i]}, int{ys[i]}), expected[i]) << i;
  }

  // The wedge's order on 1920 x 1080: from the top centre round to just left of it.
  std::vector<int16_t> px(6000), py(6000);
  effect.BuildPerimeterOrder(px.data(), py.data(), 959, 1920, 1080);
  EXPECT_EQ(std::make_pair(int{px[0]}, int{py[0]}), std::make_pair(959, 0));
  EXPECT_EQ(std::make_pair(int{px[961]}, int{py[961]}), std::make_pair(1919, 0));
  EXPECT_EQ(std::make_pair(int{px[5999]}, int{py[5999]}), std::make_pair(958, 0));
  for (int i = 0; i < 6000; ++i) {
    const bool onBorder = px[i] == 0 || px[i] == 1919 || py[i] == 0 || py[i] == 1079;
    ASSERT_TRUE(onBorder) << i;
  }
}

TEST(EffectOrders, RandomOrderIsAPermutationAndRepeatsWithItsSeed) {
  Effect effect;
  effect.seedRandomOrder(7);
  std::vector<int16_t> used(3000), order(3000);
  std::vector<int> counts(200);
  std::iota(counts.begin(), counts.end(), 1);
  counts.insert(counts.end(), {486, 720, 1080, 1280, 1920, 2040, 2999, 3000});
  for (int count : counts) {
    effect.BuildRandomOrder(count, used.data(), order.data());
    std::vector<int16_t> sorted(order.begin(), order.begin() + count);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i) ASSERT_EQ(sorted[i], i) << "count " << count;
  }
  std::vector<int16_t> first(1080), second(1080);
  effect.seedRandomOrder(42);
  effect.BuildRandomOrder(1080, used.data(), first.data());
  effect.seedRandomOrder(42);
  effect.BuildRandomOrder(1080, used.data(), second.data());
  EXPECT_EQ(first, second);
  std::vector<int16_t> identity(1080);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_NE(first, identity);
}

TEST(Effect, WaitLastsAtLeastWhatItIsAsked) {
  Effect effect;
  effect.Wait(0);
  const auto start = Clock::now();
  effect.Wait(15);
  EXPECT_GE(Clock::now() - start, 15ms);
}

TEST(Effect, WithoutABoardEveryRunReturnsAtOnceAndOnlyReportsDone) {
  Effect plain;
  stPageEffect block{};
  block.inType = 26;
  block.inSpeed = 1;
  plain.RunEffect(&block, kPhaseIn, nullptr);
  plain.RunHold(0, nullptr, 1);
  plain.ClearOutput();
  EXPECT_EQ(plain.running() + plain.blinkHold() + plain.animationHold(), 0);

  // A board without a canvas (one that never opened) is never waited on nor keyed.
  struct ClosedBoard : CountingBoard {
    void GetCanvasSize(BoardSize* out) override { *out = {0, 0}; }
  };
  std::vector<uint32_t> a(kW * kH), b(kW * kH);
  ClosedBoard closed;
  for (CGBoard* board : {static_cast<CGBoard*>(nullptr), static_cast<CGBoard*>(&closed)}) {
    EffectDecklink effect(board, 0, a.data(), b.data(), kW, kH);
    effect.RunEffect(&block, kPhaseIn, nullptr);
    EXPECT_EQ(effect.doneEvent().wait(0ms), WaitResult::Signalled);
    EXPECT_EQ(effect.running(), 0);
  }
  EXPECT_EQ(closed.syncs.load(), 0);
  EXPECT_TRUE(closed.keyLevels.empty());

  // An output larger than the canvas is not driven either.
  CountingBoard board;
  EffectDecklink tooBig(&board, 0, a.data(), b.data(), 5000, 10);
  tooBig.RunEffect(&block, kPhaseIn, nullptr);
  EXPECT_EQ(board.syncs.load(), 0);
  EXPECT_EQ(tooBig.doneEvent().wait(0ms), WaitResult::Signalled);
}

TEST(EffectBands, PrepareFramesRendersTheFirstTwoBandsAndLeavesTheBlankOneClear) {
  struct Case {
    int bandCount;  // with the blank band
    uint32_t a, b;
    int rendered;
  };
  const Case cases[] = {
      {2, bandValue(0), 0, 1},           // one band and the blank band: B stays clear
      {5, bandValue(0), bandValue(1), 1},
  };
  for (const Case& c : cases) {
    EffectRig rig;
    FakeScrollPage page(c.bandCount - 1);
    rig.scrollOf(page, c.bandCount);
    rig.effect.PrepareFrames(0);
    EXPECT_TRUE(rig.all(rig.a, c.a)) << c.bandCount;
    EXPECT_TRUE(rig.all(rig.b, c.b)) << c.bandCount;
    EXPECT_EQ(rig.effect.shared().bandRendered.load(), c.rendered) << c.bandCount;
  }
}

TEST(EffectBands, TheThreadRendersOnlyTheBandAfterTheOneOnAirAndReportsItWhenComplete) {
  EffectRig rig;
  FakeScrollPage page(4);  // bands 0..3 and the blank band 4
  rig.scrollOf(page, 5);
  rig.effect.PrepareFrames(0);
  rig.effect.StartThread(kThreadBand);
  ASSERT_TRUE(rig.effect.threadRunning(kThreadBand));
  EffectShared& s = rig.effect.shared();

  // Band 1 is ready while band 0 is on air: a wake-up renders nothing.
  uint64_t passes = s.bandPasses.count();
  rig.effect.wakeThread(kThreadBand);
  ASSERT_TRUE(s.bandPasses.waitFor(++passes, 5s));
  EXPECT_EQ(page.rendered(), (std::vector<int>{0, 1}));

  // Band 1 on air: band 2 goes into buffer A, and counts as rendered only once it is complete.
  page.hold();
  s.bandShown = 1;
  rig.effect.wakeThread(kThreadBand);
  ASSERT_TRUE(page.waitRendering(5s));
  EXPECT_EQ(s.bandRendered.load(), 1);
  page.release();
  ASSERT_EQ(s.bandReady.wait(5s), WaitResult::Signalled);
  EXPECT_EQ(s.bandRendered.load(), 2);
  EXPECT_TRUE(rig.all(rig.a, bandValue(2)));
  ASSERT_TRUE(s.bandPasses.waitFor(++passes, 5s));

  // The roll ran ahead of the thread (band 3 on air before band 3 was asked for): the thread
  // catches up to band 4, the blank one, which is cleared, not rendered.
  s.bandShown = 3;
  rig.effect.wakeThread(kThreadBand);
  ASSERT_TRUE(page.waitRendered(4, 5s));
  ASSERT_TRUE(s.bandPasses.waitFor(++passes, 5s));
  EXPECT_EQ(s.bandRendered.load(), 4);
  EXPECT_EQ(page.rendered(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(rig.all(rig.a, 0));
  EXPECT_TRUE(rig.all(rig.b, bandValue(3)));
  EXPECT_EQ(page.asked(), 1);

  rig.effect.StopThread(kThreadBand);
  EXPECT_FALSE(rig.effect.threadRunning(kThreadBand));
  EXPECT_EQ(rig.effect.running(), 0);
}

TEST(EffectThreads, StopEndsOnlyItsOwnKindAndReturnsPromptly) {
  EffectRig rig;
  // A kind never started: only its flag is cleared.
  rig.effect.shared().animationHold = 1;
  rig.effect.StopThread(kThreadAnimation);
  EXPECT_EQ(rig.effect.animationHold(), 0);

  FakeScrollPage page(3);
  rig.scrollOf(page, 4);
  rig.effect.shared().animationHold = 1;
  rig.effect.StartThread(kThreadBand);
  rig.effect.StartThread(kThreadAnimation);
  ASSERT_TRUE(rig.effect.threadRunning(kThreadBand));
  ASSERT_TRUE(rig.effect.threadRunning(kThreadAnimation));

  // Both threads sit blocked on their events; stopping one leaves the other running and still
  // reachable, so it can be stopped in turn.
  EXPECT_TRUE(test::joinsEveryThreadItStops([&] { rig.effect.StopThread(kThreadBand); }));
  EXPECT_FALSE(rig.effect.threadRunning(kThreadBand));
  EXPECT_TRUE(rig.effect.threadRunning(kThreadAnimation));
  EXPECT_EQ(rig.effect.animationHold(), 1);
  EXPECT_TRUE(test::joinsEveryThreadItStops([&] { rig.effect.StopThread(kThreadAnimation); }));
  EXPECT_FALSE(rig.effect.threadRunning(kThreadAnimation));
}

TEST(EffectThreads, DeletingTheEffectStopsItsThreads) {
  FakeScrollPage page(3);
  EXPECT_TRUE(test::joinsEveryThreadItStops([&] {
    EffectRig rig;
    rig.scrollOf(page, 4);
    rig.effect.shared().animationHold = 1;
    rig.effect.StartThread(kThreadBand);
    rig.effect.StartThread(kThreadAnimation);
    rig.effect.Stop();
    EXPECT_EQ(rig.effect.running() + rig.effect.blinkHold() + rig.effect.animationHold(), 0);
  }));
}

TEST(EffectRunner, RollsAndCrawlsNeedAPageWithBands) {
  stPageEffect block{};
  block.inType = 0;
  block.outType = 1;
  block.inSpeed = 3;
  {
    // Played out (no page): nothing drawn, no sync waited, the key level left alone.
    EffectRig rig;
    rig.effect.RunEffect(&block, kPhaseOut, nullptr);
    rig.effect.RunEffect(&block, kPhaseIn, nullptr);
    EXPECT_EQ(rig.board.syncs.load(), 0);
    EXPECT_TRUE(rig.board.keyLevels.empty());
    EXPECT_EQ(rig.effect.doneEvent().wait(0ms), WaitResult::Signalled);
  }
  struct Case {
    int bands;  // the page's own, without the blank band
    bool thread;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
    EffectRig rig;
    FakeScrollPage page(c.bands);
    rig.effect.RunEffect(&block, kPhaseIn, &page);
    EXPECT_EQ(page.asked(), c.thread ? 1 : 0) << c.bands;  // the band thread asks once
    EXPECT_EQ(rig.effect.shared().bandCount.load(), c.bands > 0 ? c.bands + 1 : 0) << c.bands;
    EXPECT_EQ(rig.effect.shared().bandPadding.load(), c.bands > 0 ? 7 : 0) << c.bands;
    EXPECT_FALSE(rig.effect.threadRunning(kThreadBand));
    EXPECT_EQ(rig.effect.running(), 0);
    EXPECT_TRUE(rig.board.keyLevels.empty());
  }
}

}  // namespace
}  // namespace orvella
