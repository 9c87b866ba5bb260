// The runner and the generators at the output sizes: frame counts, the window's travel, key-level
// ramps, stopping, and what an unknown type, speed or phase does.

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "playout/canvas.h"
#include "playout/effect_type.h"
#include "playout/transition_geometry.h"
#include "tests/playout/transition_rig.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using test::effectBlock;
using test::TransitionRig;

TransitionRig fullSize(const char* mode) {
  const VideoMode& m = *findVideoMode(mode);
  return TransitionRig(mode, m.width, m.height);
}

// Compared whole, without printing millions of pixels on a failure.
bool same(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) { return got == want; }

struct CountCase {
  const char* name;
  const char* mode;
  int type;
  int speed;
  int frames;  // the in-transition's, the runner's field refresh included
};

class TransitionCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(TransitionCount, LastsItsFramesAndEndsOnThePage) {
  const CountCase& c = GetParam();
  TransitionRig rig = fullSize(c.mode);
  stPageEffect block = effectBlock(c.type, c.speed);
  EXPECT_EQ(rig.run(block, kPhaseIn), c.frames);
  EXPECT_TRUE(same(rig.window(), rig.a));
}

INSTANTIATE_TEST_SUITE_P(
    OutputSizes, TransitionCount,
    ::testing::Values(
        // Push down: 1080 rows at 8 a frame; at 50 a frame the 22nd frame moves the last 30.
        CountCase{"PushDownSpeed1", "1080p2997", 6, 1, 135}, CountCase{"PushDownSpeed10", "1080p2997", 6, 10, 22},
        // Interlaced: two passes a frame, then one sync for the field refresh.
        CountCase{"PushDownInterlaced", "1080i5994", 6, 1, 68 + 1},
        // 60 x 34 cells of 32 pixels, 20 a pass.
        CountCase{"Dissolve", "1080p2997", 5, 1, 102}, CountCase{"DissolveInterlaced", "1080i5994", 5, 1, 51 + 1},
        // One sync for the even cells, then 120 rows of every odd cell.
        CountCase{"Checkerboard", "1080p2997", 12, 1, 1 + 120},
        // Wipe Right's irregular step 46 at speed 7.
        CountCase{"WipeRightSpeed7", "1080p2997", 20, 7, 42},
        // 6000 border points: 750 a spoke at 4 a pass; 3 spokes on 720 lines: 4000 points, arcs of 1334.
        CountCase{"Wheel8", "1080p2997", 30, 1, 188}, CountCase{"Wheel3", "720p5994", 28, 1, 112},
        CountCase{"Wedge", "ntsc", 25, 10, 9 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransitionTravel, APushMovesTheWindowByItsStepAndEndsOverThePage) {
  struct Case {
    const char* mode;
    int speed;
    int perFrame;  // rows the window moves between two frames
    int last;      // rows of the last move
  };
  for (const Case& c : {Case{"1080p2997", 1, 8, 8}, Case{"1080p2997", 10, 50, 30}, Case{"1080i5994", 10, 100, 80}}) {
    SCOPED_TRACE(std::string(c.mode) + " speed " + std::to_string(c.speed));
    TransitionRig rig = fullSize(c.mode);
    rig.output().SetOrigin(100, 5);  // the push walks upwards across the canvas's edge
    stPageEffect block = effectBlock(6, c.speed);
    rig.run(block, kPhaseIn);
    // The origins on air, then where the window ends.
    std::vector<int> ys;
    for (const ManualFrame& f : rig.sink->frames()) {
      ys.push_back(f.info.originY);
      EXPECT_EQ(f.info.originX, 100);
    }
    int x = 0, y = 0;
    rig.output().GetOrigin(&x, &y);
    EXPECT_EQ(y, wrapCanvas(5 - 1080));
    if (ys.back() != y) ys.push_back(y);
    ASSERT_GE(ys.size(), 3u);
    for (size_t k = 1; k + 1 < ys.size(); ++k) EXPECT_EQ(wrapCanvas(ys[k - 1] - ys[k]), c.perFrame) << k;
    EXPECT_EQ(wrapCanvas(ys[ys.size() - 2] - ys.back()), c.last);
    EXPECT_TRUE(same(rig.window(), rig.a));
  }
}

TEST(TransitionTravel, CheckerboardShowsHalfTheCellsAtOnce) {
  TransitionRig rig("1080p2997", 1920, 1080);
  stPageEffect block = effectBlock(13, 10);
  int revealedCells = -1;
  int frame = 0;
  rig.sink->onFrame = [&](const FrameInfo&, const std::vector<uint32_t>& pixels) {
    if (frame++ != 1) return;
    revealedCells = 0;
    for (int row = 0; row < 9; ++row) {
      for (int col = 0; col < 16; ++col) {
        // The cell's last pixel: shown with the whole cell, or only once its last column opens.
        const size_t i = static_cast<size_t>(row * 120 + 119) * 1920 + col * 120 + 119;
        revealedCells += pixels[i] == rig.a[i];
      }
    }
  };
  rig.run(block, kPhaseIn);
  rig.sink->onFrame = nullptr;
  EXPECT_EQ(revealedCells, 72);
}

TEST(TransitionTravel, ThreeSpokesStartAThirdOfTheBorderApart) {
  TransitionRig rig("720p5994", 1280, 720);
  // Border points 0, 1333 and 2666 of the 4000, clockwise from (639, 0).
  struct Point {
    int x, y;
    bool first;  // drawn by the first pass (12 radii an arc)
  };
  const Point points[] = {{639, 0, true},     {638, 0, false}, {1279, 692, true},
                          {1279, 691, false}, {0, 694, true},  {0, 695, false}};
  std::vector<int> shown;
  int frame = 0;
  rig.sink->onFrame = [&](const FrameInfo&, const std::vector<uint32_t>& pixels) {
    if (frame++ != 1) return;
    for (const Point& p : points) {
      const size_t i = static_cast<size_t>(p.y) * 1280 + p.x;
      shown.push_back(pixels[i] == rig.a[i]);
    }
  };
  stPageEffect block = effectBlock(28, 1);
  rig.run(block, kPhaseIn);
  rig.sink->onFrame = nullptr;
  ASSERT_EQ(shown.size(), std::size(points));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], points[i].first) << i;
}

// ---- key levels

std::vector<unsigned> levelsOnAir(const ManualSink& sink) {
  std::vector<unsigned> levels;
  for (const ManualFrame& f : sink.frames()) levels.push_back(f.info.keyLevel);
  return levels;
}

TEST(TransitionKey, CutAndFadeRampByTheirSpeed) {
  {
    // Cut with fade-in at speed 4: 0 first, then up by 10 a frame to 250, and full key at the end.
    TransitionRig rig("1080p2997", 1920, 1080);
    stPageEffect block = effectBlock(3, 4);
    block.inFade = 1;
    EXPECT_EQ(rig.run(block, kPhaseIn), 27);
    std::vector<unsigned> set = {0};
    for (unsigned k = 0; k < 255; k += 10) set.push_back(k);
    set.push_back(255);
    EXPECT_EQ(rig.board->levels, set);
    // The page is copied after the first frame and shown while the level rises.
    EXPECT_EQ(rig.sink->frames()[0].checksum, frameChecksum(std::vector<uint32_t>(1920 * 1080, 0).data(), 1920 * 1080));
    EXPECT_TRUE(same(rig.window(), rig.a));
    EXPECT_EQ(rig.output().GetKeyLevel(), 255u);
  }
  {
    // Fade out at speed 10: down by 25 a frame, 0 on the last, then the window cleared (one and
    // four syncs), the runner's four syncs and full key again.
    TransitionRig rig("1080p2997", 1920, 1080);
    rig.putOnAir(rig.a);
    stPageEffect block = effectBlock(4, 10);
    EXPECT_EQ(rig.run(block, kPhaseOut), 11 + 5 + 4);
    std::vector<unsigned> set;
    for (unsigned k = 255; k > 25; k -= 25) set.push_back(k);
    set.push_back(0);
    set.push_back(255);
    EXPECT_EQ(rig.board->levels, set);
    const std::vector<unsigned> onAir = levelsOnAir(*rig.sink);
    EXPECT_EQ(onAir[1], 255u);
    EXPECT_EQ(onAir[11], 0u);
    EXPECT_TRUE(same(rig.window(), std::vector<uint32_t>(rig.a.size(), 0)));
    EXPECT_EQ(rig.output().GetKeyLevel(), 255u);
  }
  // Without fades: the page after one sync, the key level left alone on the way in. On the way out
  // "No transition" leaves the page on air (only the runner's syncs pass); a cut clears the window
  // after one sync, as the operator asked for a play-out.
  TransitionRig rig("1080p2997", 1920, 1080);
  stPageEffect block = effectBlock(3, 4);
  EXPECT_EQ(rig.run(block, kPhaseIn), 1);
  EXPECT_TRUE(same(rig.window(), rig.a));
  block.outType = 2;
  EXPECT_EQ(rig.run(block, kPhaseOut), 4);
  EXPECT_TRUE(same(rig.window(), rig.a));
  EXPECT_EQ(rig.board->levels, (std::vector<unsigned>{255, 255}));
  block.outType = 3;
  EXPECT_EQ(rig.run(block, kPhaseOut), 5 + 4);  // the clear's syncs, then the runner's
  EXPECT_TRUE(same(rig.window(), std::vector<uint32_t>(rig.a.size(), 0)));
  EXPECT_EQ(rig.output().GetKeyLevel(), 255u);
}

TEST(TransitionKey, SharedLoopRampsFromTheUnitsDoneBeforeEachPass) {
  struct Case {
    const char* mode;
    int type;
    int speed;
    int phase;
    int total;
    int step;
  };
  const Case cases[] = {
      {"1080p2997", 5, 1, kPhaseIn, 2040, 20},   // dissolve: ends at 252 inside the generator
      {"1080i5994", 18, 10, kPhaseOut, 1080, 50},  // wipe down, two passes a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const VideoMode& m = *findVideoMode(c.mode);
    TransitionRig rig(c.mode, m.width, m.height);
    if (c.phase == kPhaseOut) rig.putOnAir(rig.a);
    stPageEffect block = effectBlock(c.type, c.speed);
    block.inFade = block.outFade = 1;
    rig.run(block, c.phase);
    std::vector<unsigned> set;
    if (c.phase == kPhaseIn) set.push_back(0);
    for (int done = 0; done < c.total; done += c.step) {
      const unsigned level = static_cast<unsigned>(done * 255.0 / c.total);
      set.push_back(c.phase == kPhaseIn ? level : 255 - level);
    }
    set.push_back(255);
    EXPECT_EQ(rig.board->levels, set);
    if (c.phase == kPhaseIn) {
      EXPECT_EQ(set[set.size() - 2], 252u);
    }
  }
}

// ---- stopping and odd input

TEST(TransitionStop, AStopEndsTheTransitionAtTheNextFrameAndLeavesItOnAirFullyKeyed) {
  for (int type : {3, 19, 26}) {
    SCOPED_TRACE(type);
    TransitionRig rig("1080i5994", 1920, 1080);
    stPageEffect block = effectBlock(type, 1);
    block.inFade = 1;
    std::atomic<bool> returned{false};
    Event finished;
    std::thread worker([&] {
      rig.effect->RunEffect(&block, kPhaseIn, nullptr);
      returned = true;
      finished.set();
    });
    // No fatal assertion while the worker runs: a failed one would leave the thread joinable.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(rig.sink->tick());
    rig.effect->Stop();
    // The effect ends at the frame it was waiting for; the interlaced runner still waits one sync
    // for its field refresh. A loaded machine may need a tick more before the effect is waiting.
    int framesAfterStop = 0;
    for (int i = 0; i < 200 && !returned; ++i) {
      if (rig.sink->tick()) ++framesAfterStop;
      if (finished.wait(5ms) == WaitResult::Signalled) break;
    }
    EXPECT_TRUE(returned);
    EXPECT_LE(framesAfterStop, 3);
    if (!returned) rig.output().Stop();  // every wait then returns at once
    worker.join();
    EXPECT_EQ(rig.effect->running(), 0);
    EXPECT_EQ(rig.output().GetKeyLevel(), 255u);
    EXPECT_EQ(rig.effect->doneEvent().wait(0ms), WaitResult::Signalled);
  }
}

TEST(TransitionInput, UnknownTypesPlayAsCutsAndSpeedsAreClamped) {
  struct Case {
    int type;
    int speed;
    int frames;
  };
  // On NTSC, interlaced: two passes a frame and one sync for the field refresh.
  const Case cases[] = {
      {99, 4, 1 + 1},  {-1, 4, 1 + 1},   {35, 4, 1 + 1},  // a cut
      {19, 0, 60 + 1}, {19, -7, 60 + 1},                  // Wipe Left at speed 1: 720 / 6 passes
      {19, 11, 6 + 1}, {19, 1000, 6 + 1},                 // and at speed 10: 720 / 70
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " speed " + std::to_string(c.speed));
    TransitionRig rig("ntsc", 720, 486);
    stPageEffect block = effectBlock(c.type, c.speed);
    EXPECT_EQ(rig.run(block, kPhaseIn), c.frames);
    EXPECT_TRUE(same(rig.window(), rig.a));
  }
}

TEST(TransitionInput, OtherPhasesDrawNothingButStillRefreshTheField) {
  for (const char* mode : {"1080p2997", "1080i5994"}) {
    SCOPED_TRACE(mode);
    TransitionRig rig(mode, 1920, 1080);
    for (int type = 2; type < kEffectTypeCount; ++type) {
      stPageEffect block = effectBlock(type, 5);
      block.inFade = block.outFade = 1;
      EXPECT_EQ(rig.run(block, 1), findVideoMode(mode)->interlaced() ? 1 : 0) << type;
    }
    EXPECT_TRUE(same(rig.window(), std::vector<uint32_t>(rig.a.size(), 0)));
    EXPECT_TRUE(rig.board->levels.empty());
  }
}

}  // namespace
}  // namespace orvella
