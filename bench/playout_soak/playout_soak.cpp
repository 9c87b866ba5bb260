// Runs the real software output for a while and measures its frames where they arrive: the time
// each frame reaches the appsink's callback against the start of its slot.
//
//   playout_soak --seconds N --mode 1080i5994 [--roll | --hold-animation FILE | --project-loop]
//
// --roll plays a roll page of many bands at its fastest speed through the output effect, its band
// thread rendering each band while the one before scrolls. --hold-animation FILE holds a page
// with FILE (ANI32, LMXANI or AVI) playing over the whole output, decoded ahead on the effect's
// animation thread. --project-loop plays a project of eight text pages in the play engine's
// automatic loop, endlessly, each page with its own in- and out-transition and a one-second hold.
//
// Every minute a line "minute=<m> rss_kb=<k> frames=<n> late=<k>" reports the process's resident
// memory so far. The last line is "frames=<n> late=<k> p99_interval_ratio=<r>": a frame is late when it arrives
// after its slot has ended; the ratio is the 99th percentile of the intervals between arrivals
// over the frame period.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "playout/hd_extreme.h"
#include "playout/hold_layer.h"
#include "playout/play_engine.h"
#include "playout/project_play_list.h"
#include "platform/virtual_keys.h"
#include "tests/playout/project_rig.h"
#include "tests/playout/manual_board.h"
#include "tests/playout/roll_page.h"

using namespace orvella;

namespace {

struct Arguments {
  double seconds = 60;
  std::string mode = "1080i5994";
  bool roll = false;
  std::string animation;
  bool projectLoop = false;
};

// A page whose one animation layer covers the output.
class AnimationPage : public EffectPage {
 public:
  AnimationPage(QString path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
  stPageEffect* GetPageEffect() override { return &effect_; }
  int GetScrollBandCount(int*, int, int) override { return 0; }
  void RenderScrollBand(int, uint32_t*, int, int) override {}
  int HasBlinkingObject() override { return 0; }
  void CollectAnimationLayers(std::vector<HoldLayer>* layers, int, int) override {
    HoldLayer& layer = layers->emplace_back();
    layer.player = makeMediaPlayer(path_);
    layer.rect = {0, 0, width_, height_};
  }

 private:
  QString path_;
  int width_;
  int height_;
  stPageEffect effect_{};
};

bool parse(int argc, char** argv, Arguments* a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      a->seconds = std::atof(argv[++i]);
    } else if (arg == "--mode" && i + 1 < argc) {
      a->mode = argv[++i];
    } else if (arg == "--roll") {
      a->roll = true;
    } else if (arg == "--hold-animation" && i + 1 < argc) {
      a->animation = argv[++i];
    } else if (arg == "--project-loop") {
      a->projectLoop = true;
    } else {
      return false;
    }
  }
  return a->seconds > 0 && findVideoMode(a->mode);
}

// Filled on the streaming thread; sized before the run, so the callback allocates nothing.
struct Measure {
  explicit Measure(size_t capacity) { intervals.reserve(capacity); }
  std::vector<double> intervals;  // between consecutive arrivals, in frame periods
  std::atomic<int64_t> frames{0};
  std::atomic<int64_t> late{0};
  int64_t lastIndex = -1;
  OutputClock::Duration lastArrival{0};
  double period = 0;  // ns

  void take(const ArrivedFrame& f) {
    frames.fetch_add(1, std::memory_order_relaxed);
    if (f.arrival > f.due + std::chrono::nanoseconds(static_cast<int64_t>(period))) late.fetch_add(1, std::memory_order_relaxed);
    if (lastIndex >= 0 && f.index == lastIndex + 1 && intervals.size() < intervals.capacity())
      intervals.push_back(static_cast<double>((f.arrival - lastArrival).count()) / period);
    lastIndex = f.index;
    lastArrival = f.arrival;
  }
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(k), v.end());
  return v[k];
}

// Counts the pages that have left air, as the play page would hear of them.
class PageCounter : public EngineNotify {
 public:
  void postMessage(int message, intptr_t wParam, intptr_t) override {
    if (message == kWmPlayState && wParam == kPageDone) done.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> done{0};
};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Eight pages of text, each coming and going by transitions of its own (wipes, slides, fades),
// held a second each.
void fillLoopProject(CProjectManager* project) {
  const int inTypes[] = {4, 9, 14, 19, 24, 29, 33, kCutInTransition};
  const int outTypes[] = {6, 11, 16, 21, 26, 31, 34, 5};
  for (int i = 0; i < project->pageCount(); ++i) {
    CPageManager* page = project->GetPage(i);
    page->AddTextFromString(QStringLiteral("Page %1 \u2588").arg(i + 1), page);
    stPageEffect e = kDefaultPageEffect;
    e.inType = inTypes[i % 8];
    e.outType = outTypes[i % 8];
    e.inFade = i % 2;
    e.outFade = (i + 1) % 2;
    e.inSpeed = 5;
    e.outSpeed = 5;
    e.holdSeconds = 1;
    e.gapSeconds = 0;
    page->setEffect(e);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!parse(argc, argv, &args)) {
    std::fprintf(stderr, "usage: playout_soak --seconds N --mode MODE [--roll | --hold-animation FILE | --project-loop]\n");
    return 2;
  }
  // The project's pages draw through Qt's painters, which want an application; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const VideoMode& mode = *findVideoMode(args.mode);
  const double fps = static_cast<double>(mode.rateNum) / mode.rateDen;
  Measure measure(static_cast<size_t>(args.seconds * fps * 1.2) + 16);
  measure.period = static_cast<double>(mode.framePeriod().count());

  BoardSetup setup = test::fixedBoardSetup(mode.name, nullptr, nullptr);
  setup.output->choice = OutputChoice::Software;
  setup.software.onFrame = [&measure](const ArrivedFrame& f) { measure.take(f); };
  IF_HDExtreme board(setup);
  CDeckLinkOutput& output = *board.GetPlayoutDevice();
  if (output.outputKind() != OutputKind::Software) {
    std::fprintf(stderr, "the software output did not start\n");
    return 1;
  }

  // The roll at its fastest speed: 20 rows a pass, two passes a frame when interlaced, repeated
  // for as long as the run lasts.
  std::vector<uint32_t> a(static_cast<size_t>(mode.width) * mode.height);
  std::vector<uint32_t> b(a.size());
  EffectDecklink roll(&board, 0, a.data(), b.data(), mode.width, mode.height);
  test::StampedScrollPage page(30, false);
  page.effect.inType = kRollTransition;
  page.effect.inSpeed = 10;
  page.effect.repeatCount = 1 << 30;
  AnimationPage animated(QString::fromStdString(args.animation), mode.width, mode.height);
  std::thread effect;
  QTemporaryDir projectFolder;
  std::unique_ptr<test::ProjectStandIn> project;
  ProjectPlayList playList;
  PageCounter pagesPlayed;
  std::unique_ptr<CPlayEngine> engine;
  if (args.projectLoop) {
    project = std::make_unique<test::ProjectStandIn>(projectFolder.path(), 8, 120);
    fillLoopProject(&project->project);
    playList.setPages(&project->project);
    playList.setMode(kPlayModeLoop);
    playList.setRepeatCount(0);
    PlayEngineSetup engineSetup;
    engineSetup.board = &board;
    engineSetup.width = mode.width;
    engineSetup.height = mode.height;
    engine = std::make_unique<CPlayEngine>(engineSetup);
    engine->SetPlaySettings(&playList);
    engine->SetNotifyWindow(&pagesPlayed);
    engine->take();
  } else if (args.roll) {
    effect = std::thread([&] { roll.RunEffect(&page.effect, kPhaseIn, &page); });
  } else if (!args.animation.empty()) {
    roll.shared().animationHold = 1;
    effect = std::thread([&] { roll.RunHold(1, &animated, 1); });
  }
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(args.seconds));
  for (int minute = 1;; ++minute) {
    const auto next = start + std::chrono::minutes(minute);
    std::this_thread::sleep_until(std::min(next, end));
    if (next > end) break;
    std::printf("minute=%d rss_kb=%ld frames=%lld late=%lld pages=%lld\n", minute, residentKb(),
                static_cast<long long>(measure.frames.load()), static_cast<long long>(measure.late.load()),
                static_cast<long long>(pagesPlayed.done.load()));
    std::fflush(stdout);
  }
  if (engine) {
    engine->stopAndClearCue();
    engine.reset();
  }
  roll.Stop();
  if (effect.joinable()) effect.join();
  const bool failed = output.hasFailed();
  const int64_t made = output.frameCount();
  board.Close();

  const std::vector<double>& iv = measure.intervals;
  std::printf("mode=%s roll=%d animation=%d project_loop=%d made=%lld failed=%d rss_kb=%ld pages=%lld\n", mode.name,
              args.roll ? 1 : 0, args.animation.empty() ? 0 : 1, args.projectLoop ? 1 : 0,
              static_cast<long long>(made), failed ? 1 : 0, residentKb(),
              static_cast<long long>(pagesPlayed.done.load()));
  std::printf("interval_ratio p50=%.4f p99=%.4f max=%.4f\n", percentile(iv, 0.5), percentile(iv, 0.99),
              iv.empty() ? 0.0 : *std::max_element(iv.begin(), iv.end()));
  std::printf("frames=%lld late=%lld p99_interval_ratio=%.4f\n", static_cast<long long>(measure.frames.load()),
              static_cast<long long>(measure.late.load()), percentile(iv, 0.99));
  return 0;
}
