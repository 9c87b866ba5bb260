// The play intents in edit mode (the keys' table is tests/platform/play_keys_test.cpp): what
// reaches the engine, the project's play page and the editor.

#include "app/edit_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/project/project_fakes.h"

namespace orvella {
namespace {

using Log = std::vector<std::string>;

// Writes the name of each acting call to its log in the order the calls come, so a case can
// compare the whole sequence at once. The queries state() and holding() leave no entry.
class FakeEngine : public EditPlayEngine {
 public:
  const PlayEngineState& state() const override { return flags; }
  bool holding() const override { return hold; }
  // The entry carries the copy's tag, so "cue 0" tells which page was copied and not merely that
  // something was cued. It is written before the answer, so a refused cue (cues false) still
  // shows, with no "take" after it.
  bool cue(std::shared_ptr<CPageManager> copy) override {
    log.push_back("cue " + std::to_string(test::ProjectRig::tag(*copy)));
    return cues;
  }
  void take() override { log.push_back("take"); }
  void stop() override { log.push_back("stop"); }
  void erase() override { log.push_back("erase"); }
  void faster() override { log.push_back("faster"); }
  void slower() override { log.push_back("slower"); }

  // The test:: is needed: inside this class the bare name means the class itself, while this one
  // comes from the project fakes.
  test::FakeEngine flags;
  bool hold = false;
  bool cues = true;
  Log log;
};

// Stands in for the frame around the play intents: the rig's project, a fake engine and a log of
// what reaches the editor or the play frame. Clearing playable or hasEngine makes the matching
// getter answer null.
class FakePlayMode : public EditPlayFrame {
 public:
  explicit FakePlayMode(test::ProjectRig& rig) : rig_(rig) {}
  CProjectManager* playableProject() override { return playable ? &rig_.project : nullptr; }
  bool arePlayPanesOpen() const override { return rig_.project.playPageApart(); }
  EditPlayEngine* editEngine() override { return hasEngine ? &engine : nullptr; }
  // The intent's number is the index, so the names must keep the order of PlayIntent. A value
  // below that of next would log a bare "editor " and fail its case.
  void navigateEditor(PlayIntent intent) override {
    static const char* const kNames[] = {"", "", "", "", "next", "previous", "first", "last"};
    log.push_back(std::string("editor ") + kNames[static_cast<int>(intent)]);
  }
  void clearPlayFrame() override { log.push_back("play frame cleared"); }

  bool playable = true;
  bool hasEngine = true;
  FakeEngine engine;
  Log log;

 private:
  test::ProjectRig& rig_;
};

constexpr PlayIntent kTake = PlayIntent::kTake;
constexpr PlayIntent kStop = PlayIntent::kStop;

TEST(EditPlay, TheIntentTable) {
  // Defaults let a row stop where the rest is ordinary. In "a take the engine cannot cue" the tail
  // 0, true, true, true, false, false reads: play page 0, copy present, playable, engine there, no
  // hold, cue refused.
  struct Case {
    const char* name;
    PlayIntent intent;
    bool panesOpen = false;
    bool onAir = false;  // a copy of page 0 is on air already
    Log engine;
    Log frame;
    int playPage = 0;     // afterwards
    bool copyOnAir = false;  // afterwards
    bool playable = true;
    bool hasEngine = true;
    bool hold = false;
    bool cues = true;
  };
  const Case cases[] = {
      {"a take cues a copy of the play page and takes it", kTake, false, false, {"cue 0", "take"}, {}, 0, true},
      {"a take again takes what is on air", kTake, false, true, {"take"}, {}, 0, true},
      {"a take in a hold ends it", kTake, false, false, {"take"}, {}, 0, true, true, true, true},
      {"a take the engine cannot cue takes nothing", kTake, false, false, {"cue 0"}, {}, 0, true, true, true, false, false},
      {"a take without an engine only copies", kTake, false, false, {}, {}, 0, true, true, false},
      {"a stop stops and the copy goes", kStop, false, true, {"stop"}, {}, 0, false},
      {"an erase clears the output and the play frame", PlayIntent::kErase, false, true, {"erase"}, {"play frame cleared"}, 0, false},
      {"faster", PlayIntent::kFaster, false, false, {"faster"}, {}},
      {"slower", PlayIntent::kSlower, false, false, {"slower"}, {}},
      {"the next page moves the editor with the play panes closed", PlayIntent::kNext, false, false, {}, {"editor next"}},
      {"the page before", PlayIntent::kPrevious, false, false, {}, {"editor previous"}},
      {"the first page", PlayIntent::kFirst, false, false, {}, {"editor first"}},
      {"the last page", PlayIntent::kLast, false, false, {}, {"editor last"}},
      {"with the play panes open the next page moves the play page", PlayIntent::kNext, true, false, {}, {}, 1},
      {"with the play panes open the last page moves it to the end", PlayIntent::kLast, true, false, {}, {}, 2},
      {"with the play panes open the end of play moves it on", kStop, true, true, {"stop"}, {}, 1, false},
      {"nothing asks for nothing", PlayIntent::kNone, false, true, {}, {}, 0, true},
      {"the Move To field is the play page's alone", PlayIntent::kMoveTo, false, true, {}, {}, 0, true},
      {"no board or a project of another kind: nothing", kTake, false, false, {}, {}, 0, false, false},
      {"nor a stop", kStop, false, true, {}, {}, 0, true, false},
  };
  for (const Case& c : cases) {
    test::ProjectRig rig(3);
    rig.project.SetPlayPageApart(c.panesOpen);
    rig.project.SetPlayPage(rig.project.GetPage(0));
    if (c.onAir) {
      // The copy is made on the project directly, past the engine, so the engine's log is still
      // empty when the intent runs. A take here therefore expects "take" with no cue before it.
      ASSERT_EQ(rig.project.PreparePlayTake(nullptr), CProjectManager::PlayTake::kCueCopy);
    }
    FakePlayMode mode(rig);
    mode.playable = c.playable;
    mode.hasEngine = c.hasEngine;
    mode.engine.hold = c.hold;
    mode.engine.cues = c.cues;
    runEditPlay(c.intent, mode);
    EXPECT_EQ(mode.engine.log, c.engine) << c.name;
    EXPECT_EQ(mode.log, c.frame) << c.name;
    EXPECT_EQ(rig.project.GetPlayPageIndex(), c.playPage) << c.name;
    // The copy belongs to the project, not to the engine: it is there after a refused cue and
    // without an engine too.
    EXPECT_EQ(rig.project.outputCopy() != nullptr, c.copyOnAir) << c.name;
  }
}

}  // namespace
}  // namespace orvella
