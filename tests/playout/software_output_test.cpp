// The real software output: GStreamer appsrc into appsink, paced by the steady clock. No frame
// time is asserted; the frames are counted and looked at.
//
// These tests stay out of the ThreadSanitizer tree. Every frame passes from our playout thread
// through GStreamer's queues to its streaming thread and back to the appsink callback; GStreamer
// and GLib are not built with ThreadSanitizer, and they hand frames over with atomics and futexes
// it cannot see, so it reports the hand-over of every buffer as a race between our writer and our
// reader. Our side of that hand-over (the frame clock, the thread, the frame ring) runs there
// through the manual sink instead.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/step_counter.h"
#include "playout/decklink_sink.h"
#include "playout/hd_extreme.h"
#include "playout/software_sink.h"
#include "tests/playout/manual_board.h"
#include "tests/playout/stamped_roll.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;

// Long enough never to be reached on a loaded machine; the tests only wait this long when broken.
constexpr auto kLong = 60s;

// What the appsink saw, checked frame by frame as the frames arrive.
struct Arrivals {
  std::mutex mutex;
  std::vector<int64_t> indices;
  std::vector<int64_t> tops;  // the page row at the top of each frame
  int outOfOrder = 0;
  int blank = 0;
  int blankAfterRoll = 0;
  StepCounter count;   // every frame
  StepCounter rolled;  // those showing the roll

  void take(const ArrivedFrame& f) {
    int64_t top = 0;
    const bool ordered = test::StampedRoll::rowsInOrder(f.pixels, f.width, f.height, &top);
    std::lock_guard lock(mutex);
    count.add();
    if (f.pixels[0] == 0) {  // the black canvas before the roll was put up
      blankAfterRoll += !tops.empty();
      ++blank;
      indices.push_back(f.index);
      return;
    }
    indices.push_back(f.index);
    tops.push_back(top);
    outOfOrder += !ordered;
    rolled.add();
  }
};

// A window as the output sees it: what it was told, and frames that came outside a start.
struct CountingWindow : FrameConsumer {
  void outputStarted(const VideoMode& mode) override {
    width = mode.width;
    height = mode.height;
    running.store(true);
    starts.fetch_add(1);
  }
  void consumeFrame(const ArrivedFrame& f) override {
    outside.fetch_add(running.load() && f.width == width && f.height == height ? 0 : 1);
    frames.add();
  }
  void outputStopped() override {
    running.store(false);
    stops.fetch_add(1);
  }
  int width = 0, height = 0;
  std::atomic<bool> running{false};
  std::atomic<int> starts{0}, stops{0}, outside{0};
  StepCounter frames;
};

BoardSetup softwareSetup(const char* mode, Arrivals* arrivals) {
  BoardSetup setup = test::fixedBoardSetup(mode, nullptr, nullptr);
  setup.output->choice = OutputChoice::Software;
  setup.software.onFrame = [arrivals](const ArrivedFrame& f) { arrivals->take(f); };
  return setup;
}

TEST(SoftwareOutput, ARollReachesTheOutputRowByRowInOrder) {
  Arrivals arrivals;
  IF_HDExtreme board(softwareSetup("720p5994", &arrivals));
  CDeckLinkOutput& out = *board.GetPlayoutDevice();
  ASSERT_EQ(out.outputKind(), OutputKind::Software);

  // The page goes up just above the canvas' bottom edge, so the window crosses it.
  board.SetOrigin(0, 4096 - 2 * 720 - 64);
  test::StampedRoll roll(&board, 1280, 720, 8);
  roll.prepare();
  std::atomic<bool> stop{false};
  std::thread effect([&] {
    while (!stop.load()) {
      board.WaitVSync();
      roll.pass();
    }
  });
  EXPECT_TRUE(arrivals.rolled.waitFor(120, kLong));
  stop.store(true);
  effect.join();
  board.Close();
  const int64_t made = out.frameCount();

  std::lock_guard lock(arrivals.mutex);
  ASSERT_FALSE(arrivals.indices.empty());
  EXPECT_EQ(arrivals.outOfOrder, 0);
  EXPECT_EQ(arrivals.blankAfterRoll, 0);
  for (size_t i = 0; i < arrivals.indices.size(); ++i) ASSERT_EQ(arrivals.indices[i], static_cast<int64_t>(i));
  // Every frame made reached the appsink, but those still queued when the output stopped.
  EXPECT_LE(static_cast<int64_t>(arrivals.indices.size()), made);
  EXPECT_GE(static_cast<int64_t>(arrivals.indices.size()), made - 4);
  EXPECT_TRUE(std::is_sorted(arrivals.tops.begin(), arrivals.tops.end()));
  EXPECT_GT(arrivals.tops.back(), 64);  // it rolled across the canvas edge
}

TEST(SoftwareOutput, InterlacedFramesReachTheWindowBetweenItsStartAndStop) {
  Arrivals arrivals;
  CountingWindow window;
  auto clock = makeSteadyOutputClock();
  SoftwareSinkOptions options;
  options.onFrame = [&](const ArrivedFrame& f) { arrivals.take(f); };
  options.clock = clock;
  options.window = &window;
  auto sink = std::make_shared<SoftwareSink>(options);
  std::vector<uint32_t> canvas(kCanvasWords, test::StampedRoll::stamp(0));
  stBoardConfig config = defaultBoardConfig();
  CDeckLinkOutput out;
  // A live appsrc gives no preroll before its first frame: a start that waits for one takes
  // its whole time-out (seconds) with the user interface frozen. The pipeline plays as the
  // start returns, with nothing pending.
  ASSERT_EQ(out.Init(canvas.data(), &config, sink, {clock, ""}), 1);
  EXPECT_TRUE(sink->playing());
  EXPECT_TRUE(sink->windowFed());
  EXPECT_STREQ(out.mode().name, "1080i5994");
  EXPECT_TRUE(arrivals.count.waitFor(10, kLong) && window.frames.waitFor(10, kLong));
  out.Close();
  EXPECT_FALSE(sink->windowFed());
  EXPECT_EQ(window.starts.load(), 1);
  EXPECT_EQ(window.stops.load(), 1);
  EXPECT_EQ(window.width, 1920);
  EXPECT_EQ(window.height, 1080);
  EXPECT_EQ(window.outside.load(), 0);
  std::lock_guard lock(arrivals.mutex);
  EXPECT_EQ(arrivals.indices.front(), 0);
  EXPECT_EQ(window.frames.count(), arrivals.count.count()) << "the window sees every frame the appsink sees";
}

TEST(SoftwareOutput, FramesReachTheAppsinkAtTheirSlotsNeverBefore) {
  bool realTime = false;
  std::thread([&] { realTime = enterRealTimeScheduling(); }).join();
  for (bool shown : {false, true}) {
    CountingWindow window;
    // What the streaming thread saw: frames that arrived before their slot, its policy.
    StepCounter count;
    std::atomic<int> early{0}, policy{-1};
    auto clock = makeSteadyOutputClock();
    SoftwareSinkOptions options;
    options.onFrame = [&](const ArrivedFrame& f) {
      early.fetch_add(f.arrival < f.due ? 1 : 0);
      policy.store(sched_getscheduler(0));
      count.add();
    };
    options.clock = clock;
    options.window = shown ? &window : nullptr;
    auto sink = std::make_shared<SoftwareSink>(options);
    std::vector<uint32_t> canvas(kCanvasWords, 0);
    stBoardConfig config = defaultBoardConfig();
    applyVideoMode(config, *findVideoMode("720p5994"));
    CDeckLinkOutput out;
    ASSERT_EQ(out.Init(canvas.data(), &config, sink, {clock, "720p5994"}), 1) << shown;
    EXPECT_EQ(sink->windowFed(), shown);
    EXPECT_TRUE(count.waitFor(20, kLong)) << shown;
    out.Close();
    EXPECT_EQ(early.load(), 0) << shown;
    EXPECT_EQ(policy.load(), realTime ? SCHED_FIFO : SCHED_OTHER) << shown;
  }
}

TEST(DeckLinkOutput, WithoutTheDeviceTheSinkDoesNotStart) {
  // This machine has no DeckLink runtime: the pipeline is built but cannot start.
  findDeckLinkDevices();  // looks, and finds nothing to use
  DeckLinkSink sink({u"DeckLink", 0});
  class NoSource : public FrameSource {
   public:
    bool produceFrame() override { return false; }
    FrameSignal& frameClock() override { return signal; }
    FrameSignal signal;
  } source;
  std::string error;
  EXPECT_FALSE(sink.start(*findVideoMode("1080i5994"), defaultBoardConfig(), source, &error));
  EXPECT_FALSE(error.empty());
  sink.stop();
  EXPECT_EQ(sink.acquireFrame(), nullptr);
}

TEST(DeckLinkOutput, AudioFollowsTheRecordWhereTheDeviceTakesIt) {
  stBoardConfig c = defaultBoardConfig();
  for (auto [channels, bits, wantChannels, wantBits] :
       {std::tuple{2, 16, 2, 16}, {8, 32, 8, 32}, {16, 16, 16, 16}, {6, 24, 2, 16}, {0, 0, 2, 16}}) {
    c.audioChannels = static_cast<int16_t>(channels);
    c.audioBits = static_cast<int16_t>(bits);
    const AudioFormat f = deckLinkAudioFormat(c);
    EXPECT_EQ(f.channels, wantChannels);
    EXPECT_EQ(f.bits, wantBits);
    EXPECT_EQ(f.rate, 48000);
  }
}

}  // namespace
}  // namespace orvella
