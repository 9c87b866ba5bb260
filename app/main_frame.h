#pragma once

// The program's one main window and the hub most of the program reaches: the project tabs with
// their child frames, the status bar, the four docking panes, the mode (edit, play, output
// running), the default and selection attribute blocks, the environment settings, the play engine
// and the auto-save timer. Commands reach it through the command router; the play keys through
// RouteKey.

#include <cstdint>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/command_router.h"
#include "app/startup_hooks.h"
#include "playout/engine_host.h"
#include "project/page_render.h"
#include "project/project_manager.h"
#include "records/attribute_records.h"
#include "records/environment.h"
#include "ui/worship_play_page.h"
#include "worship/worship_db.h"

class CChildFrame;
class CLumatixApp;
class CLumatixDoc;
class CLumatixView;
class CPlayEngine;
class CSplashScreenEx;
class IF_HDExtreme;
class QDockWidget;
class QLabel;

namespace orvella {
class CAutoDlg;
class EngineWorshipAdapter;
class ProjectTabs;
}

class CMainFrame : public QMainWindow,
                   public orvella::ProjectFrame,
                   public orvella::PageFrame,
                   public orvella::EngineMainFrame,
                   public orvella::CommandTarget,
                   public orvella::PlayPageFrame {
 public:
  // The board may be null (no board could be opened); the frame does not own it.
  CMainFrame(CLumatixApp& app, IF_HDExtreme* board);
  ~CMainFrame() override;

  // The creation steps: splash, status bar, panes, layouts, skin, hardware, databases, timer.
  bool Create();

  // Documents.
  // Opens a project file in a new tab; false (and no tab) when it cannot be opened. A project
  // that is open already is activated instead.
  bool OpenDocument(const QString& projectFile);
  // Closes the active project; false when it stays open.
  bool CloseActiveDocument();
  const std::vector<CChildFrame*>& children() const { return children_; }
  CChildFrame* activeChild() const;
  void activateChild(CChildFrame* child);

  // Accessors: null without an active child or document.
  CLumatixDoc* GetActiveDoc() const;
  CLumatixView* GetActiveView() const;
  CProjectManager* GetActiveProject() const;
  CPageManager* GetCurrentPage() const;
  CPageManager* GetCurrentIndexPage() const;
  CPageManager* GetPage(int n) const;

  // The play engine, replaced whenever a project closes.
  void CreatePlayEngine();
  CPlayEngine* engine() const { return m_pEngine.get(); }
  IF_HDExtreme* board() const { return board_; }
  // The automation dialog; null when it could not be made.
  orvella::CAutoDlg* autoDialog() const { return m_pAutoDlg.get(); }

  // PlayPageFrame.
  int playPageMode() const override;
  void movePageCursor(int page, int flag) override;
  void showPlayMessage(int id) override;
  orvella::PageView* playPageView() override;
  void reloadPagePane() override { ReloadPagePane(); }

  // Modes and play keys.
  void OnPlayMode();
  int RouteKey(int key, int repeat, uint32_t flags);
  void OnPlayState(intptr_t state, intptr_t flag);
  // Whether the project is of the output's kind, told by the board's output height.
  bool ProjectMatchesOutput(const CProjectManager& project) const;

  // Status bar.
  void SetZoomIndicator(int shownWidth, int shownHeight, int pageWidth, int pageHeight);
  void SetFormatIndicator(const CProjectManager* project);
  void ShowSavedMessage(const QString& title);
  void OnProjectActivated(bool active);
  // The output notice (software output, no device) shown in the status bar.
  QString outputNotice() const;

  // Panes. The pane contents come later; these keep the open/closed states the modes need.
  bool ArePlayPanesOpen() const;
  void OpenPlayPanes();
  void ClosePlayPanes();
  void ShowPlayFrame(const uint32_t* pixels, int width, int height);
  void ClearPlayFrame();
  const std::vector<uint32_t>& playFrame() const { return m_pPlayFrame; }
  void SetPageListFocus(bool focus, bool reload);
  bool pageListFocus() const { return m_bPageListFocus != 0; }

  // The text of a status bar pane: 0 size, 1 zoom, 2 page, 3 saved message, 6 format.
  QString statusPaneText(int pane) const;

  // Auto-save: one tick of timer 1.
  void OnAutoSaveTimer();
  void startAutoSaveTimer();
  // A modal dialog, drag, in-place edit or long command is running: auto-save waits.
  bool isBusy() const;
  void setLongCommand(bool running) { longCommand_ = running; }

  // The start-up steps' documents, which New Project opens through too.
  void setStartupHooks(orvella::StartupHooks* hooks) { hooks_ = hooks; }
  orvella::CommandRouter& router() { return router_; }
  stEnvironment& environmentBlock() { return m_env; }
  stAttribute& defaultBlock() { return m_attrDefault; }
  int32_t m_nInsertShape = 0;

  // ProjectFrame.
  int32_t mode() const override;
  orvella::PageFrame* pageFrame() override { return this; }
  const orvella::PlayEngineState* playEngine() const override;
  bool isStartupFinished() const override;
  bool playPanesOpen() const override { return ArePlayPanesOpen(); }
  void SetPageIndicator(int32_t page, int32_t count) override;
  void CuePage(int32_t index) override;
  void OnPlayKey(int32_t key, int32_t cue) override;
  void ResetPagePane() override;
  void ReloadPagePane() override;
  void RepaintPagePanes() override;
  void ResetPlayPane() override {}
  void BindPanes(CProjectManager* project) override;
  void UnbindPanes() override;
  void postAttributesChanged() override;

  // PageFrame and EditorContext.
  int32_t toolMode() const override { return m_nToolMode; }
  void setToolMode(int32_t mode) override { m_nToolMode = mode; }
  const stAttribute& defaultAttributes() const override { return m_attrDefault; }
  stAttribute& selectionAttributes() override { return m_attrSelection; }
  void attributesChanged() override { postAttributesChanged(); }
  float zoom() const override { return m_fZoom; }
  void UpdateLayerButtons(int32_t block) override;
  const stEnvironment* environment() const override { return &m_env; }
  bool isStartupDone() const override { return isStartupFinished(); }
  orvella::EditorBackgroundCache* editorBackgroundCache() override { return &backgroundCache_; }
  void RepaintPagePane() override { RepaintPagePanes(); }
  void RepaintPlayPane() override { RepaintPagePanes(); }
  void RepaintThumbnailPane() override { RepaintPagePanes(); }
  int32_t insertShapeKind() const override { return m_nInsertShape; }

  // EngineMainFrame: called on the engine's thread.
  void postMessage(int message, intptr_t wParam, intptr_t lParam) override;
  void setMode(int mode) override;

  // CommandTarget.
  bool onCommand(int id) override;
  bool onUpdate(int id, orvella::CommandState* state) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildStatusBar();
  void buildPanes();
  void buildToolBar();
  void restoreLayouts();
  void saveLayouts();
  void leavePlayMode();
  void enterPlayMode();
  void onChildSwitched(CChildFrame* from, CChildFrame* to);
  void installMessageHandlers();
  bool onDocumentCommand(int id);
  bool onDocumentUpdate(int id, orvella::CommandState* state);
  void newProject();
  void openProject();
  void writeSettings();
  void createAutoDialog();
  void attachAutoDialog();
  void destroyAutoDialog();

  CLumatixApp& app_;
  orvella::StartupHooks* hooks_ = nullptr;
  IF_HDExtreme* board_;  // borrowed from the application
  orvella::CommandRouter router_;
  orvella::ProjectTabs* tabs_ = nullptr;
  std::vector<CChildFrame*> children_;  // owned by the tabs' stack
  QPointer<CSplashScreenEx> splash_;
  // The worship road outlives every engine made over it; the dialog goes after the engine.
  std::shared_ptr<orvella::EngineWorshipAdapter> worshipRoad_;
  std::unique_ptr<orvella::CAutoDlg> m_pAutoDlg;
  std::unique_ptr<CPlayEngine> m_pEngine;
  orvella::EditorBackgroundCache backgroundCache_;
  orvella::WorshipDb worship_;

  stAttribute m_attrDefault;
  stAttribute m_attrSelection;
  stEnvironment m_env{};
  float m_fZoom = 100.0f;
  int32_t m_nToolMode = orvella::kToolSelect;
  int32_t m_bPageListFocus = 0;
  int32_t m_bPanesClosedByPlayMode = 0;
  std::vector<uint32_t> m_pPlayFrame;  // thumbnail-sized, at most 300 x 225
  bool longCommand_ = false;
  bool closing_ = false;

  QTimer autoSaveTimer_;
  QString m_strBarsKey;
  QString m_strLayoutKey;

  // Status bar panes 0 (size), 1 (zoom), 2 (page), 3 (saved message), 6 (format), and the
  // output notice.
  QLabel* sizePane_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QLabel* pagePane_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* formatPane_ = nullptr;
  QLabel* noticePane_ = nullptr;
  // Docking panes 550 Slide, 551 Outline, 553 Play, 554 Text.
  QDockWidget* slidePane_ = nullptr;
  QDockWidget* outlinePane_ = nullptr;
  QDockWidget* playPane_ = nullptr;
  QDockWidget* textPane_ = nullptr;
};

// The main frame while one exists.
CMainFrame* mainFrame();
