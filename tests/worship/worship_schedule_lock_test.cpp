// The worship road steps through the schedule on the engine's worker thread while this thread,
// as the play page does, edits, relays out, adds and removes items through the schedule model.
// The model holds the road's schedule lock around each change; under ThreadSanitizer nothing
// the two threads share may be touched without it.

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "platform/virtual_keys.h"
#include "playout/engine_host.h"
#include "playout/play_engine.h"
#include "tests/support/test_fonts.h"
#include "worship/engine_worship_road.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

using namespace std::chrono_literals;

class CountingPage : public EngineMainFrame {
 public:
  void postMessage(int message, intptr_t, intptr_t) override {
    if (message == int(WM_WORSHIP_STATE)) posted.fetch_add(1);
  }
  void setMode(int) override {}
  std::atomic<int> posted{0};
};

// The play page's side of the schedule: one line per word, Stop before rows go, the road's lock.
class PageHooks : public ScheduleHooks {
 public:
  PageHooks(EngineWorshipAdapter& road, const stFontDesc& font) : road_(road), font_(font) {}

  void layoutItem(WorshipDef& item) override {
    for (const QString& word : item.content.split(u' ', Qt::SkipEmptyParts)) {
      const int first = int(item.characters.size());
      for (QChar c : word + u'\r') {
        stCharAttr ch;
        ch.code = c.unicode();
        ch.font.desc = font_;
        ch.color = 0xFFFFFFFF;
        item.characters.push_back(ch);
      }
      item.lineTable.push_back({first, int(item.characters.size()) - 1});
    }
    item.lineCount = int32_t(item.lineTable.size());
  }
  void stopEngine() override {
    if (engine) engine->stop();
  }
  void lockSchedule() override { road_.lockSchedule(); }
  void unlockSchedule() override { road_.unlockSchedule(); }

  CPlayEngine* engine = nullptr;

 private:
  EngineWorshipAdapter& road_;
  stFontDesc font_;
};

std::unique_ptr<WorshipDef> makeItem(int32_t kind, const char* text) {
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 0, 0, kind);
  item->title = QStringLiteral("Genesis");
  item->content = QString::fromLatin1(text);
  item->effect.outType = 3;
  return item;
}

TEST(WorshipScheduleLock, TheRoadStepsWhileThePageEditsTheSchedule) {
  test::pinTestFonts();
  WorshipSettings settings;
  SetDefaultStyles(&settings, 1, kLanguageEnglish);
  for (stWorshipStyle& style : settings.play.styles) {
    style.linesPerPage = 2;
    style.referenceMode = 1;  // the reference line reads the item's title and first character
  }
  stFontDesc font = settings.fonts[0];
  setFaceName(font, test::kTestSans);
  font.pointSize = 12;

  auto road = std::make_shared<EngineWorshipAdapter>();
  PageHooks hooks(*road, font);
  ScheduleModel schedule(&hooks);
  // Hymns start again at their first page, so the road never runs out of pages.
  ASSERT_TRUE(schedule.append(makeItem(kWorshipHymn, "In the beginning God created the heaven")));
  ASSERT_TRUE(schedule.append(makeItem(kWorshipBible, "And the earth was without form")));
  ASSERT_TRUE(schedule.append(makeItem(kWorshipHymn, "And God said Let there be light")));

  std::vector<uint32_t> preview(8 * 4), program(8 * 4);
  const WorshipPlayData data{&schedule.items(), &settings.play, preview.data(), program.data(), {8, 4}};
  road->setPlayData(data);
  CountingPage page;
  PlayEngineSetup setup;
  setup.width = 64;
  setup.height = 36;
  setup.thumbnailWidth = 8;
  setup.thumbnailHeight = 4;
  setup.mainFrame = &page;
  setup.worship = road;
  CPlayEngine engine(setup);
  hooks.engine = &engine;
  engine.SetNotifyWindow(&page);
  engine.SetWorshipMode(1);
  engine.SelectItem(0);

  const std::vector<int> all = {0, 1, 2};
  for (int round = 0; round < 240; ++round) {
    engine.take();
    const int row = round % int(schedule.size());
    const std::vector<int> one = {row};
    switch (round % 7) {
      case 0: schedule.applyEffectCommand(one, 8201, round % 2 ? 2 : 3); break;
      case 1: schedule.setBackground(one, QStringLiteral("/nonexistent/background.png")); break;
      case 2: schedule.removeBackground(all); break;
      case 3: schedule.relayoutAll(); break;
      case 4: schedule.append(makeItem(kWorshipBible, "Let the waters be gathered together")); break;
      case 5:
        // Removing rows stops the run; the page then starts another item, as a double click does.
        if (schedule.size() > 3) {
          const std::vector<int> last = {int(schedule.size()) - 1};
          schedule.remove(last);
          engine.SelectItem(row % 3);
        }
        break;
      case 6: road->setPlayData(data); break;  // a new engine attached: the same schedule again
    }
  }
  ASSERT_TRUE(engine.waitUntilIdle(10s));
  EXPECT_GT(page.posted.load(), 0) << "the road stepped meanwhile";
  hooks.engine = nullptr;
}

}  // namespace
}  // namespace orvella
