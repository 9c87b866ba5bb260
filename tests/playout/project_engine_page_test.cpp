#include "playout/project_engine_page.h"

#include <chrono>
#include <memory>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "objects/animation_layer.h"
#include "objects/animation_object.h"
#include "platform/virtual_keys.h"
#include "playout/output_clock.h"
#include "playout/play_engine.h"
#include "playout/project_play_list.h"
#include "project/project_manager.h"
#include "records/attribute_records.h"
#include "tests/playout/engine_fakes.h"
#include "tests/playout/manual_board.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/playout/project_rig.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;
using test::States;

// An HD project of `pages` empty pages in a fresh home.
struct ProjectRig {
  explicit ProjectRig(int pages, int32_t pointSize = 150) : stand(home.path("project"), pages, pointSize) {}

  test::TempHome home;
  test::ProjectStandIn stand;
  CProjectManager& project = stand.project;
};

QByteArray toByteArray(const std::vector<uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

stPageEffect effectBlock(int inType, int inFade, int outType, int outFade) {
  stPageEffect e = kDefaultPageEffect;
  e.inType = inType;
  e.inFade = inFade;
  e.outType = outType;
  e.outFade = outFade;
  e.inSpeed = 10;
  e.outSpeed = 10;
  return e;
}

// An engine on `board` (null: the gate effect), reporting to recording windows.
struct PageEngineRig {
  explicit PageEngineRig(CGBoard* board, int width, int height) {
    PlayEngineSetup setup;
    setup.board = board;
    setup.width = width;
    setup.height = height;
    setup.mainFrame = &mainFrame;
    setup.clock = std::make_shared<SimulatedOutputClock>();
    if (!board) {
      setup.makeEffect = [this](uint32_t*, uint32_t*, int, int) {
        auto e = std::make_unique<test::GateEffect>();
        gate = e.get();
        return std::unique_ptr<Effect>(std::move(e));
      };
    }
    engine = std::make_unique<CPlayEngine>(setup);
    engine->SetNotifyWindow(&playPage);
  }

  test::RecordingWindow playPage;
  test::RecordingWindow mainFrame;
  test::GateEffect* gate = nullptr;
  std::unique_ptr<CPlayEngine> engine;
};

TEST(ProjectEnginePage, ATextPageIsCutInHeldAndFadedOutThroughTheBoard) {
  // A full block glyph centred in the HD page: on the 1280 x 720 output (two thirds of the page)
  // its middle lies at the output's centre, and it is well over 60 pixels wide and high there.
  ProjectRig rig(1);
  CPageManager* page = rig.project.GetPage(0);
  ASSERT_TRUE(page->AddTextFromString(QStringLiteral(u"\u2588"), page));
  page->setEffect(effectBlock(kCutInTransition, 0, kNoTransition, 1));
  rig.project.SetPlayPage(page);
  ASSERT_EQ(rig.project.CopyPlayPage(), 1);

  test::ManualBoard board("720p5994", ManualSinkOptions{true, 200ms, 30s});
  PageEngineRig engine(board.board.get(), 1280, 720);
  ASSERT_EQ(engine.engine->CuePage(std::make_shared<ProjectEnginePage>(rig.project.outputCopy())), 1);
  // The project lets go of its copy (the page left its play pane); the engine's share keeps it.
  rig.project.EndPlayPage();
  ASSERT_EQ(rig.project.outputCopy(), nullptr);

  auto run = [&](size_t states) {
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!engine.mainFrame.waitFor(states, 0ms) && std::chrono::steady_clock::now() < end) {
      frames += board.sink->tick();
    }
    return frames;
  };
  struct Probe {
    int x, y;
    uint32_t text;  // while the page is on air
  };
  const Probe probes[] = {
      {640, 360, 0xFFFFFFFF},  // inside the block
      {620, 340, 0xFFFFFFFF},
      {660, 380, 0xFFFFFFFF},
      {0, 0, 0},               // no background: clear around the text
      {1279, 719, 0},
      {300, 360, 0},           // left and right of the block on its own rows
      {980, 360, 0},
  };
  auto window = [&](const Probe& p) {
    int ox = 0, oy = 0;
    board.output().GetOrigin(&ox, &oy);
    return board.canvas()[canvasIndex(ox + p.x, oy + p.y)];
  };

  // Cut in: the page is in the output window (the manual sink makes frames only while an effect
  // waits for one, so the frames that show it come with the fade-out).
  engine.engine->take();
  EXPECT_GE(run(3), 1);
  EXPECT_EQ(engine.mainFrame.take(), (States{{1, 0}, {2, 0}, {3, 0}}));
  for (const Probe& p : probes) EXPECT_EQ(window(p), p.text) << p.x << "," << p.y;

  // Faded out: the first frames show the text at full key, then the key falls frame by frame
  // (white premultiplied by the key is the key in every byte) to nothing.
  board.sink->clearFrames();
  engine.engine->take();
  EXPECT_GT(run(2), 1);
  EXPECT_EQ(engine.mainFrame.take(), (States{{6, 0}, {7, 1}}));
  const std::vector<ManualFrame>& frames = board.sink->frames();
  ASSERT_GT(frames.size(), 2u);
  auto at = [](const ManualFrame& f, const Probe& p) { return f.pixels[static_cast<size_t>(p.y) * 1280 + p.x]; };
  EXPECT_EQ(frames.front().info.keyLevel, 255u);
  for (const Probe& p : probes) EXPECT_EQ(at(frames.front(), p), p.text) << p.x << "," << p.y;
  unsigned last = 256;
  for (const ManualFrame& f : frames) {
    EXPECT_LE(f.info.keyLevel, last);
    last = f.info.keyLevel;
    for (const Probe& p : probes) EXPECT_EQ(at(f, p), p.text ? f.info.keyLevel * 0x01010101u : 0u) << p.x << "," << p.y;
  }
  EXPECT_EQ(last, 0u);
  for (const Probe& p : probes) EXPECT_EQ(window(p), 0u) << p.x << "," << p.y;
}

TEST(ProjectEnginePage, TheLoopPlaysTheProjectsPagesAndSkipsTheDiscardedOne) {
  ProjectRig rig(3);
  stPageEffect discarded = effectBlock(kCutInTransition, 0, kCutInTransition, 0);
  discarded.discard = 1;
  rig.project.GetPage(1)->setEffect(discarded);
  ProjectPlayList list;
  list.setPages(&rig.project);
  list.setMode(kPlayModeLoop);
  ASSERT_EQ(list.pageCount(), 3);
  EXPECT_EQ(list.page(3), nullptr);
  EXPECT_EQ(list.page(-1), nullptr);

  for (int ignore : {0, 1}) {
    PageEngineRig engine(nullptr, 64, 36);
    list.setIgnoreDiscarded(ignore);
    engine.engine->SetPlaySettings(&list);
    States want = {{0, 1}};
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && !ignore) continue;
      want.insert(want.end(), {{1, i}, {2, i}, {3, i}, {6, i}, {7, i}});
    }
    want.emplace_back(0, 0);
    engine.engine->take();
    ASSERT_TRUE(engine.playPage.waitFor(want.size())) << ignore;
    EXPECT_EQ(engine.playPage.take(), want) << ignore;
    engine.engine.reset();  // before the list it reads
  }
}

TEST(ProjectEnginePage, TheCopysAnimationsBecomeLayersAtTheOutputScale) {
  ProjectRig rig(1);
  const QString file = rig.home.path("spin.lmxani");
  const std::vector<uint8_t> frame(4 * 4 * 4, 0x80);
  ASSERT_TRUE(test::writeFile(file, toByteArray(test::lmxaniFile(4, 4, {frame, frame}))));
  CPageManager* page = rig.project.GetPage(0);
  auto animation = std::make_unique<CLMXObjectAni>(file, page);
  ASSERT_FALSE(animation->fileName().isEmpty());
  animation->setLogicalRect({300, 150, 600, 450});
  page->AddObject(std::move(animation));
  rig.project.SetPlayPage(page);
  ASSERT_EQ(rig.project.CopyPlayPage(), 1);
  ProjectEnginePage onAir(rig.project.outputCopy());
  ASSERT_EQ(onAir.IsAnimatedStillPage(), 1);

  struct Case {
    int width, height;
    RectI rect;
  };
  const Case cases[] = {
      {1920, 1080, {300, 150, 600, 450}},
      {1280, 720, {200, 100, 400, 300}},  // two thirds of the HD page
  };
  for (const Case& c : cases) {
    std::vector<HoldLayer> layers;
    onAir.CollectAnimationLayers(&layers, c.width, c.height);
    ASSERT_EQ(layers.size(), 1u) << c.height;
    EXPECT_EQ(layers[0].rect, c.rect) << c.height;
    ASSERT_NE(layers[0].player, nullptr) << c.height;
    EXPECT_EQ(layers[0].player->Open(), 1) << c.height;
    EXPECT_EQ(layers[0].player->Info()->frameCount, 2) << c.height;
  }
}

TEST(ProjectEnginePage, AnimationLayersTakeThePlayerOfTheirFilesType) {
  struct Case {
    const char* file;
    bool player;
  };
  const Case cases[] = {
      {"/media/a.lmxani", true},
      {"/media/b.ANI32", true},
      {"/media/c.avi", true},
      {"/media/d.png", false},  // no animation type: the hold leaves the layer out
      {"", false},
  };
  for (const Case& c : cases) {
    stAniInfo info;
    info.file = QString::fromLatin1(c.file);
    info.rect = {-10, 20, 300, 400};
    info.settings = {30, 2, 0, 0, 255};
    const HoldLayer layer = holdLayerFrom(info);
    EXPECT_EQ(layer.player != nullptr, c.player) << c.file;
    if (layer.player) {
      EXPECT_EQ(layer.player->path(), info.file) << c.file;
    }
    EXPECT_EQ(layer.rect, info.rect) << c.file;
    EXPECT_EQ(layer.repeatCount, 2) << c.file;
  }
}

}  // namespace
}  // namespace orvella
