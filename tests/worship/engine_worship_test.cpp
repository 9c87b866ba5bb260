// The worship road inside the real play engine: Enter wakes the worker, which runs one step of
// the road and posts its states to the play page.

#include "worship/engine_worship_road.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "platform/virtual_keys.h"
#include "playout/engine_host.h"
#include "playout/play_engine.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_def.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

using Posted = std::tuple<int, int, int>;  // item, state, lParam

// Stands in for the play page. The engine's worker posts into it while the test thread waits in
// take(), so the mutex guards the list on both sides.
class PlayPage : public EngineMainFrame {
 public:
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override {
    if (message != int(WM_WORSHIP_STATE)) return;
    std::lock_guard lock(mutex_);
    // The item sits above the low 16 bits and the state within them: 0x10003 would be item 1,
    // state 3.
    posted_.emplace_back(int(wParam >> 16), int(wParam & 0xFFFF), int(lParam));
    changed_.notify_all();
  }
  void setMode(int) override {}
  // The messages once `n` have come (or what came within the time).
  std::vector<Posted> take(size_t n) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so messages that came early are not missed. The time
    // limit turns a silent worker into a failed comparison rather than a hang.
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return posted_.size() >= n; });
    // Hands over everything received, even beyond n, and leaves the list empty for the next step.
    return std::exchange(posted_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Posted> posted_;
};

TEST(EngineWorship, EnterStepsTheRoadOnTheWorkerThread) {
  test::pinTestFonts();
  WorshipSettings settings;
  SetDefaultStyles(&settings, 1, kLanguageEnglish);
  // Two lines per page split the four lines built below into two pages.
  for (stWorshipStyle& style : settings.play.styles) {
    style.linesPerPage = 2;
    style.referenceMode = 0;
  }
  Schedule schedule;
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 0, 0, kWorshipBible);
  item->effect.outType = 3;
  // Builds the lines "A" to "D", each a letter and a carriage return.
  for (int l = 0; l < 4; ++l) {
    const int first = int(item->characters.size());
    for (char16_t code : {char16_t(u'A' + l), char16_t(u'\r')}) {
      stCharAttr ch;
      ch.code = code;
      ch.font.desc = settings.fonts[0];
      setFaceName(ch.font.desc, test::kTestSans);
      ch.font.desc.pointSize = 12;
      ch.color = 0xFFFFFFFF;
      item->characters.push_back(ch);
    }
    // Both ends are inclusive character positions: {0, 1} for the first line, {6, 7} for the
    // fourth.
    item->lineTable.push_back({first, int(item->characters.size()) - 1});
  }
  item->lineCount = 4;
  schedule.push_back(std::move(item));

  // The road gets raw pointers to these buffers, the schedule and the settings. They are declared
  // before the engine and so outlive it.
  std::vector<uint32_t> preview(8 * 4), program(8 * 4);
  auto road = std::make_shared<EngineWorshipAdapter>();
  road->setPlayData({&schedule, &settings.play, preview.data(), program.data(), {8, 4}});
  PlayPage page;
  PlayEngineSetup setup;
  setup.width = 64;
  setup.height = 36;
  setup.thumbnailWidth = 8;
  setup.thumbnailHeight = 4;
  setup.mainFrame = &page;
  setup.worship = road;
  CPlayEngine engine(setup);
  engine.SetNotifyWindow(&page);
  engine.SetWorshipMode(1);
  engine.SelectItem(0);

  engine.take();
  // Waiting for this message before the next Enter keeps the two steps apart.
  EXPECT_EQ(page.take(1), (std::vector<Posted>{{0, 0, 0}}));
  engine.take();
  // The second step posts three states in this exact order, all for item 0.
  EXPECT_EQ(page.take(3), (std::vector<Posted>{{0, 1, 2}, {0, 2, 0}, {0, 3, 0}}));
  EXPECT_EQ(road->worshipState(), kWorshipOnAir);
  engine.stop();  // Stop: the road starts again from nothing prepared
  EXPECT_EQ(road->worshipState(), kWorshipNothingPrepared);
}

}  // namespace
}  // namespace orvella
