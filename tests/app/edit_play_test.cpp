// The play keys in edit mode, from the key as the key filter decodes it to what reaches the
// engine, the project's play page and the editor.

#include "app/edit_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "tests/project/project_fakes.h"

namespace orvella {
namespace {

using Log = std::vector<std::string>;

class FakeEngine : public EditPlayEngine {
 public:
  const PlayEngineState& state() const override { return flags; }
  bool holding() const override { return hold; }
  bool cue(std::shared_ptr<CPageManager> copy) override {
    log.push_back("cue " + std::to_string(test::ProjectRig::tag(*copy)));
    return cues;
  }
  void take() override { log.push_back("take"); }
  void stop() override { log.push_back("stop"); }
  void erase() override { log.push_back("erase"); }
  void faster() override { log.push_back("faster"); }
  void slower() override { log.push_back("slower"); }

  test::FakeEngine flags;
  bool hold = false;
  bool cues = true;
  Log log;
};

class FakePlayMode : public EditPlayFrame {
 public:
  explicit FakePlayMode(test::ProjectRig& rig) : rig_(rig) {}
  CProjectManager* playableProject() override { return playable ? &rig_.project : nullptr; }
  bool arePlayPanesOpen() const override { return rig_.project.playPageApart(); }
  EditPlayEngine* editEngine() override { return hasEngine ? &engine : nullptr; }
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

struct Key {
  int vk;
  uint32_t flags;
};
constexpr Key kPadEnter{VK_RETURN, kKeyFlagExtended};
constexpr Key kF10{VK_F10, 0};
constexpr Key kPadMul{VK_MULTIPLY, 0};
constexpr Key kF11{VK_F11, 0};
constexpr Key kF12{VK_F12, 0};
constexpr Key kPadAdd{VK_ADD, 0};
constexpr Key kPadSub{VK_SUBTRACT, 0};
constexpr Key kPadNext{VK_NEXT, 0};
constexpr Key kF8{VK_F8, 0};
constexpr Key kPadHome{VK_HOME, 0};
constexpr Key kPadEnd{VK_END, 0};
constexpr Key kPadDigit{VK_NUMPAD5, 0};

TEST(EditPlay, TheKeyTable) {
  struct Case {
    const char* name;
    Key key;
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
      {"keypad Enter cues a copy of the play page and takes it", kPadEnter, false, false, {"cue 0", "take"}, {}, 0, true},
      {"F10 is Enter", kF10, false, false, {"cue 0", "take"}, {}, 0, true},
      {"Enter again takes what is on air", kPadEnter, false, true, {"take"}, {}, 0, true},
      {"Enter in a hold ends it", kPadEnter, false, false, {"take"}, {}, 0, true, true, true, true},
      {"Enter the engine cannot cue takes nothing", kPadEnter, false, false, {"cue 0"}, {}, 0, true, true, true, false, false},
      {"Enter without an engine only copies", kPadEnter, false, false, {}, {}, 0, true, true, false},
      {"keypad * stops and the copy goes", kPadMul, false, true, {"stop"}, {}, 0, false},
      {"F11 stops like keypad *", kF11, false, true, {"stop"}, {}, 0, false},
      {"F12 erases the output and the play frame", kF12, false, true, {"erase"}, {"play frame cleared"}, 0, false},
      {"keypad + speeds up", kPadAdd, false, false, {"faster"}, {}},
      {"keypad - slows down", kPadSub, false, false, {"slower"}, {}},
      {"keypad Page Down moves the editor with the play panes closed", kPadNext, false, false, {}, {"editor next"}},
      {"F8 is Page Up", kF8, false, false, {}, {"editor previous"}},
      {"keypad Home", kPadHome, false, false, {}, {"editor first"}},
      {"keypad End", kPadEnd, false, false, {}, {"editor last"}},
      {"with the play panes open Page Down moves the play page", kPadNext, true, false, {}, {}, 1},
      {"with the play panes open End moves it to the last page", kPadEnd, true, false, {}, {}, 2},
      {"with the play panes open the end of play moves it on", kPadMul, true, true, {"stop"}, {}, 1, false},
      {"a keypad digit asks for nothing", kPadDigit, false, true, {}, {}, 0, true},
      {"no board or a project of another kind: nothing", kPadEnter, false, false, {}, {}, 0, false, false},
      {"nor a stop", kF11, false, true, {}, {}, 0, true, false},
  };
  setNumLockProvider([] { return false; });
  for (const Case& c : cases) {
    test::ProjectRig rig(3);
    rig.project.SetPlayPageApart(c.panesOpen);
    rig.project.SetPlayPage(rig.project.GetPage(0));
    if (c.onAir) {
      ASSERT_EQ(rig.project.PreparePlayTake(nullptr), CProjectManager::PlayTake::kCueCopy);
    }
    FakePlayMode mode(rig);
    mode.playable = c.playable;
    mode.hasEngine = c.hasEngine;
    mode.engine.hold = c.hold;
    mode.engine.cues = c.cues;
    KeyStroke key;
    key.vk = c.key.vk;
    key.flags = c.key.flags;
    runEditPlay(playIntent(key), mode);
    EXPECT_EQ(mode.engine.log, c.engine) << c.name;
    EXPECT_EQ(mode.log, c.frame) << c.name;
    EXPECT_EQ(rig.project.GetPlayPageIndex(), c.playPage) << c.name;
    EXPECT_EQ(rig.project.outputCopy() != nullptr, c.copyOnAir) << c.name;
  }
  setNumLockProvider({});
}

}  // namespace
}  // namespace orvella
