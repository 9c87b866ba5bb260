#include "app/main_frame.h"
#include "app/style_commands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QScreen>
#include <QSettings>

#include "app/accelerators.h"
#include "app/application.h"
#include "app/child_frame.h"
#include "app/editor_view.h"
#include "app/main_frame_options.h"
#include "app/main_frame_ribbon.h"
#include "platform/user_profile.h"
#include "ui/ribbon_bar.h"
#include "app/message_bus.h"
#include "app/splash_screen.h"
#include "objects/command_ids.h"
#include "platform/folders.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "playout/hd_extreme.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "project/page_clipboard.h"
#include "project/settings_files.h"
#include "resources/string_ids.h"
#include "ui/worship_auto_dialog.h"
#include "worship/engine_worship_road.h"

using namespace orvella;

namespace {

CMainFrame* gFrame = nullptr;


// The auto-save period as stored, kept to its range.
int autoSaveMinutes(const stEnvironment& env) {
  const int minutes = env.autoBackupMinutes;
  return minutes >= 1 && minutes <= 60 ? minutes : 5;
}

}  // namespace

CMainFrame* mainFrame() { return gFrame; }

CMainFrame::CMainFrame(CLumatixApp& app, IF_HDExtreme* board)
    : app_(app), board_(board), documents_(*this, app, [this](bool active) { OnProjectActivated(active); }) {
  gFrame = this;
  LoadDefaultAttribute(&m_attrDefault);
  LoadEnvironment(&m_env);
  // A stored period outside 1..60 would make the timer fire all the time or never.
  m_env.autoBackupMinutes = autoSaveMinutes(m_env);
  m_attrSelection = m_attrDefault;
  styles_ = std::make_unique<StyleCommands>(*this);
  styles_->load();
  setMainFrameMode(kModeEdit);
  dialogCommands_ = std::make_unique<orvella::FrameDialogCommands>(*this);
  router_.setChain([this] {
    std::vector<CommandTarget*> chain;
    if (CLumatixView* view = documents_.GetActiveView()) chain.push_back(view);
    chain.push_back(this);
    chain.push_back(&documents_);
    if (ribbonContents_) chain.push_back(ribbonContents_.get());
    chain.push_back(dialogCommands_.get());
    return chain;
  });
}

CMainFrame::~CMainFrame() {
  // The engine goes first: it posts to the frame and the play page and renders pages of the open
  // projects. The dialog follows it.
  destroyAutoDialog();
  if (MessageBus* bus = MessageBus::instance()) {
    bus->setHandler(kWmPlayState, nullptr);
    bus->setHandler(kWmAttributesChanged, nullptr);
    bus->setHandler(kWmAutoSave, nullptr);
  }
  writeSettings();
  SaveRecentFonts();
  // The ribbon's fields show models the contents own: the widgets go first.
  delete ribbon_;
  ribbon_ = nullptr;
  if (gFrame == this) gFrame = nullptr;
}

void CMainFrame::writeSettings() {
  SaveEnvironment(m_env);
  SaveDefaultAttribute(m_attrDefault);
}

bool CMainFrame::Create() {
  const QString title = QString::asprintf("%s Ver%.2f", "Orvella-HD", static_cast<double>(CLumatixApp::kVersion));
  splash_ = new CSplashScreenEx();
  splash_->Create(this, QString(), 4000, CSplashScreenEx::kStyleFrame);
  splash_->SetBitmap(2300);
  splash_->SetCompany("Halvik");
  splash_->SetTitle(title);
  splash_->SetText("Initializing...");
  splash_->Show();

  setWindowTitle("Orvella-HD");
  resize(1400, 800);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - 1400) / 2, area.y() + (area.height() - 800) / 2);
  }
  status_ = std::make_unique<FrameStatusBar>(*this, board_);
  if (splash_) splash_->SetText(loadString(kStrLoadingRibbon));
  CreateGalleries();
  if (!CreateRibbon()) return false;
  installAccelerators(this, router_);

  documents_.buildTabs(*this);

  if (splash_) splash_->SetText(loadString(kStrLoadingPanes));
  panes_.build(*this, *status_);
  restoreLayouts();
  CLumatixApp::LoadSkin();
  if (board_) {
    if (splash_) splash_->SetText(loadString(kStrLoadingHardware));
    status_->showOutputNotice();
  }
  if (splash_) splash_->SetText(loadString(kStrLoadingDatabase));
  openWorshipDatabases(&worship_);
  createAutoDialog();
  installMessageHandlers();
  if (splash_) splash_->Hide();
  startAutoSaveTimer();
  router_.startIdleUpdates();
  return true;
}

void CMainFrame::installMessageHandlers() {
  MessageBus* bus = MessageBus::instance();
  if (!bus) return;
  bus->setHandler(kWmPlayState, [this](intptr_t w, intptr_t l) { OnPlayState(w, l); });
  bus->setHandler(kWmAttributesChanged, [this](intptr_t, intptr_t) { UpdateLayerButtons(1); });
  bus->setHandler(kWmAutoSave, [this](intptr_t, intptr_t) {
    for (CChildFrame* child : documents_.children()) child->view()->OnAutoSave();
  });
  // The engine's mode changes arrive as posts too, so the windows follow on their own thread.
  bus->setHandler(kWmModeChanged, [this](intptr_t, intptr_t) { router_.updateAll(); });
}

void CMainFrame::restoreLayouts() {
  m_strBarsKey = CommandBarsKey(m_env.language);
  m_strLayoutKey = PaneLayoutKey(m_env.language);
  const std::unique_ptr<QSettings> profile = openUserProfile();
  const QByteArray state = profile->value(m_strLayoutKey + "/State").toByteArray();
  if (!state.isEmpty()) restoreState(state);
}

void CMainFrame::saveLayouts() {
  const std::unique_ptr<QSettings> profile = openUserProfile();
  profile->setValue(m_strLayoutKey + "/State", saveState());
  profile->setValue(m_strBarsKey + "/Geometry", saveGeometry());
}

// Documents -------------------------------------------------------------------------------------

void CMainFrame::OnProjectActivated(bool active) {
  CProjectManager* p = GetActiveProject();
  if (!active) {
    if (mainFrameMode() == kModeEdit && p) p->BindPanes(false);
    return;
  }
  if (!p) {
    status_->clearProjectPanes();
    status_->SetFormatIndicator(nullptr);
    return;
  }
  if (CLumatixView* view = documents_.GetActiveView()) {
    const QSize frameSize = p->frameSize();
    const RectI r = view->pageRect();
    status_->SetZoomIndicator(r.width(), r.height(), frameSize.width(), frameSize.height());
  }
  status_->SetFormatIndicator(p);
  SetPageIndicator(p->currentIndex() + 1, p->pageCount());
  if (mainFrameMode() == kModeEdit) {
    p->AttachCurrentPage();
    p->BindPanes(true);
  } else {
    p->ExecuteCommand(CommandValue{}, kCmdReleaseCurrentPage);
    // The play page plays this project from now on, over this project's view.
    if (m_pAutoDlg) bindPlayPage(*p);
    CuePage(p->currentIndex());
    p->BindPanes(true);
    PlaceAutomationDialog();
  }
}

// Engine ----------------------------------------------------------------------------------------

void CMainFrame::CreatePlayEngine() {
  if (m_pAutoDlg) m_pAutoDlg->page()->DetachPlayEngine();
  m_pEngine.reset();
  PlayEngineSetup setup;
  setup.board = board_;
  setup.channel = 0;
  const QSize output = app_.GetOutputSize();
  setup.width = output.width();
  setup.height = output.height();
  const QSize thumb = app_.GetThumbnailSize();
  setup.thumbnailWidth = thumb.width();
  setup.thumbnailHeight = thumb.height();
  setup.mainFrame = this;
  if (!worshipRoad_) worshipRoad_ = std::make_shared<EngineWorshipAdapter>();
  setup.worship = worshipRoad_;
  m_pEngine = std::make_unique<CPlayEngine>(std::move(setup));
  attachAutoDialog();
}

const PlayEngineState* CMainFrame::playEngine() const { return m_pEngine.get(); }

void CMainFrame::postMessage(int message, intptr_t wParam, intptr_t lParam) {
  orvella::postMessage(message, wParam, lParam);
}

void CMainFrame::setMode(int mode) {
  // The engine moves only between play and output running; leaving play mode meanwhile wins.
  const bool changed = mode == kModeOutput ? exchangeMainFrameMode(kModePlay, kModeOutput)
                                           : exchangeMainFrameMode(kModeOutput, kModePlay);
  if (changed) orvella::postMessage(kWmModeChanged);
}

int32_t CMainFrame::mode() const { return mainFrameMode(); }

bool CMainFrame::isStartupFinished() const { return app_.m_bStartupDone != 0; }

bool OutputFormatLocks(int boardType, int outputFormatIndex, int outputHeight, int projectKind) {
  if (boardType == 5) return projectKind != outputFormatIndex;
  if (outputHeight == 720 || outputHeight == 1080) return projectKind != 1;
  if (outputHeight == 486 || outputHeight == 576) return projectKind != 0;
  return false;
}

bool CMainFrame::ProjectMatchesOutput(const CProjectManager& project) const {
  return !OutputFormatLocks(app_.m_nBoardType, app_.m_nOutputFormat, app_.GetOutputSize().height(),
                            project.formatIndex());
}

// Status bar ------------------------------------------------------------------------------------

void CMainFrame::SetPageIndicator(int32_t page, int32_t count) { status_->SetPageIndicator(page, count); }

void CMainFrame::CuePage(int32_t index) {
  if (m_pAutoDlg) m_pAutoDlg->CuePage(index);
}

void CMainFrame::postAttributesChanged() { orvella::postMessage(kWmAttributesChanged); }

// Auto-save -------------------------------------------------------------------------------------

void CMainFrame::startAutoSaveTimer() {
  autoSaveTimer_.disconnect();
  connect(&autoSaveTimer_, &QTimer::timeout, this, [this] { OnAutoSaveTimer(); });
  autoSaveTimer_.start(autoSaveMinutes(m_env) * 60'000);
}

bool CMainFrame::isBusy() const {
  if (longCommand_ || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
  for (CChildFrame* child : documents_.children())
    if (child->view()->isTracking()) return true;
  return false;
}

void CMainFrame::OnAutoSaveTimer() {
  if (!m_env.autoBackup || mainFrameMode() != kModeEdit) return;
  // Never inside a modal loop, a drag or an edit: the next tick saves.
  if (isBusy()) return;
  orvella::postMessage(kWmAutoSave);
}

// Closing ---------------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (mainFrameMode() == kModeOutput) {
    showMessage(kMsgStopAutoPlayout, MessageKind::Warning, Buttons::Ok);
    event->ignore();
    return;
  }
  if (mainFrameMode() != kModeEdit) leavePlayMode();
  autoSaveTimer_.stop();
  saveLayouts();
  // Every project closes; one that stays open (a failed save kept) keeps the window open.
  if (!documents_.closeAll()) {
    startAutoSaveTimer();
    event->ignore();
    return;
  }
  panes_.setClosing();
  event->accept();
}
