#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include "playout/engine_host.h"
#include "project/frame_sizes.h"
#include "records/environment.h"
#include "worship/play_controller.h"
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
  virtual int mode() const = 0;  // the main frame's mode: kModeEdit, kModePlay or kModeOutput
  virtual void movePageCursor(int page, int flag) = 0;
  // A message box through the prompter.
  virtual void showPlayMessage(int id) = 0;
  // The view new pages are made for.
  virtual PageView* playPageView() = 0;
  // The environment settings (the monitors' order among them); the same call as the page host's,
  // so the main frame's one answer serves both. Null: the defaults.
  virtual const stEnvironment* environment() const { return nullptr; }
  // A click on the play page: the page panes no longer have the keyboard's page list.
  virtual void clearPageListFocus() {}

 protected:
  ~PlayPageFrame() = default;
};

// The play page: the monitors and run controls over the bound project's pages, and the worship
// half (tabs, schedule, section displays) over the worship road. It binds its controls to the
// play controller, which holds the keys, the walks and the play settings the engine reads, and
// draws what the controller shows. It is the engine's notify window.
class CPropAutoWS : public QWidget,
                    public WorshipLayoutHooks,
                    public EngineNotify,
                    private PlayView {
  Q_OBJECT
 public:
  explicit CPropAutoWS(PlayPageFrame* frame, QWidget* parent = nullptr);
  ~CPropAutoWS() override;

  // The forwarding operations of the automation dialog.
  bool HandleKey(PlayKey key);
  // A play button's intent (Run, Stop, Erase, Fast, Slow, Enter in MoveTo).
  void Perform(PlayIntent intent);
  void RefreshPlayControls();
  void AttachPlayEngine(CPlayEngine* engine, EngineWorshipAdapter* road, QSize output, QSize thumbnail,
                        bool hdOutput);
  // Lets go of the engine: no message of it reaches this page afterwards.
  void DetachPlayEngine();
  void SetProject(CProjectManager* project, bool formatMismatch);
  void CuePage(int page) { controller_.CuePage(page); }
  void InitDatabases(WorshipDb* db, int outputFormatIndex, uint16_t language);
  // Writes the settings file and the schedule back (the window's destruction).
  void SaveOnExit();

  // Restarts the item on air from its first line after style control `controlId` changed.
  void RecueWorship(int controlId);
  // The selected schedule rows become pages of the bound project; how many pages were added.
  int InsertSelectedToProject();
  // The ribbon's effect commands in play mode, on the selected schedule items.
  void ApplyEffectCommand(int32_t value, int32_t command);

  bool formatLocked() const { return controller_.formatLocked(); }
  void SetFormatMismatch(bool lock);

  PlayController& controller() { return controller_; }
  const PlayController& controller() const { return controller_; }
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

  // EngineNotify: from the engine's worker thread; queued to this page.
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override;

  // ScheduleHooks.
  void stopEngine() override { controller_.stopEngine(); }
  void lockSchedule() override { controller_.lockSchedule(); }
  void unlockSchedule() override { controller_.unlockSchedule(); }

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

  // PlayView: what the controller shows.
  int frameMode() const override;
  void movePageCursor(int page, int flag) override;
  void showMessage(int id) override;
  void showPicture(bool program, const MonitorPicture& picture) override;
  void showIcons(bool program, const MonitorIcons& icons) override;
  void showStart(int oneBased) override;
  void showEnd(int oneBased) override;
  void EnablePlaylistControls(bool enable) override;
  void clearMoveTo() override;
  void focusMoveTo() override;
  void runSearch() override;
  void runGoto() override;
  void showScheduleItem(int item) override;
  void showSectionButtons(const SectionButtons& buttons) override;
  void showSection(int item, int k, int lineInSection, bool stripActive) override;
  void clearSection() override;
  void clearSectionMark(SectionDisplay display) override;
  void worshipStateHandled(int item, int state, int line) override;  // emits worshipStateShown

  WorshipTabPanel* currentPanel() const;
  void showLineStrip(bool shown);

  PlayPageFrame* frame_;
  FontCharMetrics metrics_;
  WorshipSettings settings_;
  ScheduleModel schedule_;
  PlayController controller_{*this, schedule_, settings_.play};
  WorshipDb* db_ = nullptr;
  CPlayEngine* engine_ = nullptr;
  EngineWorshipAdapter* road_ = nullptr;
  QSize output_ = kFrameHD;
  QSize thumbnail_ = kThumbHD;
  std::vector<uint32_t> previewPicture_;
  std::vector<uint32_t> programPicture_;
  bool previewOnLeft_ = false;
  int currentTab_ = 0;

  QList<QPixmap> effectIcons_;
  QList<QPixmap> holdIcons_;
  QGroupBox* monitorBox_ = nullptr;
  QWidget* fieldsRow_ = nullptr;
  QScrollArea* worshipHalf_ = nullptr;
  QLabel* previewLabel_ = nullptr;
  QLabel* programLabel_ = nullptr;
  QWidget* runRow_ = nullptr;
  QWidget* scheduleBox_ = nullptr;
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
  std::array<QPushButton*, PlayController::kSectionButtonCount> pageButtons_{};
};

}  // namespace orvella
