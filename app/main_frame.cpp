/*
 * Builds the main window, ties its documents, panes, status bar, ribbon and play mode together,
 * and takes them down again. The constructor loads the settings and defines the command chain,
 * while Create makes the visible parts and must run before anything uses the status bar. Project
 * activation updates the caption and indicators, then goes either to editing or to play mode,
 * depending on the current mode. Auto-save passes from the timer through a posted message to the
 * open views, and closing stops it until the outcome is known.
 */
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
#include "app/message_bus.h"
#include "app/splash_screen.h"
#include "objects/command_ids.h"
#include "platform/folders.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "platform/user_profile.h"
#include "project/document.h"
#include "project/page_clipboard.h"
#include "project/settings_files.h"
#include "resources/string_ids.h"
#include "ui/ribbon_bar.h"

using namespace orvella;

namespace {

// Set by the constructor and cleared by the destructor, so it is null outside a frame's lifetime.
CMainFrame* gFrame = nullptr;


// The auto-save period as stored, kept to its range.
int autoSaveMinutes(const stEnvironment& env) {
  // The limits themselves are valid: 1 and 60 are kept, while 0 or 61 gives 5.
  const int minutes = env.autoBackupMinutes;
  return minutes >= 1 && minutes <= 60 ? minutes : 5;
}

}  // namespace

CMainFrame* mainFrame() { return gFrame; }

CMainFrame::CMainFrame(CLumatixApp& app, IF_HDExtreme* board)
    : app_(app), board_(board), documents_(*this, app, [this](bool active) { OnProjectActivated(active); }) {
  // Registered before the loading below, so mainFrame() already answers for code that those steps
  // call.
  gFrame = this;
  LoadDefaultAttribute(&m_attrDefault);
  LoadEnvironment(&m_env);
  // A stored period outside 1..60 would make the timer fire all the time or never.
  m_env.autoBackupMinutes = autoSaveMinutes(m_env);
  // Copied only after the defaults are loaded, so the selection block starts out equal to them.
  m_attrSelection = m_attrDefault;
  styles_ = std::make_unique<StyleCommands>(*this);
  styles_->load();
  setMainFrameMode(kModeEdit);
  dialogCommands_ = std::make_unique<orvella::FrameDialogCommands>(*this);
  // Each call builds a fresh list, because the active view changes and the ribbon contents exist
  // only once made. The view comes first and the dialog commands last.
  router_.setChain([this] {
    std::vector<CommandTarget*> chain;
    if (CLumatixView* view = documents_.GetActiveView()) chain.push_back(view);
    chain.push_back(&play_);
    chain.push_back(&attributes_);
    chain.push_back(styles_.get());
    chain.push_back(&documents_);
    if (ribbonContents_) chain.push_back(ribbonContents_.get());
    chain.push_back(dialogCommands_.get());
    return chain;
  });
}

CMainFrame::~CMainFrame() {
  // The engine goes first: it posts to play mode and the play page and renders pages of the open
  // projects. The dialog follows it.
  play_.shutDown();
  // The projects outlive the frame's members (the tabs go with the window): they tell no one.
  documents_.listenTo(nullptr);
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
  // Cleared only if it still points here, so the registration of another frame made in the
  // meantime survives.
  if (gFrame == this) gFrame = nullptr;
}

// The constructor has already corrected the auto-save period in m_env, so an out-of-range stored
// value is replaced in the file too.
void CMainFrame::writeSettings() {
  SaveEnvironment(m_env);
  SaveDefaultAttribute(m_attrDefault);
}

void CMainFrame::adoptSplash(CSplashScreenEx* splash) { splash_ = splash; }

bool CMainFrame::Create() {
  // A splash adopted before this call is reused; otherwise one is shown now.
  if (!splash_) splash_ = showStartupSplash(this);

  showCaption();
  resize(1400, 800);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres the window in the usable screen area: an area 1920 wide starting at x 0 gives (1920
    // - 1400) / 2 = 260. On a smaller area the offset turns negative.
    move(area.x() + (area.width() - 1400) / 2, area.y() + (area.height() - 800) / 2);
  }
  // Must come before the listeners are set, since they take its raw pointer, and before any
  // project is activated, since OnProjectActivated uses it unchecked.
  status_ = std::make_unique<FrameStatusBar>(*this, board_);
  documents_.setListeners({&panes_, status_.get(), &attributes_, &play_});
  documents_.setTitleHandler([this] { showCaption(); });
  if (splash_) splash_->SetText(loadString(kStrLoadingRibbon));
  CreateGalleries();
  // A failure here leaves before the tabs, panes, message handlers and auto-save timer exist.
  if (!CreateRibbon()) return false;
  installAccelerators(this, router_);

  documents_.buildTabs(*this);

  if (splash_) splash_->SetText(loadString(kStrLoadingPanes));
  panes_.build(*this);
  // Runs after the ribbon and panes are built, because saved state can only be applied to widgets
  // that already exist.
  restoreLayouts();
  CLumatixApp::LoadSkin();
  if (board_) {
    if (splash_) splash_->SetText(loadString(kStrLoadingHardware));
    status_->showOutputNotice();
  }
  if (splash_) splash_->SetText(loadString(kStrLoadingDatabase));
  play_.openDatabases();
  play_.createAutoDialog();
  installMessageHandlers();
  if (splash_) splash_->Hide();
  // Started after the message handlers are installed, so the first tick's post finds its receiver.
  startAutoSaveTimer();
  router_.startIdleUpdates();
  return true;
}

void CMainFrame::installMessageHandlers() {
  MessageBus* bus = MessageBus::instance();
  if (!bus) return;
  bus->setHandler(kWmPlayState, [this](intptr_t w, intptr_t l) { play_.OnPlayState(w, l); });
  bus->setHandler(kWmAttributesChanged, [this](intptr_t, intptr_t) { UpdateLayerButtons(1); });
  // Receives what OnAutoSaveTimer posts and passes it to the view of each open project.
  bus->setHandler(kWmAutoSave, [this](intptr_t, intptr_t) {
    for (CChildFrame* child : documents_.children()) child->view()->OnAutoSave();
  });
  // The engine's mode changes arrive as posts too, so the windows follow on their own thread.
  bus->setHandler(kWmModeChanged, [this](intptr_t, intptr_t) { router_.updateAll(); });
}

void CMainFrame::restoreLayouts() {
  // saveLayouts writes under these same two keys, so it relies on this having run first.
  m_strBarsKey = CommandBarsKey(m_env.language);
  m_strLayoutKey = PaneLayoutKey(m_env.language);
  const std::unique_ptr<QSettings> profile = openUserProfile();
  if (ribbon_) ribbon_->setMinimised(profile->value(m_strBarsKey + "/Minimised", false).toBool());
  const QByteArray state = profile->value(m_strLayoutKey + "/State").toByteArray();
  // With nothing stored, as on a first start, the arrangement made by the panes' build stays.
  if (!state.isEmpty()) restoreState(state);
}

void CMainFrame::saveLayouts() {
  const std::unique_ptr<QSettings> profile = openUserProfile();
  profile->setValue(m_strLayoutKey + "/State", saveState());
  // The window always starts maximised: of the bars only the ribbon's own state is kept.
  if (ribbon_) profile->setValue(m_strBarsKey + "/Minimised", ribbon_->isMinimised());
}

// Documents -------------------------------------------------------------------------------------

void CMainFrame::OnProjectActivated(bool active) {
  CProjectManager* p = GetActiveProject();
  if (!active) {
    // Outside edit mode the project is left as it is, because binding belongs to editing only.
    if (mainFrameMode() == kModeEdit && p) p->Bind(false);
    return;
  }
  // Also called with null when no project is left, so the listeners let go of the previous one.
  documents_.listenTo(p);
  showCaption();
  if (!p) {
    status_->clearProjectPanes();
    status_->SetFormatIndicator(nullptr);
    return;
  }
  if (CLumatixView* view = documents_.GetActiveView()) {
    const QSize frameSize = p->frameSize();
    const QSize shown = view->shownPageSize();
    status_->SetZoomIndicator(shown.width(), shown.height(), frameSize.width(), frameSize.height());
  }
  status_->SetFormatIndicator(p);
  // In edit mode the current page is attached before the project is bound; in the play and output
  // modes play mode takes over the project instead.
  if (mainFrameMode() == kModeEdit) {
    p->AttachCurrentPage();
    p->Bind(true);
  } else {
    play_.projectActivated(*p);
  }
}

void CMainFrame::showCaption() {
  const CLumatixDoc* doc = documents_.GetActiveDoc();
  const QString program = QStringLiteral("Orvella-HD");
  // A document titled "News" gives "News - Orvella-HD"; with none open the program name stands
  // alone.
  setWindowTitle(doc ? QStringLiteral("%1 - %2").arg(doc->GetTitle(), program) : program);
}

// Play mode -------------------------------------------------------------------------------------

int32_t CMainFrame::mode() const { return mainFrameMode(); }

bool CMainFrame::isStartupFinished() const { return app_.m_bStartupDone != 0; }

// Posted rather than done at once: the layer buttons are updated when the message is handled,
// after the calling object has finished its change.
void CMainFrame::attributesChanged() { orvella::postMessage(kWmAttributesChanged); }

// Auto-save -------------------------------------------------------------------------------------

void CMainFrame::startAutoSaveTimer() {
  // This also runs again after a cancelled close. Without dropping the old connection, each tick
  // would then call the handler twice.
  autoSaveTimer_.disconnect();
  connect(&autoSaveTimer_, &QTimer::timeout, this, [this] { OnAutoSaveTimer(); });
  // The period is in minutes and the timer wants milliseconds: 5 becomes 300,000. Starting a
  // running timer begins its period anew.
  autoSaveTimer_.start(autoSaveMinutes(m_env) * 60'000);
}

bool CMainFrame::isBusy() const {
  // Popups count as well, so an open menu holds auto-save back just as a dialog does.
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
  // While output runs the window refuses to close, and nothing has been stopped or saved at this
  // point.
  if (mainFrameMode() == kModeOutput) {
    showMessage(kMsgStopAutoPlayout, MessageKind::Warning, Buttons::Ok);
    event->ignore();
    return;
  }
  // Play mode is left before the projects close, so they are not closed under it.
  if (mainFrameMode() != kModeEdit) play_.leavePlayMode();
  // Stopped first so that no tick posts a save while projects are closing. The layout is stored
  // before the outcome is known, so even a cancelled close keeps it.
  autoSaveTimer_.stop();
  saveLayouts();
  // Every project closes; one that stays open (a failed save kept) keeps the window open.
  if (!documents_.closeAll()) {
    // The window stays in use, so auto-save resumes with a full period.
    startAutoSaveTimer();
    event->ignore();
    return;
  }
  panes_.setClosing();
  event->accept();
}
