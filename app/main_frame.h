#pragma once

// The program's one main window and the hub most of the program reaches. It owns the open
// documents with their tabs, the status bar and the four docking panes as objects of their own, and
// holds the mode (edit, play, output running), the default and selection attribute blocks, the
// environment settings and the auto-save timer; play mode (the engine and the automation dialog)
// is an object of its own too. Commands reach it through the command router; the play keys
// through play mode's RouteKey.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/attribute_commands.h"
#include "app/attribute_host.h"
#include "app/command_router.h"
#include "app/frame_documents.h"
#include "app/frame_panes.h"
#include "app/frame_play_mode.h"
#include "app/frame_status_bar.h"
#include "app/style_host.h"
#include "app/shell_frame.h"
#include "project/page_render.h"
#include "project/project_manager.h"
#include "records/attribute_records.h"
#include "records/environment.h"
#include "ui/main_frame_calls.h"

class CChildFrame;
class CLumatixApp;
class CRadioFillColor;
class CLumatixDoc;
class CLumatixView;
class CSplashScreenEx;
class IF_HDExtreme;

namespace orvella {
class FrameDialogCommands;
class RibbonBar;
class RibbonContents;
class RibbonFields;
class StyleCommands;
struct FontChoice;
}

class CMainFrame : public QMainWindow,
                   public orvella::ProjectFrame,
                   public orvella::PageFrame,
                   public orvella::AttributeHost,
                   public orvella::MainFrameCalls,
                   public orvella::StyleHost,
                   public ShellFrame {
 public:
  // The board may be null (no board could be opened); the frame does not own it.
  CMainFrame(CLumatixApp& app, IF_HDExtreme* board);
  ~CMainFrame() override;

  // The creation steps: splash, status bar, panes, layouts, skin, hardware, databases, timer.
  // A splash shown already (start-up shows it before the board opens) is the one it takes down.
  bool Create();
  void adoptSplash(CSplashScreenEx* splash);

  // The open projects and their tabs.
  FrameDocuments& documents() { return documents_; }
  const std::vector<CChildFrame*>& children() const override { return documents_.children(); }
  CChildFrame* activeChild() const override { return documents_.activeChild(); }
  void activateChild(CChildFrame* child) override { documents_.activateChild(child); }
  CProjectManager* GetActiveProject() const override { return documents_.GetActiveProject(); }
  CPageManager* GetCurrentPage() const override { return documents_.GetCurrentPage(); }
  CPageManager* GetCurrentIndexPage() const override { return documents_.GetCurrentIndexPage(); }

  // Play mode: the engine, the automation dialog and the play commands.
  FramePlayMode& playMode() override { return play_; }
  QWidget* dialogParent() override { return this; }
  orvella::ProjectFrame* projectFrame() override { return this; }
  IF_HDExtreme* board() const override { return board_; }

  // The ribbon and its gallery collections; CreateRibbon is false when it could not be made.
  void CreateGalleries();
  bool CreateRibbon();
  orvella::RibbonBar* ribbon() const { return ribbon_; }
  // The value fields the attribute commands read and show: the ribbon's, or the ones a test set;
  // null before CreateRibbon.
  orvella::RibbonFields* ribbonFields() const override;
  // The layer buttons kCmdFillLayer to kCmdShadowLayer of the ribbon; set before Create.
  void setRibbonControlFactory(std::function<QWidget*(int id)> factory);
  void AddRecentFont(const orvella::FontChoice& font);
  void SaveRecentFonts();

  // The status bar; made by Create.
  FrameStatusBar& status() override { return *status_; }
  void OnProjectActivated(bool active);
  // The caption names the active project, as "Project - Orvella-HD".
  void showCaption();

  // The four docking panes.
  FramePanes& panes() override { return panes_; }

  // Auto-save: one tick of timer 1.
  void OnAutoSaveTimer();
  void startAutoSaveTimer() override;
  // A modal dialog, drag, in-place edit or long command is running: auto-save waits.
  bool isBusy() const;
  void setLongCommand(bool running) override { longCommand_ = running; }
  bool longCommandRunning() const { return longCommand_; }

  orvella::CommandRouter& router() override { return router_; }
  // Options, imports, find and move-to-page: the link after the frame in the command chain.
  orvella::FrameDialogCommands& dialogCommands() { return *dialogCommands_; }
  stEnvironment& environmentBlock() override { return m_env; }
  stAttribute& defaultAttributes() override { return m_attrDefault; }

  // Attribute commands (main_frame_attributes.cpp).
  orvella::AttributeCommands& attributeCommands() { return attributes_; }
  int RouteAttributeCommand(const orvella::CommandValue& value, int32_t command) override {
    return attributes_.RouteAttributeCommand(value, command);
  }
  // MainFrameCalls: the layer buttons and the panes call these.
  void SelectLayerButton(int32_t id) override { attributes_.SelectLayerButton(id); }
  void ShowEffectTab(int32_t effectType) override { attributes_.ShowEffectTab(effectType); }
  void OnPlayMode() override { play_.OnPlayMode(); }
  // Value controls that stand in for the ribbon's (tests); borrowed, null for the ribbon's own.
  void setRibbonFields(orvella::RibbonFields* fields) { ribbonFields_ = fields; }

  // AttributeHost.
  Qt::KeyboardModifiers keyModifiers() const override;
  orvella::EffectIconChoice selectedEffectIcon() const override;
  bool applyAutomationEffect(int32_t value, int32_t command) override;
  bool hasAutomationDialog() const override;
  void showLayerInButton(int32_t id, const stLayer& layer) override;
  void repaintLayerButtons(int32_t selectedId) override;
  void UpdateLayerButtons(int32_t block) override;
  int32_t ribbonTab() const override;
  void selectRibbonTab(int32_t index) override;
  void setInsertShape(int32_t kind) override { m_nInsertShape = kind; }
  std::optional<uint32_t> chooseSolidColor(uint32_t newColor, uint32_t currentColor) override;
  std::optional<orvella::LayerGradient> chooseGradient(const orvella::LayerGradient& current,
                                                        bool shapeFill) override;
  std::optional<QString> chooseTextureFile(stLayer& layer) override;

  // ProjectFrame.
  int32_t mode() const override;
  orvella::PageFrame* pageFrame() override { return this; }
  bool isStartupFinished() const override;

  // PageFrame and EditorContext.
  int32_t toolMode() const override { return m_nToolMode; }
  void setToolMode(int32_t mode) override { m_nToolMode = mode; }
  const stAttribute& defaultAttributes() const override { return m_attrDefault; }
  stAttribute& selectionAttributes() override { return m_attrSelection; }
  float zoom() const override { return status_->zoom(); }
  const stEnvironment* environment() const override { return &m_env; }
  orvella::EditorBackgroundCache* editorBackgroundCache() override { return &backgroundCache_; }
  int32_t insertShapeKind() const override { return m_nInsertShape; }
  // Objects changed the selection's attributes: the ribbon follows later.
  void attributesChanged() override;

  // The style galleries' library, models and commands (main_frame_styles.cpp).
  orvella::StyleCommands& styleCommands() { return *styles_; }
  int32_t currentLayerId() const override { return attributes_.currentLayerId(); }
  bool styleKoreanSample() const override;
  std::optional<int> styleChosenRow(int galleryId) const override;
  QStringList styleChooseImageFiles() override;
  void stylePageChanged() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void restoreLayouts();
  void saveLayouts();
  void installMessageHandlers();
  void writeSettings();

  CLumatixApp& app_;
  IF_HDExtreme* board_;  // borrowed from the application
  orvella::CommandRouter router_;
  FrameDocuments documents_;
  FramePanes panes_{*this, *this};
  std::unique_ptr<orvella::FrameDialogCommands> dialogCommands_;
  std::unique_ptr<orvella::RibbonContents> ribbonContents_;
  std::function<QWidget*(int)> ribbonFactory_;
  // The four layer buttons kCmdFillLayer to kCmdShadowLayer in the ribbon (owned by it); null until it is made.
  CRadioFillColor* layerButtons_[4] = {};
  CRadioFillColor* makeLayerButton(int id);
  orvella::RibbonBar* ribbon_ = nullptr;
  QPointer<CSplashScreenEx> splash_;
  orvella::EditorBackgroundCache backgroundCache_;
  std::unique_ptr<orvella::StyleCommands> styles_;
  void connectStyleGalleries();

  stAttribute m_attrDefault;
  stAttribute m_attrSelection;
  stEnvironment m_env{};
  int32_t m_nToolMode = orvella::kToolSelect;
  int32_t m_nInsertShape = 0;
  bool longCommand_ = false;
  orvella::AttributeCommands attributes_{*this};
  orvella::RibbonFields* ribbonFields_ = nullptr;
  FramePlayMode play_{*this, app_, board_, documents_, panes_, router_, m_env};

  QTimer autoSaveTimer_;
  QString m_strBarsKey;
  QString m_strLayoutKey;

  std::unique_ptr<FrameStatusBar> status_;
};

// The main frame while one exists.
CMainFrame* mainFrame();
