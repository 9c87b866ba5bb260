#pragma once

// Play mode: the play engine, the worship road and the automation dialog over the active view,
// and the commands and keys that enter, run and leave it. The main frame owns one; the engine
// posts to it and the play page asks it for the frame's side of playing.

#include <cstdint>
#include <memory>

#include <QPointer>

#include "app/command_router.h"
#include "app/edit_play.h"
#include "app/shell_frame.h"
#include "playout/engine_host.h"
#include "project/project_listener.h"
#include "ui/worship_play_page.h"
#include "worship/worship_db.h"

class CLumatixApp;
class CPlayEngine;
class CProjectManager;
class FrameDocuments;
class FramePanes;
class IF_HDExtreme;
class QWidget;
struct stEnvironment;

namespace orvella {
class CAutoDlg;
class EngineWorshipAdapter;
class PlayEngineState;
}  // namespace orvella

// Whether a project of the kind (0 SD, 1 HD) is locked out of the output. Board type 5 names
// its format (the output format index); otherwise the output height tells: 720 or 1080 lines
// take HD projects, 486 or 576 lines SD projects, and any other height takes every project.
bool OutputFormatLocks(int boardType, int outputFormatIndex, int outputHeight, int projectKind);

class FramePlayMode : public PlayModeCalls,
                      public orvella::PlayPageFrame,
                      public orvella::EngineMainFrame,
                      public orvella::EditPlayFrame,
                      public orvella::ProjectListener,
                      public orvella::CommandTarget {
 public:
  // window is the main frame: the dialog's parent and the window the hardware command closes.
  // The board may be null; env is read when the play page asks for it.
  FramePlayMode(QWidget& window, CLumatixApp& app, IF_HDExtreme* board, FrameDocuments& documents,
                FramePanes& panes, orvella::CommandRouter& router, const stEnvironment& env);
  ~FramePlayMode() override;

  // Start-up: the worship databases, then the dialog (hidden) over them.
  void openDatabases();
  void createAutoDialog();
  // The engine goes first (it posts to the dialog's page and renders the projects' pages), then
  // the dialog. Called again by the destructor; the second call does nothing.
  void shutDown();

  // The play engine, replaced whenever a project closes; null before the first.
  void CreatePlayEngine() override;
  CPlayEngine* engine() const { return engine_.get(); }
  // The automation dialog, a child of the main frame over the active view; null when it could
  // not be made.
  orvella::CAutoDlg* autoDialog() const;

  // Enters play mode from edit mode, else leaves it.
  void OnPlayMode();
  // Back to edit mode; while the engine is still inside a manual step it stays (the operator is
  // told).
  void leavePlayMode();
  // A project became the active one while play mode runs: the play page plays it over its view.
  void projectActivated(CProjectManager& project);

  // A play key routed by the key filter, decoded: in edit mode its intent is carried out here,
  // else the dialog takes it. False: the dialog leaves the key to the control with the focus.
  bool RouteKey(orvella::PlayKey key);
  // The engine's WM_PLAY_STATE.
  void OnPlayState(intptr_t state, intptr_t flag);
  void CuePage(int32_t index);
  // The automation dialog over the active view.
  void PlaceAutomationDialog() override;
  // In play mode the view under the automation dialog keeps no keys: the dialog takes the focus.
  void FocusAutomationDialog() override;
  // A shifted effect pick in play mode goes to the dialog's page; false without a dialog.
  bool applyAutomationEffect(int32_t value, int32_t command);
  // Whether the project is of the output's kind (OutputFormatLocks).
  bool ProjectMatchesOutput(const CProjectManager& project) const override;

  // PlayPageFrame.
  int mode() const override;
  void movePageCursor(int page, int flag) override;
  void showPlayMessage(int id) override;
  orvella::PageView* playPageView() override;
  const stEnvironment* environment() const override { return &env_; }
  void clearPageListFocus() override;

  // EditPlayFrame.
  CProjectManager* playableProject() override;
  bool arePlayPanesOpen() const override;
  orvella::EditPlayEngine* editEngine() override;
  void navigateEditor(orvella::PlayIntent intent) override;
  void clearPlayFrame() override;

  // ProjectListener: a page selected in play mode is cued.
  void currentPageChanged(int32_t index, int32_t count, orvella::CurrentChange how, bool rowToTop) override;

  // EngineMainFrame: called on the engine's thread.
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override;
  void setMode(int mode) override;

  // CommandTarget: Play Mode, Play Window, Erase Output and the board's commands.
  Action action(int id) override;
  bool onUpdate(int id, orvella::CommandState* state) override;

 private:
  void enterPlayMode();
  void attachAutoDialog();
  // The play page takes the project, locked when it is not of the output's kind.
  void bindPlayPage(CProjectManager& project);

  QWidget& window_;
  CLumatixApp& app_;
  IF_HDExtreme* board_;  // borrowed from the application
  FrameDocuments& documents_;
  FramePanes& panes_;
  orvella::CommandRouter& router_;
  const stEnvironment& env_;
  orvella::WorshipDb worship_;
  // The worship road outlives every engine made over it; the dialog goes after the engine.
  std::shared_ptr<orvella::EngineWorshipAdapter> worshipRoad_;
  QPointer<orvella::CAutoDlg> dialog_;  // a child widget of the window, deleted after the engine
  std::unique_ptr<CPlayEngine> engine_;
  std::unique_ptr<orvella::PlayEngineCalls> engineCalls_;  // over engine_
  // Play mode closed the play panes on entry: leaving opens them again.
  bool panesClosedOnEntry_ = false;
};
