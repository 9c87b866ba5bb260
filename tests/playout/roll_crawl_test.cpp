#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "playout/effect_type.h"
#include "playout/hd_extreme.h"
#include "playout/output_sinks.h"
#include "playout/roll_effect.h"
#include "tests/playout/manual_board.h"
#include "tests/playout/roll_page.h"
#include "tests/playout/transition_rig.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using test::RollWatch;
using test::StampedScrollPage;
using test::TransitionRig;

constexpr int kRollW = 72;
constexpr int kRollH = 40;

// A roll or crawl of a stamped page on a board playing `mode`, every frame checked as it is made.
struct RollRig {
  RollRig(const char* mode, int bands, bool crawl)
      : rig(mode, kRollW, kRollH), page(bands, crawl), crawl(crawl), bands(bands),
        watch(rig.sink->width(), kRollW, kRollH, crawl, bands * (crawl ? kRollW : kRollH)) {
    rig.sink->onFrame = [this](const FrameInfo& info, const std::vector<uint32_t>& frame) {
      watch.see(info, frame);
      if (onFrame) onFrame(static_cast<int>(watch.positions.size()) - 1);
    };
  }

  int play(int speed, int repeat = 0) {
    page.effect = test::effectBlock(crawl ? kCrawlTransition : kRollTransition, speed);
    page.effect.repeatCount = repeat;
    return rig.sink->drive([&] { rig.effect->RunEffect(&page.effect, kPhaseIn, &page); });
  }
  int length() const { return crawl ? kRollW : kRollH; }                   // of one band along the motion
  int64_t total() const { return int64_t{bands + 1} * length(); }  // with the blank band
  int perFrame() { return rig.output().IsInterlaced() ? 2 : 1; }
  int step(int speed) const { return effectTypeRow(crawl ? kCrawlTransition : kRollTransition).steps[speed - 1]; }

  // The positions the frames of one run show when the roll moves `perFrameMove` lines a frame.
  std::vector<int64_t> expectedRun(int perFrameMove) const {
    std::vector<int64_t> out;
    for (int64_t pos = 0; pos < total(); pos += perFrameMove) out.push_back(pos == 0 ? -1 : pos);
    return out;
  }
  bool windowBlank() {
    for (uint32_t p : rig.window()) {
      if (p != 0) return false;
    }
    return true;
  }

  TransitionRig rig;
  StampedScrollPage page;
  bool crawl;
  int bands;
  RollWatch watch;
  std::function<void(int frame)> onFrame;
};

// A roll or a crawl on one output mode, at every speed: a test each, so they run side by side.
class RollCrawlRun : public testing::TestWithParam<std::tuple<bool, const char*>> {};

TEST_P(RollCrawlRun, EveryFrameShowsThePageLinesInOrderAtEverySpeed) {
  const auto [crawl, mode] = GetParam();
  for (int speed = 1; speed <= 10; ++speed) {
    RollRig r(mode, 3, crawl);
    const int move = r.step(speed) * r.perFrame();
    const int frames = r.play(speed);
    const std::string what = std::string(crawl ? "crawl " : "roll ") + mode + " speed " + std::to_string(speed);
    EXPECT_EQ(frames, (r.total() + move - 1) / move) << what;
    EXPECT_EQ(r.watch.fault, "") << what;
    EXPECT_EQ(r.watch.positions, r.expectedRun(move)) << what;
    // The blank band ends the run: nothing is left on air, and the band thread drew each
    // band once, in order.
    EXPECT_TRUE(r.windowBlank()) << what;
    EXPECT_EQ(r.page.rendered(), (std::vector<int>{0, 1, 2})) << what;
    EXPECT_EQ(r.page.asked.load(), 1) << what;
    EXPECT_FALSE(r.rig.effect->threadRunning(kThreadBand)) << what;
    EXPECT_EQ(r.rig.effect->running(), 0) << what;
    int ox = 0, oy = 0;
    r.rig.output().GetOrigin(&ox, &oy);
    EXPECT_EQ(crawl ? ox : oy, r.total()) << what;  // the window moved on, never back
  }
}

INSTANTIATE_TEST_SUITE_P(RollAndCrawl, RollCrawlRun,
                         testing::Combine(testing::Bool(), testing::Values("720p5994", "1080i5994")),
                         [](const testing::TestParamInfo<RollCrawlRun::ParamType>& info) {
                           return std::string(std::get<0>(info.param) ? "crawl_" : "roll_") +
                                  std::get<1>(info.param);
                         });

TEST(RollCrawl, EveryRepeatStartsFromTheFirstBand) {
  // An even band count (with the blank band) left the first rows of each repeat in the wrong
  // buffer; one band needs no band thread at all.
  for (int bands : {1, 3}) {
    for (bool crawl : {false, true}) {
      RollRig r("1080i5994", bands, crawl);
      const int move = r.step(4) * r.perFrame();
      const int frames = r.play(4, 2);
      std::vector<int64_t> want;
      for (int run = 0; run < 3; ++run) {
        const std::vector<int64_t> one = r.expectedRun(move);
        want.insert(want.end(), one.begin(), one.end());
      }
      EXPECT_EQ(frames, static_cast<int>(want.size())) << bands << crawl;
      EXPECT_EQ(r.watch.fault, "") << bands << crawl;
      EXPECT_EQ(r.watch.positions, want) << bands << crawl;
      EXPECT_EQ(r.page.asked.load(), bands > 1 ? 1 : 0) << bands << crawl;  // the thread asks once
      EXPECT_TRUE(r.windowBlank()) << bands << crawl;
    }
  }
}

TEST(RollCrawl, ABandIsNeverShownBeforeItIsRendered) {
  RollRig r("720p5994", 6, false);
  r.page.slowFrom2 = 30ms;  // far slower than the roll, which the manual sink drives at once
  const int move = r.step(10);
  EXPECT_EQ(r.play(10), (r.total() + move - 1) / move);
  EXPECT_EQ(r.watch.fault, "");
  EXPECT_EQ(r.watch.positions, r.expectedRun(move));
  EXPECT_EQ(r.page.rendered(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(RollCrawl, ASpeedChangeAppliesAtTheNextPass) {
  RollRig r("720p5994", 3, false);
  r.onFrame = [&](int frame) {
    if (frame == 5) setScrollSpeed(r.page.effect, 10);
  };
  r.play(1);
  std::vector<int64_t> want = {-1, 2, 4, 6, 8, 10};
  for (int64_t pos = 30; pos < r.total(); pos += 20) want.push_back(pos);
  EXPECT_EQ(r.watch.positions, want);
  EXPECT_EQ(r.watch.fault, "");
}

// The board's effect, telling when it first waits on the clock (a roll waits so only in the
// delay between its runs).
class DelayWatchEffect : public EffectDecklink {
 public:
  using EffectDecklink::EffectDecklink;
  void Wait(unsigned ms) override {
    waiting.set();
    EffectDecklink::Wait(ms);
  }
  Event waiting;
};

TEST(RollCrawl, StopEndsTheDelayBetweenRuns) {
  RollRig r("720p5994", 1, false);
  auto watched = std::make_unique<DelayWatchEffect>(r.rig.board.get(), 0, r.rig.a.data(), r.rig.b.data(), kRollW, kRollH);
  DelayWatchEffect& effect = *watched;
  r.rig.effect = std::move(watched);
  r.page.effect = test::effectBlock(kRollTransition, 10);
  r.page.effect.repeatCount = 5;
  r.page.effect.rollDelay = 600;  // ten minutes
  Event finished;
  std::thread player([&] {
    r.rig.effect->RunEffect(&r.page.effect, kPhaseIn, &r.page);
    finished.set();
  });
  const int64_t perRun = (r.total() + r.step(10) - 1) / r.step(10);
  for (int64_t i = 0; i < perRun; ++i) ASSERT_TRUE(r.rig.sink->tick()) << i;
  ASSERT_EQ(effect.waiting.wait(5s), WaitResult::Signalled);  // into the delay
  r.rig.effect->Stop();
  // Left alone the delay lasts ten minutes; the stop ends it long before this wait gives up.
  EXPECT_EQ(finished.wait(60s), WaitResult::Signalled);
  player.join();
  EXPECT_EQ(r.watch.positions.size(), static_cast<size_t>(perRun));
  EXPECT_EQ(r.rig.effect->running(), 0);
}

TEST(RollCrawl, ACraftedBandCountRollsInOrderAndStops) {
  // A page whose extent claims INT32_MAX bands: the band count, with its blank band, and the
  // travel must not overflow, the roll must move on a step a frame, and Stop must end it.
  for (bool crawl : {false, true}) {
    TransitionRig rig("720p5994", kRollW, kRollH);
    StampedScrollPage page(INT32_MAX, crawl);
    page.effect = test::effectBlock(crawl ? kCrawlTransition : kRollTransition, 10);
    const int step = effectTypeRow(crawl ? kCrawlTransition : kRollTransition).steps[9];
    constexpr size_t kFrames = 40;  // through ten bands and more
    // Each frame is seen while the effect still waits for it: its origin is where the roll
    // stood, and a Stop given then is the roll's to notice, however the threads are scheduled.
    std::vector<int> origins;
    rig.sink->onFrame = [&](const FrameInfo& info, const std::vector<uint32_t>&) {
      origins.push_back(crawl ? info.originX : info.originY);
      if (origins.size() == kFrames) rig.effect->Stop();
    };
    const int frames = rig.sink->drive([&] { rig.effect->RunEffect(&page.effect, kPhaseIn, &page); });
    EXPECT_LE(frames, static_cast<int>(kFrames) + 1) << crawl;  // the roll ends within a frame of Stop
    ASSERT_GE(origins.size(), kFrames) << crawl;
    for (size_t i = 0; i < kFrames; ++i) EXPECT_EQ(origins[i], static_cast<int>(i) * step) << crawl << " frame " << i;
    EXPECT_EQ(rig.effect->running(), 0) << crawl;
    const std::vector<int> rendered = page.rendered();
    ASSERT_FALSE(rendered.empty()) << crawl;
    for (size_t i = 0; i < rendered.size(); ++i) EXPECT_EQ(rendered[i], static_cast<int>(i)) << crawl;
    EXPECT_FALSE(rig.effect->threadRunning(kThreadBand)) << crawl;
  }
}

// Kept out of the ThreadSanitizer tree, as the software output's own tests are (see
// software_output_test.cpp): its frames cross GStreamer's queues.
TEST(RollCrawl, ARollReachesTheSoftwareOutputInOrder) {
  // Every row of the stamped page is one colour, so a frame's first column tells which page rows
  // it shows. Only that column is kept as the frames arrive, and checked after the run: a slow
  // check on the sink's thread would make the sink drop frames on a busy machine.
  std::mutex mutex;
  std::vector<std::vector<uint32_t>> columns;
  BoardSetup setup = test::fixedBoardSetup("720p5994", nullptr, nullptr);
  setup.output->choice = OutputChoice::Software;
  setup.software.onFrame = [&](const ArrivedFrame& f) {
    std::vector<uint32_t> column(static_cast<size_t>(f.height));
    for (int y = 0; y < f.height; ++y) column[static_cast<size_t>(y)] = f.pixels[static_cast<size_t>(y) * f.width];
    std::lock_guard lock(mutex);
    columns.push_back(std::move(column));
  };
  IF_HDExtreme board(setup);
  ASSERT_EQ(board.GetPlayoutDevice()->outputKind(), OutputKind::Software);
  std::vector<uint32_t> a(1280 * 720), b(1280 * 720);
  EffectDecklink effect(&board, 0, a.data(), b.data(), 1280, 720);
  StampedScrollPage page(3, false);
  page.effect = test::effectBlock(kRollTransition, 10);
  effect.RunEffect(&page.effect, kPhaseIn, &page);
  board.Close();

  std::lock_guard lock(mutex);
  RollWatch watch(1, 1, 720, false, 3 * 720);
  for (const auto& column : columns) watch.see(FrameInfo{}, column);
  EXPECT_EQ(watch.fault, "");
  // The roll moved on in every frame that reached air (a frame dropped on a busy machine skips a
  // step, never shows one out of order).
  int64_t last = 0;
  int moving = 0;
  for (int64_t pos : watch.positions) {
    if (pos < 0) continue;
    EXPECT_GE(pos, last);
    moving += pos > last;
    last = pos;
  }
  EXPECT_GT(moving, 5);
}

}  // namespace
}  // namespace orvella
