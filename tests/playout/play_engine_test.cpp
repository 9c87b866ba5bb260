#include "playout/play_engine.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"
#include "playout/decklink_output.h"
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "playout/output_clock.h"
#include "playout/roll_effect.h"
#include "records/attribute_records.h"
#include "tests/playout/engine_fakes.h"
#include "tests/playout/manual_board.h"
#include "tests/support/thread_stops.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using test::FakeEnginePage;
using test::GateEffect;
using test::PageKind;
using test::States;

stPageEffect block(int outType, int outFade = 0) {
  stPageEffect b = kDefaultPageEffect;
  b.outType = outType;
  b.outFade = outFade;
  return b;
}

// An engine over a gate effect (or the board's effect), with the play page and the main frame
// recording what it posts, and a clock on which the loop's waits pass at once.
struct EngineRig {
  explicit EngineRig(CGBoard* board = nullptr, int width = 16, int height = 8) {
    PlayEngineSetup setup;
    setup.board = board;
    setup.width = width;
    setup.height = height;
    setup.mainFrame = &mainFrame;
    setup.clock = std::make_shared<SimulatedOutputClock>();
    if (!board) {
      setup.makeEffect = [this](uint32_t*, uint32_t*, int, int) {
        auto e = std::make_unique<GateEffect>();
        gate = e.get();
        return std::unique_ptr<Effect>(std::move(e));
      };
    }
    engine = std::make_unique<CPlayEngine>(setup);
    engine->SetNotifyWindow(&playPage);
    engine->SetPlaySettings(&list);
  }

  // Until the worker has taken every Enter given and finished its step.
  bool settle(std::chrono::milliseconds timeout = 10s) { return engine->waitUntilIdle(timeout); }
  bool holding() { return engine->IsBlinkHolding() || engine->IsAnimationHolding(); }

  test::RecordingWindow playPage;
  test::RecordingWindow mainFrame;
  test::FakePlayList list;
  GateEffect* gate = nullptr;
  std::unique_ptr<CPlayEngine> engine;
};

// One Enter and what it should bring: the states posted to `to`, the page state after, and
// whether a hold is then running (the step goes on until the next Enter ends it).
struct Press {
  States posts;
  int stateAfter;
  bool holds = false;
};

void press(EngineRig& rig, test::RecordingWindow& to, const Press& p, const std::string& what) {
  rig.engine->take();
  if (!p.posts.empty()) {
    ASSERT_TRUE(to.waitFor(p.posts.size())) << what;
  }
  if (p.holds) {
    ASSERT_TRUE(rig.gate->waitInHold()) << what;
    EXPECT_TRUE(rig.holding()) << what;
  } else {
    ASSERT_TRUE(rig.settle()) << what;
  }
  EXPECT_EQ(to.take(), p.posts) << what;
  EXPECT_EQ(rig.engine->pageState(), p.stateAfter) << what;
}

struct RoadCase {
  const char* name;
  PageKind kind;
  stPageEffect effect;
  std::vector<Press> presses;
  std::vector<int> phases;                 // the effects run, in order
  std::vector<std::pair<int, int>> holds;  // (kind, mode) of each hold
};

TEST(PlayEngine, TheStepRoadAdvancesOnePhasePerEnter) {
  const RoadCase cases[] = {
      {"still", PageKind::Still, block(3), {{{{1, 0}, {2, 0}, {3, 0}}, 6}, {{{6, 0}, {7, 0}}, 8}, {{}, 8}}, {0, 2}, {}},
      {"left on air", PageKind::Still, block(2), {{{{1, 0}, {2, 0}, {3, 0}, {7, 0}}, 8}}, {0}, {}},
      {"faded out", PageKind::Still, block(2, 1), {{{{1, 0}, {2, 0}, {3, 0}}, 6}, {{{6, 0}, {7, 0}}, 8}}, {0, 2}, {}},
      {"blink", PageKind::Blink, block(3),
       {{{{1, 0}, {2, 0}, {3, 0}}, 4}, {{{4, 0}}, 4, true}, {{}, 6}, {{{6, 0}, {7, 0}}, 8}}, {0, 2}, {{0, 1}}},
      {"animated", PageKind::Animated, block(3),
       {{{{1, 0}, {2, 0}, {3, 0}}, 5}, {{{5, 0}}, 5, true}, {{}, 6}, {{{6, 0}, {7, 0}}, 8}}, {0, 2}, {{1, 1}}},
      {"animated, left on air", PageKind::Animated, block(2),
       {{{{1, 0}, {2, 0}, {3, 0}}, 5}, {{{5, 0}}, 5, true}, {{{7, 0}}, 8}}, {0}, {{1, 1}}},
      {"roll", PageKind::Scroll, block(3), {{{{1, 0}, {2, 0}, {7, 0}}, 8}}, {0}, {}},
  };
  for (const RoadCase& c : cases) {
    EngineRig rig;
    FakeEnginePage page(c.kind, c.effect);
    rig.list.pages = {&page};
    for (const Press& p : c.presses) press(rig, rig.playPage, p, c.name);
    EXPECT_EQ(rig.gate->takeEffects(), c.phases) << c.name;
    EXPECT_EQ(rig.gate->takeHolds(), c.holds) << c.name;
    EXPECT_EQ(rig.list.step.load(), 1) << c.name;
    EXPECT_EQ(page.begun.load(), c.kind == PageKind::Scroll ? 1 : 0) << c.name;
    EXPECT_EQ(page.ended.load(), page.begun.load()) << c.name;
    // Output running around every effect, play mode after it.
    std::vector<int> modes;
    for (size_t i = 0; i < c.phases.size(); ++i) modes.insert(modes.end(), {kModeOutput, kModePlay});
    EXPECT_EQ(rig.mainFrame.takeModes(), modes) << c.name;
    EXPECT_TRUE(rig.mainFrame.take().empty()) << c.name;
  }
}

TEST(PlayEngine, TheStepRoadMovesToTheNextPageAndStopsOutsideTheList) {
  EngineRig rig;
  FakeEnginePage a(PageKind::Still, block(2));
  FakeEnginePage b(PageKind::Still, block(3));
  rig.list.pages = {&a, &b};
  press(rig, rig.playPage, {{{1, 0}, {2, 0}, {3, 0}, {7, 0}}, 1}, "first page, left on air");
  press(rig, rig.playPage, {{{1, 1}, {2, 1}, {3, 1}}, 6}, "second page");

  // Stop: the page state goes back to 0; the next Enter plays the page the step index names.
  rig.engine->stop();
  EXPECT_EQ(rig.engine->pageState(), 0);
  EXPECT_EQ(rig.engine->IsRunning(), 0);
  rig.list.step = 5;  // beyond the list: nothing plays
  press(rig, rig.playPage, {{{0, 5}}, 0}, "beyond the list");
  rig.list.step = -1;
  press(rig, rig.playPage, {{{0, -1}}, 0}, "before the list");
  rig.engine->SetPlaySettings(nullptr);
  press(rig, rig.playPage, {{{0, 0}}, 0}, "no settings");
}

TEST(PlayEngine, SinglePagePlayReportsToTheMainFrame) {
  const RoadCase cases[] = {
      {"still", PageKind::Still, block(3), {{{{1, 0}, {2, 0}, {3, 0}}, 6}, {{{6, 0}, {7, 1}}, 0}}, {0, 2}, {}},
      {"left on air", PageKind::Still, block(2), {{{{1, 0}, {2, 0}, {3, 0}, {7, 0}}, 0}}, {0}, {}},
      {"blink", PageKind::Blink, block(3),
       {{{{1, 0}, {2, 0}, {3, 0}}, 4}, {{{4, 0}}, 4, true}, {{}, 6}, {{{6, 0}, {7, 1}}, 0}}, {0, 2}, {{0, 1}}},
      // The animation plays its repeats and ends by itself.
      {"animated", PageKind::Animated, block(3),
       {{{{1, 0}, {2, 0}, {3, 0}}, 5}, {{{5, 0}}, 6}, {{{6, 0}, {7, 1}}, 0}}, {0, 2}, {{1, 0}}},
      {"animated, left on air", PageKind::Animated, block(2),
       {{{{1, 0}, {2, 0}, {3, 0}}, 5}, {{{5, 0}}, 6}, {{{6, 0}, {7, 1}}, 0}}, {0}, {{1, 0}}},
      {"roll", PageKind::Scroll, block(3), {{{{1, 0}, {2, 0}, {7, 1}}, 0}}, {0}, {}},
  };
  for (const RoadCase& c : cases) {
    EngineRig rig;
    auto page = std::make_shared<FakeEnginePage>(c.kind, c.effect);
    ASSERT_EQ(rig.engine->CuePage(page), 1) << c.name;
    for (const Press& p : c.presses) press(rig, rig.mainFrame, p, c.name);
    EXPECT_EQ(rig.gate->takeEffects(), c.phases) << c.name;
    EXPECT_EQ(rig.gate->takeHolds(), c.holds) << c.name;
    EXPECT_EQ(rig.engine->IsRunning(), 0) << c.name;
    EXPECT_TRUE(rig.playPage.take().empty()) << c.name;
    EXPECT_TRUE(rig.mainFrame.takeModes().empty()) << c.name;
  }
}

TEST(PlayEngine, TheEngineKeepsACuedCopyAliveAfterTheProjectLetsGo) {
  EngineRig rig;
  auto page = std::make_shared<FakeEnginePage>(PageKind::Still, block(3));
  std::weak_ptr<FakeEnginePage> watch = page;
  ASSERT_EQ(rig.engine->CuePage(page), 1);
  rig.gate->close();
  rig.engine->take();
  ASSERT_TRUE(rig.gate->waitInEffect());
  page.reset();  // the project ends its play page while the page goes on air
  EXPECT_FALSE(watch.expired());
  rig.gate->open();
  ASSERT_TRUE(rig.settle());
  rig.engine->stopAndClearCue();  // forgets the cue
  EXPECT_TRUE(watch.expired());
}

TEST(PlayEngine, ClosingTheEngineDuringAHoldEndsItBeforeThePageIsLetGo) {
  // The program closes its projects while a page holds on air: the engine, closed first, ends
  // the hold and joins its worker, and only then lets the page go.
  EngineRig rig;
  auto page = std::make_shared<FakeEnginePage>(PageKind::Blink, block(3));
  std::weak_ptr<FakeEnginePage> watch = page;
  ASSERT_EQ(rig.engine->CuePage(page), 1);
  rig.engine->take();  // play-in
  ASSERT_TRUE(rig.settle());
  ASSERT_EQ(rig.engine->pageState(), 4);
  rig.engine->take();  // the hold
  ASSERT_TRUE(rig.gate->waitInHold());
  ASSERT_TRUE(rig.holding());
  page.reset();  // the project is closed
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(test::joinsEveryThreadItStops([&] { rig.engine.reset(); }));
  EXPECT_TRUE(watch.expired());
}

TEST(PlayEngine, CueingWaitsForTheWorkerAndKeepsAPendingAnimation) {
  EngineRig rig;
  FakeEnginePage still(PageKind::Still, block(3));
  rig.list.pages = {&still};
  rig.gate->close();
  rig.engine->take();
  ASSERT_TRUE(rig.gate->waitInEffect());
  auto other = std::make_shared<FakeEnginePage>(PageKind::Still, block(3));
  EXPECT_EQ(rig.engine->CuePage(other), 0);  // the worker holds the lock: nothing changes
  rig.gate->open();
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(rig.engine->pageState(), 6);
  EXPECT_EQ(rig.gate->takeEffects(), std::vector<int>{0});

  // In state 5 the cue is not taken: the Enter that follows belongs to the animation.
  EngineRig anim;
  auto animated = std::make_shared<FakeEnginePage>(PageKind::Animated, block(3));
  ASSERT_EQ(anim.engine->CuePage(animated), 1);
  press(anim, anim.mainFrame, {{{1, 0}, {2, 0}, {3, 0}}, 5}, "animated play-in");
  EXPECT_EQ(anim.engine->CuePage(other), 1);
  press(anim, anim.mainFrame, {{{5, 0}}, 6}, "the animation of the first page");
}

TEST(PlayEngine, SpeedKeysChangeTheCuedRollWithinItsRange) {
  EngineRig rig;
  auto roll = std::make_shared<FakeEnginePage>(PageKind::Scroll, block(3));
  roll->effect().inSpeed = 9;
  rig.engine->SpeedUp();  // nothing cued
  EXPECT_EQ(scrollSpeed(roll->effect()), 9);
  ASSERT_EQ(rig.engine->CuePage(roll), 1);
  for (int i = 0; i < 3; ++i) rig.engine->SpeedUp();
  EXPECT_EQ(scrollSpeed(roll->effect()), 10);
  for (int i = 0; i < 12; ++i) rig.engine->SlowDown();
  EXPECT_EQ(scrollSpeed(roll->effect()), 1);

  auto still = std::make_shared<FakeEnginePage>(PageKind::Still, block(3));
  still->effect().inSpeed = 4;
  ASSERT_EQ(rig.engine->CuePage(still), 1);
  rig.engine->SpeedUp();
  EXPECT_EQ(still->effect().inSpeed, 4);
}

// The loop's states for one page: in, held (with the hold's own state), out, done.
void loopPage(States& s, int i, int holdState = 0) {
  s.insert(s.end(), {{1, i}, {2, i}, {3, i}});
  if (holdState) s.emplace_back(holdState, i);
  s.insert(s.end(), {{6, i}, {7, i}});
}

TEST(PlayEngine, TheLoopPlaysTheRangeForItsRepeatsAndSkipsDiscardedPages) {
  stPageEffect discarded = block(3);
  discarded.discard = 1;
  FakeEnginePage still(PageKind::Still, block(3));
  FakeEnginePage skipped(PageKind::Still, discarded);
  FakeEnginePage blink(PageKind::Blink, block(3));
  FakeEnginePage animated(PageKind::Animated, block(3));
  FakeEnginePage roll(PageKind::Scroll, block(3));
  for (int ignore : {0, 1}) {
    EngineRig rig;
    rig.list.pages = {&still, &skipped, &blink, &animated, &roll};
    rig.list.loop = true;
    rig.list.end = 4;
    rig.list.repeat = 2;
    rig.list.ignoreDiscardedPages = ignore;
    States want = {{0, 1}};
    for (int pass = 0; pass < 2; ++pass) {
      loopPage(want, 0);
      if (ignore) loopPage(want, 1);
      loopPage(want, 2, 4);
      loopPage(want, 3, 5);
      want.insert(want.end(), {{1, 4}, {2, 4}, {7, 4}});  // a roll goes straight from in to done
    }
    want.emplace_back(0, 0);
    rig.engine->take();
    ASSERT_TRUE(rig.playPage.waitFor(want.size()));
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.playPage.take(), want) << ignore;
    EXPECT_EQ(rig.gate->takeHolds(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 0}, {1, 0}}));
    EXPECT_EQ(rig.mainFrame.takeModes(), (std::vector<int>{kModeOutput, kModePlay}));
    // Ended by itself: the run flag is clear, so Erase works again.
    EXPECT_EQ(rig.engine->IsRunning(), 0);
    EXPECT_EQ(rig.engine->pageState(), 0);
    rig.engine->erase();
    EXPECT_EQ(rig.gate->clears.load(), 1);
  }
}

TEST(PlayEngine, TheLoopFindsItsPagesInsideTheRangeOnly) {
  FakeEnginePage p0(PageKind::Still, block(3));
  FakeEnginePage p1(PageKind::Still, block(3));
  FakeEnginePage p2(PageKind::Still, block(3));
  stPageEffect off = block(3);
  off.discard = 1;
  FakeEnginePage gone(PageKind::Still, off);
  struct Case {
    const char* name;
    std::vector<EnginePage*> pages;
    int start, end, repeat;
    std::vector<int> played;
  };
  const Case cases[] = {
      {"a middle range, twice", {&p0, &p1, &p2, &p0}, 1, 2, 2, {1, 2, 1, 2}},
      {"a start before the list", {&p0, &p1}, -1, 0, 1, {0}},
      {"nothing playable", {&gone, &gone}, 0, 1, 3, {}},
      {"a range past the list", {&p0, &p1}, 1, 7, 2, {1, 1}},
  };
  for (const Case& c : cases) {
    EngineRig rig;
    rig.list.pages = c.pages;
    rig.list.loop = true;
    rig.list.start = c.start;
    rig.list.end = c.end;
    rig.list.repeat = c.repeat;
    States want = {{0, 1}};
    for (int i : c.played) loopPage(want, i);
    want.emplace_back(0, 0);
    rig.engine->take();
    ASSERT_TRUE(rig.playPage.waitFor(want.size())) << c.name;
    ASSERT_TRUE(rig.settle()) << c.name;
    EXPECT_EQ(rig.playPage.take(), want) << c.name;
    EXPECT_EQ(rig.engine->IsRunning(), 0) << c.name;
  }
}

TEST(PlayEngine, EraseWaitsForTheLoopToBeStopped) {
  EngineRig rig;
  FakeEnginePage still(PageKind::Still, block(3));
  rig.list.pages = {&still};
  rig.list.loop = true;
  rig.gate->close();
  rig.engine->take();
  ASSERT_TRUE(rig.gate->waitInEffect());
  rig.engine->erase();  // the loop runs: nothing
  EXPECT_EQ(rig.gate->clears.load(), 0);
  EXPECT_TRUE(rig.gate->inEffect.load());
  rig.engine->stop();
  EXPECT_FALSE(rig.engine->stepping());
  EXPECT_EQ(rig.engine->pageState(), 0);
  rig.engine->erase();
  EXPECT_EQ(rig.gate->clears.load(), 1);
}

TEST(PlayEngine, EnterAndStopAtTheStartOfAHoldNeverHang) {
  EngineRig rig;
  auto page = std::make_shared<FakeEnginePage>(PageKind::Blink, block(3));
  for (int round = 0; round < 1000; ++round) {
    const std::string what = "round " + std::to_string(round);
    // Refused only while the worker holds its lock, which it never keeps past a step.
    ASSERT_TRUE(rig.settle()) << what;
    ASSERT_EQ(rig.engine->CuePage(page), 1) << what;
    rig.engine->take();  // play-in
    ASSERT_TRUE(rig.settle()) << what;
    ASSERT_EQ(rig.engine->pageState(), 4)
        << what << " stepping " << rig.engine->stepping() << " running " << rig.engine->IsRunning();
    rig.engine->take();  // the hold starts ...
    // ... and the next key lands at different points of its start: a short spin, not a wait.
    if (round % 3 == 1) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 50);
      while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    if (round % 2 == 0) {
      rig.engine->take();  // ... and ends at once, begun or not
      ASSERT_TRUE(rig.settle(5s)) << what;
      ASSERT_EQ(rig.engine->pageState(), 6) << what;
      rig.engine->take();  // play-out
      ASSERT_TRUE(rig.settle(5s)) << what;
      ASSERT_EQ(rig.engine->pageState(), 0) << what;
    } else {
      rig.engine->stopAndClearCue();
      EXPECT_EQ(rig.engine->pageState(), 0) << what;
      EXPECT_FALSE(rig.engine->stepping()) << what;
      EXPECT_EQ(rig.engine->IsBlinkHolding(), 0) << what;
    }
    rig.mainFrame.take();
  }
}

TEST(PlayEngine, StopThenEnterDuringALoopIsNeverLost) {
  EngineRig rig;
  FakeEnginePage still(PageKind::Still, block(3));
  rig.list.pages = {&still};
  rig.list.loop = true;
  rig.list.repeat = 0;
  rig.gate->close();
  for (int round = 0; round < 200; ++round) {
    const std::string what = "round " + std::to_string(round);
    rig.engine->take();
    ASSERT_TRUE(rig.gate->waitInEffect(5s)) << what;
    rig.engine->stop();
    // The loop has ended before Stop returns: it started again only through the next Enter.
    EXPECT_FALSE(rig.engine->stepping()) << what;
    EXPECT_EQ(rig.engine->IsRunning(), 0) << what;
    EXPECT_EQ(rig.engine->pageState(), 0) << what;
    const States got = rig.playPage.take();
    ASSERT_FALSE(got.empty()) << what;
    EXPECT_EQ(got.front(), (std::pair<int, int>{0, 1})) << what;
    EXPECT_EQ(got.back(), (std::pair<int, int>{0, 0})) << what;
  }
}

TEST(PlayEngine, PagesGoOnAirFrameByFrameThroughTheBoard) {
  test::ManualBoard board("720p5994", ManualSinkOptions{false, 200ms, 30s});
  EngineRig rig(board.board.get(), 1280, 720);
  stPageEffect effect = block(4);  // cut in with a fade, faded out
  effect.inFade = 1;
  effect.inSpeed = 10;
  effect.outSpeed = 10;
  FakeEnginePage still(PageKind::Still, effect, 0xFF204080);
  FakeEnginePage roll(PageKind::Scroll, block(3), 0xFF804020);
  roll.effect().inType = kRollTransition;
  roll.effect().inSpeed = 10;
  rig.list.pages = {&still, &roll};

  // Makes frames until `n` states have come.
  auto run = [&](size_t n) {
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!rig.playPage.waitFor(n, 0ms) && std::chrono::steady_clock::now() < end) frames += board.sink->tick();
    EXPECT_TRUE(rig.settle());
    return frames;
  };
  auto window = [&](uint32_t value) {
    int ox = 0, oy = 0;
    board.output().GetOrigin(&ox, &oy);
    for (int y = 0; y < 720; y += 7) {
      for (int x = 0; x < 1280; x += 5) {
        if (board.canvas()[canvasIndex(ox + x, oy + y)] != value) return false;
      }
    }
    return true;
  };

  rig.engine->take();
  EXPECT_EQ(run(3), 12);  // one frame for the cut, eleven for the fade-in at 25 a frame
  EXPECT_EQ(rig.playPage.take(), (States{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_TRUE(window(0xFF204080));
  EXPECT_EQ(board.output().GetKeyLevel(), 255u);  // fully keyed while held

  board.sink->clearFrames();
  rig.engine->take();
  EXPECT_GT(run(2), 11);
  EXPECT_EQ(rig.playPage.take(), (States{{6, 0}, {7, 0}}));
  EXPECT_TRUE(window(0));
  EXPECT_EQ(board.output().GetKeyLevel(), 255u);
  unsigned last = 256;
  for (const ManualFrame& f : board.sink->frames()) {
    if (f.info.keyLevel == 255) continue;
    EXPECT_LE(f.info.keyLevel, last);
    last = f.info.keyLevel;
  }

  rig.engine->take();
  EXPECT_EQ(run(3), 2 * 720 / 20);  // the page's band and the blank band at 20 rows a frame
  EXPECT_EQ(rig.playPage.take(), (States{{1, 1}, {2, 1}, {7, 1}}));
  EXPECT_EQ(roll.begun.load(), 1);
  EXPECT_EQ(roll.ended.load(), 1);
  EXPECT_TRUE(window(0));
  EXPECT_EQ(rig.engine->pageState(), kPageEnd);
}

}  // namespace
}  // namespace orvella
