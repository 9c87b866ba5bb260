// The play page's controller without a window: the play keys, the worship page walks as the
// engine is told to carry them out, and what each monitor shows as the engine reports.

#include "worship/play_controller.h"

#include <functional>
#include <set>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "playout/engine_controls.h"
#include "playout/play_engine.h"
#include "tests/worship/worship_item_fixture.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "worship/schedule_lock.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"
#include "worship/worship_playout.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

using Log = std::vector<std::string>;

// Keys as the decoder hands them over (the keys' table is tests/platform/play_keys_test.cpp): the
// keypad's, which a text field also takes, and the function keys', which always play.
constexpr PlayKey kPadEnter{PlayIntent::kTake, true};
constexpr PlayKey kPadPrior{PlayIntent::kPrevious, true};
constexpr PlayKey kPadNext{PlayIntent::kNext, true};
constexpr PlayKey kPadHome{PlayIntent::kFirst, true};
constexpr PlayKey kPadEnd{PlayIntent::kLast, true};
constexpr PlayKey kF8{PlayIntent::kPrevious, false};
constexpr PlayKey kF9{PlayIntent::kNext, false};
constexpr PlayKey kF10{PlayIntent::kTake, false};
constexpr PlayKey kStopKey{PlayIntent::kStop, false};
constexpr PlayKey kFasterKey{PlayIntent::kFaster, false};
constexpr PlayKey kSlowerKey{PlayIntent::kSlower, false};
constexpr PlayKey kMoveToKey{PlayIntent::kMoveTo, false};
constexpr PlayKey kEraseKey{PlayIntent::kErase, false};

std::string call(const char* name, int a) { return std::string(name) + " " + std::to_string(a); }
std::string call(const char* name, int a, int b) { return call(name, a) + " " + std::to_string(b); }

class FakeEngine : public EngineControls {
 public:
  void take() override { log.push_back("take"); }
  void stop() override { log.push_back("stop"); }
  void erase() override { log.push_back("erase"); }
  void SpeedUp() override { log.push_back("faster"); }
  void SlowDown() override { log.push_back("slower"); }
  bool isRunning() const override { return running; }
  void SetWorshipMode(int on) override { log.push_back(call("worship", on)); }
  void SelectItem(int item) override { log.push_back(call("item", item)); }
  void GotoLine(int line) override { log.push_back(call("line", line)); }
  void GotoMarker(int marker) override { log.push_back(call("marker", marker)); }

  Log log;
  bool running = false;
};

// Records what the page would be told, except the monitors: the tests read those from the
// controller. A cursor move cues the page, as the main frame's does in play mode.
class FakeView : public PlayView {
 public:
  int frameMode() const override { return mode; }
  void movePageCursor(int page, int flag) override {
    log.push_back(call("cursor", page, flag));
    if (cueOn) cueOn->CuePage(page);
  }
  void showMessage(int id) override { log.push_back(call("message", id)); }
  void showPicture(bool, const MonitorPicture&) override {}
  void showIcons(bool, const MonitorIcons&) override {}
  void showStart(int oneBased) override { log.push_back(call("start", oneBased)); }
  void showEnd(int oneBased) override { log.push_back(call("end", oneBased)); }
  void EnablePlaylistControls(bool enable) override { log.push_back(call("fields", enable)); }
  void clearMoveTo() override { log.push_back("moveTo cleared"); }
  void focusMoveTo() override { log.push_back("moveTo focused"); }
  void runSearch() override { log.push_back("search"); }
  void runGoto() override { log.push_back("goto"); }
  void showScheduleItem(int item) override { log.push_back(call("row", item)); }
  void showSectionButtons(const SectionButtons&) override {}
  void showSection(int item, int k, int line, bool) override { sections.push_back(call("section", item, k) + " " + std::to_string(line)); }
  void clearSection() override {}
  void clearSectionMark(SectionDisplay) override {}
  void worshipStateHandled(int, int state, int) override { states.push_back(state); }

  int mode = kModePlay;
  Log log;
  Log sections;
  std::vector<int> states;
  PlayController* cueOn = nullptr;
};

class CountingLock : public ScheduleLock {
 public:
  void lockSchedule() const override { ++locks; }
  void unlockSchedule() const override { ++unlocks; }
  mutable int locks = 0;
  mutable int unlocks = 0;
};

std::unique_ptr<WorshipDef> itemWithEffect(int kind, int lines, std::vector<std::pair<int, int>> markers, stPageEffect effect) {
  std::unique_ptr<WorshipDef> it = test::worshipItem(kind, lines, std::move(markers));
  it->effect = effect;
  return it;
}

stPageEffect effect(int in, int out, int outFade = 0) {
  stPageEffect e = kDefaultPageEffect;
  e.inType = in;
  e.outType = out;
  e.outFade = outFade;
  return e;
}

uint32_t worshipMessage(int item, int state) { return (static_cast<uint32_t>(item) << 16) | static_cast<uint32_t>(state); }

struct Rig {
  FakeView view;
  FakeEngine engine;
  CountingLock road;
  WorshipSettings settings;
  ScheduleModel schedule;
  CProjectManager project;
  PlayController controller{view, schedule, settings.play};

  // Pages: 0 wipes in and cuts out, 1 cuts in and leaves nothing to take away ("none" out), 2
  // cuts in and out; the schedule: 0 a Bible passage of 5 lines, 1 a hymn of 8 lines in two
  // sections (0-2, 3-7); two lines a page.
  Rig() {
    setMainFrameMode(kModePlay);
    for (const stPageEffect& e : {effect(5, kCutInTransition), effect(kCutInTransition, kNoTransition),
                                  effect(kCutInTransition, kCutInTransition)}) {
      auto page = std::make_unique<CPageManager>(&project, nullptr);
      page->setEffect(e);
      project.AppendPage(std::move(page));
    }
    SetDefaultStyles(&settings, 1, kLanguageEnglish);
    for (stWorshipStyle& s : settings.play.styles) s.linesPerPage = 2;
    EXPECT_TRUE(schedule.append(itemWithEffect(kWorshipBible, 5, {}, effect(7, 8))));
    EXPECT_TRUE(schedule.append(itemWithEffect(kWorshipHymn, 8, {{0, 3}, {3, 5}}, effect(9, kNoTransition))));
    controller.attach(&engine, &road);
    controller.SetProject(&project);
  }
  ~Rig() { setMainFrameMode(kModeEdit); }

  void selectPage(int page) { project.ExecuteCommand(CommandValue{int32_t{page}}, kCmdSelectPage); }
  // The road's messages for a page of the item going on air: the preview showed it first.
  void putOnAir(int item, int line) {
    controller.OnWorshipState(worshipMessage(item, kPageStart), line);
    controller.OnWorshipState(worshipMessage(item, kPageStart), line);
  }
  void clearLogs() {
    engine.log.clear();
    view.log.clear();
    view.sections.clear();
  }
};

// The engine as the controller drives it, over the real worship road: a take runs one step of
// the road, and what the road posted reaches the controller when `deliver` runs, as the page's
// event loop hands it on later. The items carry no characters, so the pages draw nothing.
class RoadEngine : public EngineControls, public WorshipEngineSide {
 public:
  RoadEngine(const Schedule& schedule, const stWorshipSettings& settings) {
    painter_.begin(&b_);
    road.setPlayData({&schedule, &settings, preview_.data(), program_.data(), QSize(kSide, kSide)});
  }
  ~RoadEngine() { painter_.end(); }

  void take() override { road.PlayWorship(); }
  void stop() override { road.ResetState(); }
  void erase() override { road.ResetState(); }
  void SpeedUp() override {}
  void SlowDown() override {}
  bool isRunning() const override { return false; }
  void SetWorshipMode(int) override {}
  void SelectItem(int item) override { road.SelectItem(item); }
  void GotoLine(int line) override { road.GotoLine(line); }
  void GotoMarker(int marker) override { road.GotoMarker(marker); }

  bool runFlag() const override { return true; }
  bool quitFlag() const override { return false; }
  QSize outputSize() const override { return {kSide, kSide}; }
  uint32_t* bufferA() override { return a_.data(); }
  uint32_t* bufferB() override { return reinterpret_cast<uint32_t*>(b_.bits()); }
  QPainter* surfaceB() override { return &painter_; }
  void pixelAspect(float* sx, float* sy) const override { *sx = *sy = 1.0f; }
  void runEffect(const stPageEffect&, int) override {}
  void setMainFrameMode(int) override {}
  void postWorshipState(uint32_t wParam, int32_t lParam) override { posted_.emplace_back(wParam, lParam); }

  void deliver(PlayController& controller) {
    for (auto [wParam, lParam] : std::exchange(posted_, {})) controller.OnWorshipState(wParam, lParam);
  }

  WorshipPlayout road{this};

 private:
  static constexpr int kSide = 16;
  std::vector<uint32_t> a_ = std::vector<uint32_t>(kSide * kSide);
  std::vector<uint32_t> preview_ = std::vector<uint32_t>(kSide * kSide);
  std::vector<uint32_t> program_ = std::vector<uint32_t>(kSide * kSide);
  QImage b_{kSide, kSide, QImage::Format_ARGB32_Premultiplied};
  QPainter painter_;
  std::vector<std::pair<uint32_t, int32_t>> posted_;
};

TEST(PlayController, TheIntentTable) {
  using Focus = PlayController::KeyFocus;
  struct Case {
    const char* name;
    PlayKey key;
    Focus focus = Focus::kNone;
    int frameMode = kModePlay;
    bool worship = false;
    int current = 1;  // the project's current page
    bool handled = true;
    Log engine;
    Log view;
  };
  const Case cases[] = {
      {"Enter takes and empties MoveTo", kPadEnter, Focus::kNone, kModePlay, false, 1, true, {"take"}, {"moveTo cleared"}},
      {"F10 takes from the search box and leaves MoveTo", kF10, Focus::kSearchBox, kModePlay, false, 1, true, {"take"}, {}},
      {"Enter in worship mode takes too", kPadEnter, Focus::kNone, kModePlay, true, 1, true, {"take"}, {"moveTo cleared"}},
      {"Enter in the search box searches", kPadEnter, Focus::kSearchBox, kModePlay, false, 1, true, {}, {"search"}},
      {"Enter in the goto box goes to", kPadEnter, Focus::kGotoBox, kModePlay, false, 1, true, {}, {"goto"}},
      {"Enter in a text stays there", kPadEnter, Focus::kText, kModePlay, false, 1, false, {}, {}},
      {"Page Down in the search box stays there", kPadNext, Focus::kSearchBox, kModePlay, false, 1, false, {}, {}},
      {"Home in a text stays there", kPadHome, Focus::kText, kModePlay, false, 1, false, {}, {}},
      {"Stop reaches the engine from a text", kStopKey, Focus::kText, kModePlay, false, 1, true, {"stop"}, {}},
      {"F8 moves from a text", kF8, Focus::kText, kModePlay, false, 1, true, {}, {"cursor 0 0", "start 1"}},
      {"Page Down: the next page and the start", kPadNext, Focus::kNone, kModePlay, false, 1, true, {}, {"cursor 2 0", "start 3"}},
      {"F9 moves from the goto box", kF9, Focus::kGotoBox, kModePlay, false, 1, true, {}, {"cursor 2 0", "start 3"}},
      {"Page Down on the last page", kPadNext, Focus::kNone, kModePlay, false, 2, true, {}, {}},
      {"Page Up: the page before", kPadPrior, Focus::kNone, kModePlay, false, 1, true, {}, {"cursor 0 0", "start 1"}},
      {"Page Up on the first page", kPadPrior, Focus::kNone, kModePlay, false, 0, true, {}, {}},
      {"Page Down while output runs", kPadNext, Focus::kNone, kModeOutput, false, 1, true, {}, {}},
      {"Home: the first page", kPadHome, Focus::kNone, kModePlay, false, 1, true, {}, {"cursor 0 1", "start 1"}},
      {"End: the last page", kPadEnd, Focus::kNone, kModePlay, false, 1, true, {}, {"cursor 2 1", "start 3"}},
      {"End on the last page", kPadEnd, Focus::kNone, kModePlay, false, 2, true, {}, {}},
      {"Home in worship mode", kPadHome, Focus::kNone, kModePlay, true, 1, true, {}, {}},
      {"Home while output runs", kPadHome, Focus::kNone, kModeOutput, false, 1, true, {}, {}},
      {"+ while output runs", kFasterKey, Focus::kNone, kModeOutput, false, 1, true, {"faster"}, {}},
      {"- while output runs", kSlowerKey, Focus::kNone, kModeOutput, false, 1, true, {"slower"}, {}},
      {"+ in play mode", kFasterKey, Focus::kNone, kModePlay, false, 1, true, {}, {}},
      {"+ in worship mode", kFasterKey, Focus::kNone, kModeOutput, true, 1, true, {}, {}},
      {"/ takes the focus to MoveTo", kMoveToKey, Focus::kNone, kModePlay, false, 1, true, {}, {"moveTo focused"}},
      {"F12 erases", kEraseKey, Focus::kNone, kModePlay, false, 1, true, {"erase"}, {}},
      {"F12 while output runs", kEraseKey, Focus::kNone, kModeOutput, false, 1, true, {}, {}},
      {"a key that asks for nothing", PlayKey{}, Focus::kNone, kModePlay, false, 1, true, {}, {}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.selectPage(c.current);
    if (c.worship) rig.controller.PlayScheduleItem(0);
    // PROGRAM shows a page, so that an erase can be seen to clear it.
    rig.controller.OnPlayState(kPageStart, 0);
    rig.view.mode = c.frameMode;
    rig.clearLogs();
    EXPECT_EQ(rig.controller.HandleKey(c.key, c.focus), c.handled) << c.name;
    EXPECT_EQ(rig.engine.log, c.engine) << c.name;
    EXPECT_EQ(rig.view.log, c.view) << c.name;
    const bool erased = c.engine == Log{"erase"};
    EXPECT_EQ(rig.controller.monitor(true).picture.kind == MonitorPicture::kEmpty, erased) << c.name;
  }
}

// The buttons ask for their intents whatever has the focus; Run empties MoveTo as Enter does.
TEST(PlayController, TheButtonsPlayTheirIntents) {
  const struct {
    PlayIntent intent;
    int frameMode;
    Log engine;
    Log view;
  } cases[] = {
      {PlayIntent::kTake, kModePlay, {"take"}, {"moveTo cleared"}},
      {PlayIntent::kStop, kModePlay, {"stop"}, {}},
      {PlayIntent::kErase, kModePlay, {"erase"}, {}},
      {PlayIntent::kFaster, kModeOutput, {"faster"}, {}},
      {PlayIntent::kSlower, kModeOutput, {"slower"}, {}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.selectPage(1);
    rig.view.mode = c.frameMode;
    rig.clearLogs();
    rig.controller.Perform(c.intent);
    EXPECT_EQ(rig.engine.log, c.engine) << static_cast<int>(c.intent);
    EXPECT_EQ(rig.view.log, c.view) << static_cast<int>(c.intent);
  }
}

TEST(PlayController, TheFormatLockSwallowsEveryKeyAndEveryCue) {
  Rig rig;
  rig.controller.setFormatLock(true);
  rig.controller.PlayScheduleItem(0);  // worship mode: the walks would move otherwise
  rig.clearLogs();
  for (PlayKey key : {kPadEnter, kStopKey, kEraseKey, kPadNext, kPadHome, kMoveToKey}) {
    EXPECT_TRUE(rig.controller.HandleKey(key, PlayController::KeyFocus::kSearchBox)) << static_cast<int>(key.intent);
  }
  for (PlayIntent intent : {PlayIntent::kTake, PlayIntent::kStop, PlayIntent::kErase}) rig.controller.Perform(intent);
  rig.controller.CuePage(2);
  EXPECT_EQ(rig.engine.log, (Log{"worship 0"})) << "the cue only leaves worship mode";
  EXPECT_EQ(rig.view.log, Log{});
  EXPECT_EQ(rig.controller.monitor(false).picture.kind, MonitorPicture::kEmpty);
}

// Enter on a loop whose end lies before its start plays the start page alone; while the engine
// runs, the range stays as it is.
TEST(PlayController, EnterMendsAnEndBeforeTheStartOfAStoppedLoop) {
  for (bool running : {false, true}) {
    Rig rig;
    rig.controller.modeClicked(kPlayModeLoop);
    rig.controller.startEdited(3);
    rig.controller.endEdited(2);
    rig.engine.running = running;
    rig.clearLogs();
    rig.controller.HandleKey(kF10);
    EXPECT_EQ(rig.controller.playList().endIndex(), running ? 1 : 2) << running;
    EXPECT_EQ(rig.view.log, running ? Log{} : Log{"end 3"}) << running;
    EXPECT_EQ(rig.engine.log, (Log{"take"})) << running;
  }
}

// The fields write the play list the engine reads; a start past the end takes the end with it.
TEST(PlayController, TheFieldsSetThePlayListTheEngineReads) {
  Rig rig;
  ProjectPlayList& list = rig.controller.playList();
  EXPECT_EQ(list.pageCount(), 3);
  EXPECT_EQ(list.endIndex(), 3) << "the range reaches past the last page";
  EXPECT_EQ(list.repeatCount(), 0);
  rig.controller.endEdited(2);
  rig.controller.startEdited(3);
  EXPECT_EQ(list.startIndex(), 2);
  EXPECT_EQ(list.endIndex(), 2);
  EXPECT_EQ(rig.view.log, (Log{"cursor 2 0", "end 3"}));
  rig.controller.repeatEdited(7);
  rig.controller.ignoreDiscardedClicked(true);
  rig.controller.modeClicked(kPlayModeLoop);
  EXPECT_EQ(list.repeatCount(), 7);
  EXPECT_EQ(list.ignoreDiscarded(), 1);
  EXPECT_EQ(list.mode(), kPlayModeLoop);
  rig.controller.CuePage(1);
  EXPECT_EQ(list.stepIndex(), 0) << "in the loop a cue writes the start field, not the step";
  EXPECT_EQ(rig.view.log.back(), "start 2");
  rig.controller.modeClicked(0);
  rig.controller.CuePage(1);
  EXPECT_EQ(list.stepIndex(), 1);
}

// Page Up and Page Down in worship mode: the engine stops, then is sent to the line the walk
// chose and takes it; another item's row and text are shown.
TEST(PlayController, TheWorshipWalksStopAndPlayTheChosenLine) {
  struct Case {
    const char* name;
    int item, line;  // on air
    PlayKey key;
    Log engine;
    Log view;
  };
  const Case cases[] = {
      {"Page Down inside a passage", 0, 2, kPadNext, {"stop", "worship 1", "item 0", "line 4", "take"}, {}},
      {"Page Down off a passage plays the next item from its start", 0, 4, kPadNext,
       {"stop", "worship 1", "item 1", "line 0", "take"}, {"row 1"}},
      {"Page Down stops at the next section", 1, 2, kPadNext, {"stop", "worship 1", "item 1", "line 3", "take"}, {}},
      {"Page Down on the last page of the last item", 1, 6, kPadNext, {}, {}},
      {"Page Up from a section's start: the last page of the one before", 1, 3, kPadPrior,
       {"stop", "worship 1", "item 1", "line 2", "take"}, {}},
      {"Page Up from an item's start: the last page of the item before", 1, 0, kPadPrior,
       {"stop", "worship 1", "item 0", "line 4", "take"}, {"row 0"}},
      {"Page Up on the first page of the first item", 0, 0, kPadPrior, {}, {}},
      {"F9 walks like Page Down", 0, 0, kF9, {"stop", "worship 1", "item 0", "line 2", "take"}, {}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.controller.PlayScheduleItem(c.item);
    rig.putOnAir(c.item, c.line);
    rig.clearLogs();
    rig.controller.HandleKey(c.key);
    EXPECT_EQ(rig.engine.log, c.engine) << c.name;
    EXPECT_EQ(rig.view.log, c.view) << c.name;
  }
}

// The section displays follow the line a walk or a message puts on air: hymns show the section
// it lies in, other items none.
TEST(PlayController, TheSectionDisplaysFollowTheLineOnAir) {
  Rig rig;
  rig.controller.PlayScheduleItem(1);
  EXPECT_EQ(rig.controller.sectionButtons(), (SectionButtons{2, 0}));
  EXPECT_EQ(rig.view.sections, (Log{"section 1 0 0"}));
  rig.putOnAir(1, 4);
  EXPECT_EQ(rig.controller.sectionButtons(), (SectionButtons{2, 1}));
  EXPECT_EQ(rig.view.sections.back(), "section 1 1 1") << "line 4 is the second line of section 2";

  rig.clearLogs();
  rig.controller.JumpToSection(0);
  EXPECT_EQ(rig.engine.log, (Log{"stop", "marker 0", "take"}));
  EXPECT_EQ(rig.controller.sectionButtons().checked, 0);

  rig.clearLogs();
  rig.controller.RestartPlay(SectionDisplay::kLineStrip, 1);  // line 2 of section 2
  EXPECT_EQ(rig.engine.log, (Log{"stop", "line 1", "take"})) << "section 1 starts at line 0";
  EXPECT_TRUE(rig.controller.stripActive());
  rig.clearLogs();
  rig.controller.RestartPlay(SectionDisplay::kPageList, (1 << 24) | (2 << 16) | 5);
  EXPECT_EQ(rig.engine.log, (Log{"stop", "line 5", "take"})) << "the list names the line itself";
  EXPECT_FALSE(rig.controller.stripActive());

  // A passage has no sections; the end of the run disables every button.
  rig.controller.PlayScheduleItem(0);
  EXPECT_EQ(rig.controller.sectionButtons().enabled, 0);
  rig.controller.OnWorshipState(worshipMessage(0, kPageEnd), 0);
  EXPECT_EQ(rig.controller.sectionButtons(), SectionButtons{});
  EXPECT_EQ(rig.controller.currentItem(), -1);
}

// A section button and the walks over the engine itself: the marks follow the page the engine
// cued and then took to air, and each F9 or F8 steps a page on from the page cued last, not from
// the one on air. The hymn: sections of lines 0-2 and 3-7, two lines a page, a cut out.
TEST(PlayController, TheSectionButtonsAndTheWalksFollowThePageTheEngineCued) {
  Rig rig;
  ASSERT_TRUE(rig.schedule.append(itemWithEffect(kWorshipHymn, 8, {{0, 3}, {3, 5}}, effect(9, kCutInTransition))));
  RoadEngine engine(rig.schedule.items(), rig.settings.play);
  rig.controller.attach(&engine, &rig.road);
  auto press = [&](auto action) {
    rig.view.sections.clear();
    action();
    engine.deliver(rig.controller);
  };
  press([&] { rig.controller.PlayScheduleItem(2); });
  press([&] { rig.controller.HandleKey(kPadEnter); });
  ASSERT_EQ(rig.controller.onAirLine(), 0);

  struct Step {
    const char* name;
    std::function<void()> action;
    int cued;     // the line the engine's current page starts at
    int onAir;
    int checked;  // the section button pressed
    std::string marked;  // the last section display drawn: item, section, line in it
  };
  const Step steps[] = {
      {"section button 2", [&] { rig.controller.JumpToSection(1); }, 3, 0, 1, "section 2 1 0"},
      {"take", [&] { rig.controller.HandleKey(kPadEnter); }, 3, 3, 1, "section 2 1 0"},
      {"F9", [&] { rig.controller.HandleKey(kF9); }, 5, 3, 1, "section 2 1 2"},
      {"F9 again", [&] { rig.controller.HandleKey(kF9); }, 7, 3, 1, "section 2 1 4"},
      {"F8", [&] { rig.controller.HandleKey(kF8); }, 5, 3, 1, "section 2 1 2"},
  };
  for (const Step& s : steps) {
    press(s.action);
    EXPECT_EQ(engine.road.currentItem(), 2) << s.name;
    EXPECT_EQ(engine.road.firstLineOfCurrentPage(), s.cued) << s.name;
    EXPECT_EQ(rig.controller.cuedLine(), s.cued) << s.name;
    EXPECT_EQ(rig.controller.onAirLine(), s.onAir) << s.name;
    EXPECT_EQ(rig.controller.sectionButtons().checked, s.checked) << s.name;
    ASSERT_FALSE(rig.view.sections.empty()) << s.name;
    EXPECT_EQ(rig.view.sections.back(), s.marked) << s.name;
  }
  // The cued page goes on air with its marks; the next F9 leaves the section for the next item.
  press([&] { rig.controller.HandleKey(kPadEnter); });
  EXPECT_EQ(rig.controller.onAirLine(), 5);
  EXPECT_EQ(rig.view.sections.back(), "section 2 1 2");
  press([&] { rig.controller.HandleKey(kF9); });
  press([&] { rig.controller.HandleKey(kF9); });
  EXPECT_EQ(engine.road.currentItem(), 2) << "the last item: nowhere further to go";
  EXPECT_EQ(engine.road.firstLineOfCurrentPage(), 7);
}

// Erase clears PROGRAM as the end of a play-out does: its three icons go too, also after a Stop
// left the out icon lit, for a page and for a worship item.
TEST(PlayController, StopThenEraseHidesTheProgramIcons) {
  for (bool worship : {false, true}) {
    Rig rig;
    if (worship) {
      rig.controller.PlayScheduleItem(0);
      rig.putOnAir(0, 0);
      rig.controller.OnWorshipState(worshipMessage(0, kPagePlayOut), 0);
    } else {
      rig.controller.OnPlayState(kPageStart, 0);
      rig.controller.OnPlayState(kPagePlayOut, 0);
    }
    ASSERT_TRUE(rig.controller.monitor(true).icons[kIconOut].lit) << worship;
    rig.controller.HandleKey(kStopKey);
    rig.controller.HandleKey(kEraseKey);
    EXPECT_EQ(rig.controller.monitor(true).picture.kind, MonitorPicture::kEmpty) << worship;
    for (const MonitorIcon& i : rig.controller.monitor(true).icons) EXPECT_FALSE(i.shown) << worship;
  }
}

TEST(PlayController, ARowPlayedWhileTheLoopHasOutputRunningAsksToStopFirst) {
  Rig rig;
  rig.controller.modeClicked(kPlayModeLoop);
  rig.view.mode = kModeOutput;
  rig.clearLogs();
  rig.controller.scheduleActivated(0);
  EXPECT_EQ(rig.view.log, (Log{call("message", kMsgStopAutomaticPlayout)}));
  EXPECT_EQ(rig.engine.log, Log{});
  rig.view.mode = kModePlay;
  rig.controller.scheduleActivated(1);
  EXPECT_EQ(rig.engine.log, (Log{"stop", "worship 1", "item 1", "line 0", "take"}));
}

// What the monitors show through one page's play: PROGRAM the page with its icons lit in turn,
// PREVIEW the page after it.
TEST(PlayController, ThePlayStatesDriveTheMonitors) {
  const MonitorIcon hidden{};
  auto icon = [](int image, bool lit = false) { return MonitorIcon{true, image, lit}; };
  struct Step {
    int state, page;
    MonitorPicture program, preview;
    MonitorIcons programIcons;
  };
  const MonitorPicture page0{MonitorPicture::kPage, 0}, page1{MonitorPicture::kPage, 1}, none{};
  const MonitorIcon in0 = icon(5), out0 = icon(kCutInTransition);
  const Step steps[] = {
      {kPageIdle, 0, none, page0, {hidden, hidden, hidden}},
      {kPageStart, 0, page0, page1, {in0, hidden, out0}},
      {kPagePlayIn, 0, page0, page1, {icon(5, true), hidden, out0}},
      {kPageHold, 0, page0, page1, {in0, hidden, out0}},
      {kPageBlinkHold, 0, page0, page1, {in0, icon(0, true), out0}},
      {kPagePlayOut, 0, page0, page1, {in0, icon(0, true), icon(kCutInTransition, true)}},
      {kPageDone, 0, none, page1, {}},
      {99, 0, none, page1, {}},
  };
  Rig rig;
  for (const Step& s : steps) {
    rig.controller.OnPlayState(s.state, s.page);
    const std::string at = "state " + std::to_string(s.state);
    EXPECT_EQ(rig.controller.monitor(true).picture, s.program) << at;
    EXPECT_EQ(rig.controller.monitor(false).picture, s.preview) << at;
    // A hidden icon's image does not matter: only that it is hidden.
    for (size_t i = 0; i < 3; ++i) {
      const MonitorIcon& got = rig.controller.monitor(true).icons[i];
      EXPECT_EQ(got.shown ? got : hidden, s.programIcons[i]) << at << " icon " << i;
    }
  }
}

TEST(PlayController, APageLeavesProgramOnlyWhenItsOutEffectTakesItAway) {
  struct Case { const char* name; int page; bool stays; };
  const Case cases[] = {{"a cut out clears", 2, false}, {"no out-effect keeps it", 1, true}};
  for (const Case& c : cases) {
    Rig rig;
    rig.controller.OnPlayState(kPageStart, c.page);
    rig.controller.OnPlayState(kPageDone, c.page);
    EXPECT_EQ(rig.controller.monitor(true).picture.kind == MonitorPicture::kPage, c.stays) << c.name;
    for (const MonitorIcon& i : rig.controller.monitor(true).icons) EXPECT_FALSE(i.shown) << c.name;
  }
  // The last page of the manual step leaves nothing to preview; the loop goes round.
  Rig rig;
  rig.controller.OnPlayState(kPageStart, 2);
  EXPECT_EQ(rig.controller.monitor(false).picture.kind, MonitorPicture::kEmpty);
  for (const MonitorIcon& i : rig.controller.monitor(false).icons) EXPECT_FALSE(i.shown);
  rig.controller.modeClicked(kPlayModeLoop);
  rig.controller.OnPlayState(kPageStart, 2);
  EXPECT_EQ(rig.controller.monitor(false).picture, (MonitorPicture{MonitorPicture::kPage, 0}));
}

// The page pane follows the engine to the page on air; the cue that move makes is no operator's
// and must not stop the engine or take the step back.
TEST(PlayController, FollowingTheEngineCuesNothing) {
  Rig rig;
  rig.view.cueOn = &rig.controller;
  rig.controller.playList().setStepIndex(2);
  rig.controller.OnPlayState(kPageStart, 1);
  EXPECT_EQ(rig.view.log, (Log{"cursor 1 0"}));
  EXPECT_EQ(rig.engine.log, Log{});
  EXPECT_EQ(rig.controller.playList().stepIndex(), 2);
  // The loop's idle state at its end brings the fields back and the pane to the start.
  rig.controller.modeClicked(kPlayModeLoop);
  rig.clearLogs();
  rig.controller.OnPlayState(kPageIdle, 0);
  EXPECT_EQ(rig.view.log, (Log{"fields 1", "cursor 0 0"}));
  EXPECT_EQ(rig.engine.log, Log{});
}

TEST(PlayController, TheWorshipStatesDriveTheMonitors) {
  Rig rig;
  rig.controller.PlayScheduleItem(0);
  rig.controller.OnWorshipState(worshipMessage(0, kPageIdle), 0);
  EXPECT_EQ(rig.controller.monitor(false).picture.kind, MonitorPicture::kWorship);
  EXPECT_EQ(rig.controller.monitor(false).icons[kIconIn], (MonitorIcon{true, 7, false}));
  rig.clearLogs();
  rig.controller.OnWorshipState(worshipMessage(0, kPageStart), 2);
  EXPECT_EQ(rig.controller.onAirItem(), 0);
  EXPECT_EQ(rig.controller.onAirLine(), 0);
  EXPECT_EQ(rig.controller.monitor(true).picture.kind, MonitorPicture::kWorship);
  EXPECT_EQ(rig.controller.monitor(true).icons[kIconOut], (MonitorIcon{true, 8, false}));
  EXPECT_EQ(rig.view.log, (Log{"row 0"}));
  rig.controller.OnWorshipState(worshipMessage(0, kPagePlayIn), 2);
  EXPECT_TRUE(rig.controller.monitor(true).icons[kIconIn].lit);
  rig.controller.OnWorshipState(worshipMessage(0, kPagePlayOut), 2);
  EXPECT_TRUE(rig.controller.monitor(true).icons[kIconOut].lit);
  rig.controller.OnWorshipState(worshipMessage(0, kPageDone), 2);
  EXPECT_EQ(rig.controller.monitor(true).picture.kind, MonitorPicture::kEmpty) << "its out-effect takes it away";
  EXPECT_FALSE(rig.controller.monitor(true).icons[kIconOut].lit);

  // An item past the schedule is no one's: its messages change nothing and are not reported,
  // apart from the start and the end of the run.
  rig.view.states.clear();
  for (int state : {kPageIdle, kPagePlayIn, kPageHold, kPagePlayOut, kPageDone}) {
    rig.controller.OnWorshipState(worshipMessage(5, state), 0);
  }
  EXPECT_EQ(rig.view.states, std::vector<int>{});
  rig.controller.OnWorshipState(worshipMessage(1, 0x0101), 0);
  EXPECT_EQ(rig.view.states, (std::vector<int>{0x0101})) << "the state is the whole low word";
  EXPECT_EQ(rig.controller.onAirLine(), 0) << "0x101 is no start";
}

// The schedule lock is let go on the road that took it, also when the engine changed meanwhile.
TEST(PlayController, TheScheduleLockIsReleasedOnTheRoadThatTookIt) {
  Rig rig;
  CountingLock other;
  rig.controller.lockSchedule();
  rig.controller.attach(&rig.engine, &other);
  rig.controller.unlockSchedule();
  EXPECT_EQ(rig.road.locks, 1);
  EXPECT_EQ(rig.road.unlocks, 1);
  EXPECT_EQ(other.unlocks, 0);
  rig.controller.attach(nullptr, nullptr);
  rig.controller.lockSchedule();
  rig.controller.unlockSchedule();
  rig.controller.stopEngine();  // nothing to stop: no crash
  EXPECT_EQ(rig.road.locks, 1);
}

}  // namespace
}  // namespace orvella
