#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include "playout/engine_host.h"
#include "playout/project_play_list.h"
#include "project/frame_sizes.h"
#include "records/environment.h"
#include "worship/schedule_model.h"
#include "worship/worship_layout.h"
#include "worship/worship_settings.h"

class CPageManager;
class CPlayEngine;
class CProjectManager;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace orvella {

class CLineNumberEdit;
class CMultiLineListBox;
class CStaticEffect;
class CStaticLine;
class CStaticView;
class EngineWorshipAdapter;
class PageView;
class WorshipDb;
class WorshipScheduleCommands;
class WorshipScheduleControls;
class WorshipScheduleList;
class WorshipStyleControls;
class WorshipTabPanel;
class WorshipTextFields;

// What the play page asks of the main frame; the main frame implements it.
class PlayPageFrame {
 public:
  virtual int playPageMode() const = 0;  // the main frame's mode: 0 edit, 1 play, 2 output running
  virtual void movePageCursor(int page, int flag) = 0;
  // A message box through the prompter.
  virtual void showPlayMessage(int id) = 0;
  // The view new pages are made for, and the page pane's reload after pages were added.
  virtual PageView* playPageView() = 0;
  virtual void reloadPagePane() = 0;
  // The environment settings (the monitors' order among them); the same call as the page host's,
  // so the main frame's one answer serves both. Null: the defaults.
  virtual const stEnvironment* environment() const { return nullptr; }
  // A click on the play page: the page panes no longer have the keyboard's page list.
  virtual void clearPageListFocus() {}

 protected:
  ~PlayPageFrame() = default;
};

// The play page: the monitors and run controls over the bound project's pages, and the worship
// half (tabs, schedule, section displays) over the worship road. It is the engine's notify window
// and the holder of the play settings the engine reads on its worker thread.
class CPropAutoWS : public QWidget,
                    public WorshipLayoutHooks,
                    public EngineNotify,
                    public EnginePlayList {
  Q_OBJECT
 public:
  explicit CPropAutoWS(PlayPageFrame* frame, QWidget* parent = nullptr);
  ~CPropAutoWS() override;

  // The forwarding operations of the automation dialog.
  bool HandleKey(int key);
  void RefreshPlayControls();
  void AttachPlayEngine(CPlayEngine* engine, EngineWorshipAdapter* road, QSize output, QSize thumbnail,
                        bool hdOutput);
  // Lets go of the engine: no message of it reaches this page afterwards.
  void DetachPlayEngine();
  void SetProject(CProjectManager* project, bool formatMismatch);
  void CuePage(int page);
  void InitDatabases(WorshipDb* db, int outputFormatIndex, uint16_t language);
  // Writes the settings file and the schedule back (the window's destruction).
  void SaveOnExit();

  // Play keys and buttons.
  bool OnPlayKey(int key);
  void RestartPlay(int controlId, int line);
  void PlayScheduleItem(int item);
  void JumpToSection(int k);
  // Restarts the item on air from its first line after a style control changed.
  void RecueWorship(int controlId);
  // The selected schedule rows become pages of the bound project; how many pages were added.
  int InsertSelectedToProject();
  // The ribbon's effect commands in play mode, on the selected schedule items.
  void ApplyEffectCommand(int32_t value, int32_t command);

  // The page the preview shows after `current` went on air, or -1.
  int NextPageIndex(int current) const;
  bool formatLocked() const { return formatLock_; }
  void SetFormatMismatch(bool lock);

  ScheduleModel& schedule() { return schedule_; }
  WorshipSettings& settings() { return settings_; }
  const WorshipSettings& settings() const { return settings_; }
  WorshipScheduleList* scheduleList() const { return scheduleList_; }
  WorshipScheduleCommands* scheduleCommands() const { return scheduleCommands_; }
  WorshipScheduleControls* scheduleControls() const { return scheduleControls_; }
  WorshipStyleControls* styleControls() const { return styleControls_; }
  WorshipTabPanel* tab(int kind) const { return tabs_[static_cast<size_t>(kind)]; }
  QTabWidget* tabWidget() const { return tabWidget_; }
  CStaticView* previewMonitor() const { return preview_; }
  CStaticView* programMonitor() const { return program_; }
  CStaticLine* lineStrip() const { return lineStrip_; }
  CMultiLineListBox* pageList() const { return pageList_; }
  CLineNumberEdit* textEdit() const { return textEdit_; }
  WorshipTextFields* textFields() const { return textFields_; }
  QPushButton* runButton() const { return run_; }
  QSpinBox* startField() const { return startField_; }
  QSpinBox* endField() const { return endField_; }
  QSpinBox* repeatField() const { return repeatField_; }
  QRadioButton* automaticRadio() const { return automatic_; }
  QCheckBox* ignoreDiscardedBox() const { return ignoreBox_; }
  QLineEdit* moveToField() const { return moveTo_; }
  CStaticEffect* programHoldIcon() const { return programIcons_[1]; }
  QGroupBox* monitorBox() const { return monitorBox_; }
  int currentItem() const { return sectionItem_; }
  int onAirItem() const { return onAir_.item; }
  int onAirLine() const { return onAir_.line; }
  bool worshipMode() const { return worshipMode_; }

  // EngineNotify: from the engine's worker thread; queued to this page.
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override;

  // EnginePlayList: read on the engine's worker thread.
  int pageCount() override;
  EnginePage* page(int index) override;
  int mode() override { return mode_.load(std::memory_order_relaxed); }
  int stepIndex() override { return cue_.load(std::memory_order_relaxed); }
  void setStepIndex(int index) override { cue_.store(index, std::memory_order_relaxed); }
  int startIndex() override { return start_.load(std::memory_order_relaxed); }
  int endIndex() override { return end_.load(std::memory_order_relaxed); }
  int repeatCount() override { return repeat_.load(std::memory_order_relaxed); }
  int ignoreDiscarded() override { return ignore_.load(std::memory_order_relaxed); }

  // ScheduleHooks.
  void stopEngine() override;
  void lockSchedule() override;
  void unlockSchedule() override;

  // The two message tables, as the queued messages reach them.
  void OnPlayState(int state, int page);
  void OnWorshipState(uint32_t wParam, int32_t lParam);

 signals:
  void worshipStateShown(int item, int state, int line);

 protected:
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  QWidget* buildMonitors();
  QWidget* buildRunControls();
  QWidget* buildWorshipHalf();
  // The schedule's menu, commands and controls under the list (worship_play_page_schedule.cpp).
  void buildScheduleCommands(QWidget* side, QVBoxLayout* column);
  void placeMonitors();
  // The hold icon a page shows: 1 animation hold, 0 blink hold, -1 none (rolls and crawls hold
  // nothing).
  static int holdImage(const CPageManager& page);
  void EnablePlaylistControls(bool enable);
  void showPageIn(bool program, int page);
  // The page pane's cursor to the page the engine reports, without cueing it.
  void followEngine(int page, int flag);
  void clearMonitor(bool program);
  void showWorshipPicture(bool program);
  void setItemIcons(bool program, int item);
  void hideIcons(bool program);
  void clearSectionDisplays();
  void SetPageButtons(int item);
  void showSection(int item, int k, int lineInSection);
  void walkWorshipPage(bool forward);
  void JumpToLine(int item, int line);
  bool inSchedule(int item) const { return item >= 0 && item < static_cast<int>(schedule_.size()); }
  void onScheduleActivated(int row);

  PlayPageFrame* frame_;
  FontCharMetrics metrics_;
  WorshipSettings settings_;
  ScheduleModel schedule_;
  WorshipDb* db_ = nullptr;
  CPlayEngine* engine_ = nullptr;
  EngineWorshipAdapter* road_ = nullptr;
  EngineWorshipAdapter* lockedRoad_ = nullptr;  // the road whose schedule lock is held
  CProjectManager* project_ = nullptr;
  // The bound project's pages as the engine plays them.
  ProjectPlayList playList_;
  QSize output_ = kFrameHD;
  QSize thumbnail_ = kThumbHD;
  std::vector<uint32_t> previewPicture_;
  std::vector<uint32_t> programPicture_;
  bool formatLock_ = false;
  bool previewOnLeft_ = false;
  bool followingEngine_ = false;
  bool worshipMode_ = false;
  int programPage_ = -1;
  int programItem_ = -1;
  // What the monitors show, as item and first line: the road names the page it previews next.
  struct Shown { int item = -1; int line = 0; };
  Shown previewShown_;
  Shown onAir_;
  int sectionItem_ = -1;
  int sectionButton_ = 0;
  bool stripActive_ = true;
  int currentTab_ = 0;

  std::atomic<int> mode_{0};
  std::atomic<int> cue_{0};
  std::atomic<int> start_{0};
  std::atomic<int> end_{0};
  std::atomic<int> repeat_{0};
  std::atomic<int> ignore_{0};

  QList<QPixmap> effectIcons_;
  QList<QPixmap> holdIcons_;
  QGroupBox* monitorBox_ = nullptr;
  QWidget* fieldsRow_ = nullptr;
  QScrollArea* worshipHalf_ = nullptr;
  QLabel* previewLabel_ = nullptr;
  QLabel* programLabel_ = nullptr;
  QWidget* runRow_ = nullptr;
  QSpinBox* leftArea_ = nullptr;
  QSpinBox* rightArea_ = nullptr;
  CStaticView* preview_ = nullptr;
  CStaticView* program_ = nullptr;
  // in, hold, out for each monitor
  std::array<CStaticEffect*, 3> previewIcons_{};
  std::array<CStaticEffect*, 3> programIcons_{};
  QPushButton* run_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* erase_ = nullptr;
  QPushButton* fast_ = nullptr;
  QPushButton* slow_ = nullptr;
  QSpinBox* startField_ = nullptr;
  QSpinBox* endField_ = nullptr;
  QSpinBox* repeatField_ = nullptr;
  QRadioButton* manual_ = nullptr;
  QRadioButton* automatic_ = nullptr;
  QCheckBox* ignoreBox_ = nullptr;
  QLineEdit* moveTo_ = nullptr;
  // The time of the press last seen by the filter: a press passes the filter again, as a copy,
  // for every parent it goes up to.
  quint64 lastPressTime_ = 0;
  QTabWidget* tabWidget_ = nullptr;
  std::array<WorshipTabPanel*, 4> tabs_{};
  WorshipScheduleList* scheduleList_ = nullptr;
  WorshipScheduleCommands* scheduleCommands_ = nullptr;
  WorshipScheduleControls* scheduleControls_ = nullptr;
  WorshipStyleControls* styleControls_ = nullptr;
  CStaticLine* lineStrip_ = nullptr;
  CMultiLineListBox* pageList_ = nullptr;
  CLineNumberEdit* textEdit_ = nullptr;
  WorshipTextFields* textFields_ = nullptr;
  std::array<QPushButton*, 10> pageButtons_{};
};

}  // namespace orvella
