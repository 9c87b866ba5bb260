#pragma once

// The play page without its widgets: the play keys and buttons, the worship page walks, what each
// monitor shows as the engine reports its states, and the play settings the engine reads. The
// page binds its controls to it and draws what it says (PlayView).

#include <array>
#include <cstdint>

#include "platform/play_keys.h"
#include "playout/project_play_list.h"
#include "worship/play_view.h"

class CPageManager;
class CProjectManager;
struct stWorshipSettings;

namespace orvella {

class EngineControls;
class ScheduleLock;
class ScheduleModel;

class PlayController {
 public:
  static constexpr int kSectionButtonCount = 10;  // one per section marker

  // Where the focus is when a key arrives: the boxes keep the keys that move inside a text.
  enum class KeyFocus { kNone, kSearchBox, kGotoBox, kText };

  // The view, the schedule and the settings outlive the controller.
  PlayController(PlayView& view, ScheduleModel& schedule, const stWorshipSettings& settings);

  // The engine and its worship road; null lets go of them.
  void attach(EngineControls* engine, const ScheduleLock* road);
  // The project whose pages play, with the play settings back at their start values.
  void SetProject(CProjectManager* project);
  CProjectManager* project() const { return project_; }
  // The engine's play list: the one holder of the play settings.
  ProjectPlayList& playList() { return playList_; }
  const ProjectPlayList& playList() const { return playList_; }
  void setFormatLock(bool lock) { formatLock_ = lock; }
  bool formatLocked() const { return formatLock_; }

  // A play key, decoded; false when the focused box is to have it.
  bool HandleKey(PlayKey key, KeyFocus focus = KeyFocus::kNone);
  // A play button's intent: no box keeps it.
  void Perform(PlayIntent intent);
  void CuePage(int page);
  // The page the preview shows after `current` went on air, or -1.
  int NextPageIndex(int current) const;
  // Both monitors cleared, the play-list controls enabled for the mode (after a mode change).
  void RefreshPlayControls();

  // The play-list fields and radios as the operator changes them.
  void startEdited(int oneBased);
  void endEdited(int oneBased);
  void repeatEdited(int count);
  void ignoreDiscardedClicked(bool on);
  void modeClicked(int mode);
  void moveToEdited(int oneBased);
  void pagesAdded();

  // Worship play.
  void PlayScheduleItem(int item);
  void JumpToSection(int k);
  // A click on line `line` of the line strip or the page list.
  void RestartPlay(SectionDisplay from, int line);
  // After a style change: the item on air again from its first line. `newPages`: its pages
  // change, so the section displays are set up for it again.
  void RecueWorship(bool newPages);
  // A double click on a schedule row.
  void scheduleActivated(int row);
  void clearSectionDisplays();
  // Schedule items were removed: nothing of them stays shown.
  void itemsRemoved();

  // The engine's messages, as they reach the page.
  void OnPlayState(int state, int page);
  void OnWorshipState(uint32_t wParam, int32_t lParam);

  // The schedule's hooks.
  void stopEngine();
  void lockSchedule();
  void unlockSchedule();

  const MonitorShown& monitor(bool program) const { return monitors_[program ? 1 : 0]; }
  const SectionButtons& sectionButtons() const { return buttons_; }
  bool stripActive() const { return stripActive_; }
  int currentItem() const { return sectionItem_; }
  int onAirItem() const { return onAir_.item; }
  int onAirLine() const { return onAir_.line; }
  int previewItem() const { return previewShown_.item; }
  // The page Page Up and Page Down walk from: the one the engine was last sent to (a row, a
  // section, a line, a walk), or, once that went on air, the page on air.
  int cuedItem() const { return cued_.item; }
  int cuedLine() const { return cued_.line; }
  bool worshipMode() const { return worshipMode_; }

  // The hold icon a page shows: 1 animation hold, 0 blink hold, -1 none (rolls and crawls hold
  // nothing).
  static int holdImage(const CPageManager& page);

 private:
  // What the monitors show, as item and first line: the road names the page it previews next.
  struct Shown {
    int item = -1;
    int line = 0;
  };

  bool inSchedule(int item) const;
  bool loopMode() const { return playList_.mode() == kPlayModeLoop; }
  // The engine told to stop; Enter handed to it in worship mode only.
  void stop();
  void takeInWorship();
  void run(PlayIntent intent);
  void followEngine(int page, int flag);
  void moveCursorAndStart(int page, int flag);

  // Monitors (play_controller_monitors.cpp).
  MonitorShown& shown(bool program) { return monitors_[program ? 1 : 0]; }
  void clearMonitor(bool program);
  void hideIcons(bool program);
  void lightIcon(bool program, int slot, bool lit);
  void setIcon(bool program, int slot, int image, bool lit);
  void showPageIn(bool program, int page);
  void showWorshipPicture(bool program);
  void setItemIcons(bool program, int item);

  // Section displays (play_controller_worship.cpp).
  void checkButton(int k);
  void SetPageButtons(int item);
  void showSection(int item, int k, int lineInSection);
  void showSectionOfLine(int item, int line);
  void walkWorshipPage(bool forward);
  void JumpToLine(int item, int line);
  // Worship mode, the engine at the item's line (gotoLine).
  void cue(int item, int line);
  // The engine sent to a line of its current item, as its GotoLine takes it: a line outside the
  // item leaves the engine where it was. The preview shows the page from there next.
  void gotoLine(int line);

  PlayView& view_;
  ScheduleModel& schedule_;
  const stWorshipSettings& settings_;
  EngineControls* engine_ = nullptr;
  const ScheduleLock* road_ = nullptr;
  const ScheduleLock* lockedRoad_ = nullptr;  // the road whose schedule lock is held
  CProjectManager* project_ = nullptr;
  ProjectPlayList playList_;
  bool formatLock_ = false;
  bool followingEngine_ = false;
  bool worshipMode_ = false;
  int programPage_ = -1;
  std::array<MonitorShown, 2> monitors_;  // preview, program
  Shown previewShown_;
  Shown onAir_;
  Shown cued_;
  int sectionItem_ = -1;    // the item whose sections the buttons show
  int sectionButton_ = 0;   // the section the line strip's lines count from
  SectionButtons buttons_;
  bool stripActive_ = true;  // the line strip marks the line on air, else the page list
};

}  // namespace orvella
