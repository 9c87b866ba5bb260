// The frame clock and the playout thread without a board or GStreamer (also built in the
// ThreadSanitizer tree).
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/step_counter.h"
#include "playout/canvas.h"
#include "playout/decklink_output.h"
#include "playout/frame_signal.h"
#include "playout/manual_sink.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;

// Long enough never to be reached on a loaded machine; the tests only wait this long when broken.
constexpr auto kLongWait = 30s;

TEST(FrameSignal, EachSetReleasesOneWaiterAndCloseReleasesAll) {
  FrameSignal s;
  s.set();
  s.set();  // not counted twice
  EXPECT_EQ(s.wait(0ns), WaitResult::Signalled);
  EXPECT_EQ(s.wait(1ms), WaitResult::TimedOut);

  StepCounter released;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (s.wait(kLongWait) != WaitResult::TimedOut) released.add();
    });
  const std::atomic<bool> never{false};
  ASSERT_TRUE(s.waitForWaiter(kLongWait, never));
  s.set();
  ASSERT_TRUE(released.waitFor(1, kLongWait));
  s.close();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.count(), 3u);
  EXPECT_EQ(s.wait(kLongWait), WaitResult::Closed);  // at once
  EXPECT_FALSE(s.waitForWaiter(kLongWait, never));

  s.reopen();
  EXPECT_EQ(s.wait(0ns), WaitResult::TimedOut);
}

TEST(FrameSignal, WaitForWaiterSeesOnlyAWaiterWhoseSignalIsTaken) {
  FrameSignal s;
  std::atomic<bool> cancel{false};
  EXPECT_FALSE(s.waitForWaiter(1ms, cancel));
  std::thread waiter([&] { s.wait(kLongWait); });
  ASSERT_TRUE(s.waitForWaiter(kLongWait, cancel));
  s.set();
  waiter.join();
  EXPECT_FALSE(s.waitForWaiter(1ms, cancel));  // the waiter is gone

  std::thread canceller([&] {
    cancel.store(true);
    s.poke();
  });
  EXPECT_FALSE(s.waitForWaiter(kLongWait, cancel));  // returns at the poke
  canceller.join();
}

// A sink whose playout thread runs as fast as the (simulated) clock lets it, optionally held
// up inside acquireFrame as a stalled device would be.
class FakeSink : public FrameSink {
 public:
  explicit FakeSink(Pacing pacing, std::chrono::nanoseconds timeout = kLongWait) : pacing_(pacing), timeout_(timeout) {}
  ~FakeSink() override {
    if (gone) gone->add();
  }
  OutputKind kind() const override { return OutputKind::Software; }
  Pacing pacing() const override { return pacing_; }
  bool start(const VideoMode& mode, const stBoardConfig&, FrameSource&, std::string* error) override {
    if (refuseStart) {
      *error = "refused";
      return false;
    }
    frame_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
    starts.fetch_add(1);
    std::lock_guard lock(mutex_);
    interrupted_ = false;
    return true;
  }
  void interrupt() override {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    changed_.notify_all();
  }
  void stop() override { stops.fetch_add(1); }
  uint32_t* acquireFrame() override {
    acquiring.add();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !stalled_ || (interrupted_ && !deaf); });
    return interrupted_ ? nullptr : frame_.data();
  }
  bool submitFrame(const FrameInfo& info) override {
    {
      std::lock_guard lock(mutex_);
      if (clock && handed_.size() < 64) handed_.push_back({clock->now(), info.due, sched_getscheduler(0)});
    }
    submitted.add();
    return true;
  }
  std::chrono::nanoseconds syncTimeout(const VideoMode&) const override { return timeout_; }

  // A submit as the sink saw it: when, on `clock`, for which slot, on which scheduling policy.
  struct Handed {
    OutputClock::Duration at;
    OutputClock::Duration due;
    int policy;
  };
  std::vector<Handed> handed() {
    std::lock_guard lock(mutex_);
    return handed_;
  }

  void setStalled(bool stalled) {
    std::lock_guard lock(mutex_);
    stalled_ = stalled;
    changed_.notify_all();
  }

  OutputClock* clock = nullptr;  // when set before the start, the first submits are recorded
  bool refuseStart = false;
  bool deaf = false;  // a device stuck for good: an interrupt does not release it
  // Raised when the last share of the sink goes, on whichever thread held it.
  std::shared_ptr<StepCounter> gone;
  std::atomic<int> starts{0}, stops{0};
  StepCounter submitted, acquiring;

 private:
  Pacing pacing_;
  std::chrono::nanoseconds timeout_;
  std::vector<uint32_t> frame_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stalled_ = false;
  bool interrupted_ = false;
  std::vector<Handed> handed_;
};

struct Output {
  // Paced by `pacing`, or by the simulated `clock` when none is given.
  explicit Output(std::shared_ptr<FrameSink> sink, const char* mode = "720p5994",
                  std::shared_ptr<OutputClock> pacing = nullptr)
      : canvas(kCanvasWords, 0), config(defaultBoardConfig()) {
    applyVideoMode(config, *findVideoMode(mode));
    started = output.Init(canvas.data(), &config, std::move(sink), {pacing ? pacing : clock, mode});
  }
  std::vector<uint32_t> canvas;
  stBoardConfig config;
  std::shared_ptr<SimulatedOutputClock> clock = std::make_shared<SimulatedOutputClock>();
  CDeckLinkOutput output;
  int started = 0;
};

TEST(PlayoutThread, StartStopRestartWhileAnEffectWaitsOnTheFrameClock) {
  auto sink = std::make_shared<FakeSink>(Pacing::OutputClock);
  Output o(sink);
  ASSERT_EQ(o.started, 1);
  std::atomic<bool> done{false};
  StepCounter waits;
  std::thread effect([&] {
    while (!done.load()) {
      o.output.WaitForSync();
      waits.add();
    }
  });
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(o.output.Restart(), 1);
    o.output.SetOrigin(i, -i);
    o.output.SetKeyLevel(static_cast<unsigned>(i));
  }
  ASSERT_TRUE(waits.waitFor(11, kLongWait));
  o.output.Stop();
  done.store(true);
  effect.join();  // a stopped output's waits return at once
  EXPECT_EQ(sink->starts.load(), 31);
  EXPECT_EQ(sink->stops.load(), 31);
  EXPECT_FALSE(o.output.isRunning());
  EXPECT_FALSE(o.output.playoutThreadLeft());
  int x, y;
  o.output.GetOrigin(&x, &y);
  EXPECT_EQ(x, 29);
  EXPECT_EQ(y, 4096 - 29);  // the origin outlives the restarts
}

TEST(PlayoutThread, AStalledOutputFailsTheWaitAndTheSoftwareClockTakesOver) {
  auto sink = std::make_shared<FakeSink>(Pacing::Sink, 1ms);
  sink->setStalled(true);
  Output o(sink);
  ASSERT_EQ(o.started, 1);
  o.output.WaitForSync();  // returns after the time-out instead of hanging
  EXPECT_TRUE(o.output.hasFailed());
  const auto before = o.clock->now();
  for (int i = 0; i < 3; ++i) o.output.WaitForSync();  // paced by the (simulated) clock
  EXPECT_GE(o.clock->now() - before, 2 * o.output.mode().framePeriod());
  const uint64_t stalledAt = sink->submitted.count();
  sink->setStalled(false);
  // The first frame handed on clears the mark; the second shows it was handed on.
  EXPECT_TRUE(sink->submitted.waitFor(stalledAt + 2, kLongWait));
  EXPECT_FALSE(o.output.hasFailed());  // frames flow again
  o.output.Stop();  // releases a stalled acquire too
}

TEST(PlayoutThread, StopReleasesAThreadStalledInTheSink) {
  auto sink = std::make_shared<FakeSink>(Pacing::Sink);
  sink->setStalled(true);
  Output o(sink);
  o.output.Stop();
  EXPECT_FALSE(o.output.playoutThreadLeft());
  EXPECT_EQ(sink->stops.load(), 1);
}

TEST(PlayoutThread, AThreadStuckPastItsStopIsLeftWithWhatItUses) {
  auto sink = std::make_shared<FakeSink>(Pacing::Sink);
  sink->deaf = true;
  sink->setStalled(true);
  auto o = std::make_unique<Output>(sink);
  ASSERT_TRUE(sink->acquiring.waitFor(1, kLongWait));
  o->output.Stop();  // gives up after its bounded waits
  EXPECT_TRUE(o->output.playoutThreadLeft());
  EXPECT_FALSE(o->output.isRunning());
  EXPECT_EQ(o->output.Start(), 0);  // never a second thread on the same sink
  o->output.WaitForSync();          // a stopped output does not wait
  std::vector<uint32_t> canvas = std::move(o->canvas);  // the board keeps the canvas alive
  o.reset();
  // The stuck thread finally returns, and finds everything it touches still there; the sink,
  // never stopped under its feet, goes with the last share of it.
  EXPECT_EQ(sink->stops.load(), 0);
  const auto gone = std::make_shared<StepCounter>();
  sink->gone = gone;
  sink->setStalled(false);
  sink.reset();
  EXPECT_TRUE(gone->waitFor(1, kLongWait));
}

TEST(PlayoutThread, WithoutARunningOutputWaitsReturnAtOnce) {
  auto refused = std::make_shared<FakeSink>(Pacing::OutputClock);
  refused->refuseStart = true;
  Output o(refused);
  EXPECT_EQ(o.started, 0);
  EXPECT_FALSE(o.output.isRunning());
  EXPECT_EQ(o.output.outputKind(), OutputKind::None);
  o.output.WaitForSyncs();
  o.output.Clear();  // canvas work still lands
  CDeckLinkOutput never;  // never initialised
  never.WaitForSync();
  never.Clear();
  never.RefreshField();
  EXPECT_EQ(never.GetFieldBuffer(), nullptr);
}

bool realTimeAllowed() {
  bool allowed = false;
  std::thread([&] { allowed = enterRealTimeScheduling(); }).join();
  return allowed;
}

TEST(SteadyOutputClock, AWaitEndsAtItsDeadlineOrWhenInterrupted) {
  SteadyOutputClock clock;
  Event interrupt;
  // Spans on both sides of the point where the wait turns from the event to one absolute sleep.
  for (std::chrono::microseconds span : {0us, 300us, 999us, 1500us, 2001us, 2500us, 12000us}) {
    const OutputClock::Duration deadline = clock.now() + span;
    EXPECT_EQ(clock.waitUntil(deadline, interrupt), WaitResult::TimedOut) << span.count();
    EXPECT_GE(clock.now(), deadline) << span.count();
  }

  std::thread setter([&] { interrupt.set(); });
  EXPECT_EQ(clock.waitUntil(clock.now() + kLongWait, interrupt), WaitResult::Signalled);
  setter.join();
  std::thread closer([&] { interrupt.close(); });
  EXPECT_EQ(clock.waitUntil(clock.now() + kLongWait, interrupt), WaitResult::Closed);
  closer.join();
  EXPECT_EQ(clock.waitUntil(clock.now() + 1500us, interrupt), WaitResult::Closed);  // at once
}

TEST(PlayoutThread, OnTheOutputClockEachFrameIsHandedOnItsLeadAheadOfItsSlot) {
  auto clock = std::make_shared<SimulatedOutputClock>();
  auto sink = std::make_shared<FakeSink>(Pacing::OutputClock);
  sink->clock = clock.get();
  Output o(sink, "720p5994", clock);
  ASSERT_EQ(o.started, 1);
  ASSERT_TRUE(sink->submitted.waitFor(8, kLongWait));
  o.output.Stop();
  const VideoMode& m = o.output.mode();
  const std::vector<FakeSink::Handed> handed = sink->handed();
  for (size_t i = 0; i < handed.size(); ++i) {
    EXPECT_EQ(handed[i].due - handed[i].at, cutLead(m.framePeriod())) << "frame " << i;
    if (i > 0) {
      const auto i64 = static_cast<int64_t>(i);
      EXPECT_EQ(handed[i].due - handed[i - 1].due, m.frameTime(i64) - m.frameTime(i64 - 1)) << "frame " << i;
    }
  }
}

// An output clock that moves only when the test moves it: a wait lasts until then.
class HeldClock : public OutputClock {
 public:
  Duration now() override { return Duration(now_.load()); }
  WaitResult waitUntil(Duration deadline, Event& interrupt) override {
    waits.add();
    while (now_.load() < deadline.count()) {
      const WaitResult r = interrupt.wait(1ms);
      if (r != WaitResult::TimedOut) return r;
    }
    return WaitResult::TimedOut;
  }
  void advance(Duration by) { now_.fetch_add(by.count()); }

  StepCounter waits;  // raised as each wait begins

 private:
  std::atomic<int64_t> now_{0};
};

// A take copies its page at once only where that cannot meet the cutting of a frame: while the
// playout thread, on the output clock, waits for a cut at least copyRoom() away.
TEST(PlayoutThread, RoomBeforeTheNextFrameOnlyWhileItsCutIsFarEnoughAway) {
  auto clock = std::make_shared<HeldClock>();
  auto sink = std::make_shared<FakeSink>(Pacing::OutputClock);
  Output o(sink, "720p5994", clock);
  ASSERT_EQ(o.started, 1);
  const std::chrono::nanoseconds period = o.output.mode().framePeriod();
  const std::chrono::nanoseconds margin = CDeckLinkOutput::copyRoom(o.output.mode());
  const std::chrono::nanoseconds tick(1);
  // The first slot starts a frame from now and is cut its lead ahead of it.
  const std::chrono::nanoseconds firstCut = period - cutLead(period);
  // The playout thread sets the cut it waits for before it waits.
  ASSERT_TRUE(clock->waits.waitFor(1, kLongWait));
  EXPECT_TRUE(o.output.roomBeforeNextFrame());
  clock->advance(firstCut - margin);
  EXPECT_TRUE(o.output.roomBeforeNextFrame());
  clock->advance(tick);
  EXPECT_FALSE(o.output.roomBeforeNextFrame());
  // The frame is cut; the next one is a frame later.
  clock->advance(margin - tick);
  ASSERT_TRUE(clock->waits.waitFor(2, kLongWait));
  EXPECT_EQ(sink->submitted.count(), 1u);
  EXPECT_TRUE(o.output.roomBeforeNextFrame());
  clock->advance(period - margin + tick);
  EXPECT_FALSE(o.output.roomBeforeNextFrame());
  o.output.Stop();
  EXPECT_FALSE(o.output.roomBeforeNextFrame());

  // Frames the sink or a test drives: never known.
  for (Pacing pacing : {Pacing::Sink, Pacing::Driven}) {
    Output driven(std::make_shared<FakeSink>(pacing));
    ASSERT_EQ(driven.started, 1);
    EXPECT_FALSE(driven.output.roomBeforeNextFrame());
  }
}

TEST(PlayoutThread, OnlyAThreadPacedByTheSteadyClockRunsRealTime) {
  // A thread on the simulated clock never sleeps: at real-time priority it would hold a core.
  const int steadyPolicy = realTimeAllowed() ? SCHED_FIFO : SCHED_OTHER;
  struct Case {
    const char* name;
    std::shared_ptr<OutputClock> clock;
    int policy;
  };
  const Case cases[] = {
      {"steady", makeSteadyOutputClock(), steadyPolicy},
      {"simulated", std::make_shared<SimulatedOutputClock>(), SCHED_OTHER},
  };
  for (const Case& c : cases) {
    auto sink = std::make_shared<FakeSink>(Pacing::OutputClock);
    sink->clock = c.clock.get();
    Output o(sink, "720p5994", c.clock);
    ASSERT_EQ(o.started, 1) << c.name;
    ASSERT_TRUE(sink->submitted.waitFor(1, kLongWait)) << c.name;
    o.output.Stop();
    for (const FakeSink::Handed& h : sink->handed()) EXPECT_EQ(h.policy, c.policy) << c.name;
  }
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);  // the thread that started them is untouched
}

TEST(PlayoutThread, ThePaceFollowsTheExactRate) {
  // 30000/1001 frames a second: frame 30000 starts exactly 1001 s after frame 0, where the
  // 100 ns duration would drift by a millisecond.
  const VideoMode& m = *findVideoMode("1080i5994");
  EXPECT_EQ(m.frameTime(30000), std::chrono::seconds(1001));
  EXPECT_EQ(m.frameTime(1), std::chrono::nanoseconds(33366666));
  const int64_t n = int64_t{1} << 36;  // years of frames: no product overflows
  const __int128 exact = static_cast<__int128>(n) * 1001 * 1'000'000'000 / 30000;
  EXPECT_EQ(static_cast<__int128>(m.frameTime(n).count()), exact);
}

TEST(ManualSink, DriveMakesOneFramePerWaitAndKeepsThem) {
  auto sink = std::make_shared<ManualSink>(ManualSinkOptions{.keepPixels = true});
  Output o(sink, "pal");
  ASSERT_EQ(o.started, 1);
  EXPECT_EQ(o.output.outputKind(), OutputKind::Manual);
  const int made = sink->drive([&] {
    for (unsigned level : {0u, 100u, 255u}) {
      o.output.SetKeyLevel(level);
      o.output.WaitForSync();
    }
  });
  EXPECT_EQ(made, 3);
  ASSERT_EQ(sink->frames().size(), 3u);
  EXPECT_EQ(sink->frames()[1].info.keyLevel, 100u);
  EXPECT_EQ(sink->frames()[2].info.index, 2);
  EXPECT_EQ(sink->frames()[2].pixels.size(), size_t{720} * 576);
  EXPECT_EQ(o.output.frameCount(), 3);
  EXPECT_EQ(sink->drive([] {}), 0);  // nothing waited
}

}  // namespace
}  // namespace orvella
