/*
 * Moves the main frame between editing, play and running output, and keeps the play engine, the
 * automation dialog and the play panes in step with that mode. The mode is held outside the class:
 * commands and keys change it through OnPlayMode, while the engine switches between play and
 * output through setMode. The worship databases need to be open before the dialog is made, and the
 * dialog meets the engine in attachAutoDialog. The engine's states come back through OnPlayState,
 * which feeds the play panes. In edit mode, play keys bypass the dialog and go to runEditPlay,
 * which uses this object as its frame.
 */
#include "app/frame_play_mode.h"

#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "app/editor_view.h"
#include "app/frame_documents.h"
#include "app/frame_panes.h"
#include "app/message_bus.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "playout/hd_extreme.h"
#include "playout/play_engine.h"
#include "playout/project_engine_page.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/worship_auto_dialog.h"
#include "worship/engine_worship_road.h"

using namespace orvella;

FramePlayMode::FramePlayMode(QWidget& window, CLumatixApp& app, IF_HDExtreme* board, FrameDocuments& documents,
                             FramePanes& panes, CommandRouter& router, const stEnvironment& env)
    : window_(window), app_(app), board_(board), documents_(documents), panes_(panes), router_(router), env_(env) {}

FramePlayMode::~FramePlayMode() { shutDown(); }

void FramePlayMode::openDatabases() {
  QStringList failed;
  openWorshipDatabases(&worship_, &failed);
  if (failed.isEmpty()) return;
  // Said once the window is up (not over the splash): the program runs without them, and the
  // next start makes them again (a full disk at a first start leaves no Bible).
  const QString text = loadString(kMsgWorshipDbNotMade).arg(failed.join(QStringLiteral(", ")));
  // The lambda holds the finished text and nothing of this object. With window_ as the context, Qt
  // drops the call if the window is destroyed before the event loop runs.
  QTimer::singleShot(0, &window_, [text] { showMessage(kMsgWorshipDbNotMade, text, MessageKind::Warning, Buttons::Ok); });
}

void FramePlayMode::createAutoDialog() {
  dialog_ = new CAutoDlg(this, &window_);
  // A dialog without its page is of no use; the frame then runs without one.
  if (!dialog_->page()) {
    // Deleting the dialog clears the QPointer, so the null checks on dialog_ elsewhere see that
    // there is none.
    delete dialog_.data();
    return;
  }
  dialog_->hide();
  dialog_->page()->InitDatabases(&worship_, app_.m_nOutputFormat, app_.m_nLanguage);
  attachAutoDialog();
}

// Does nothing until both the dialog and the engine exist, so createAutoDialog and
// CreatePlayEngine may run in either order and the later one makes the connection. The last
// argument tells the page whether the output has 720 lines or more: true for 1080, false for 576.
void FramePlayMode::attachAutoDialog() {
  if (!dialog_ || !engine_) return;
  const QSize output = app_.GetOutputSize();
  dialog_->page()->AttachPlayEngine(engine_.get(), worshipRoad_.get(), output, app_.GetThumbnailSize(),
                                    output.height() >= 720);
}

void FramePlayMode::shutDown() {
  // The page saves and lets go of the engine while the engine still exists. On a second call the
  // QPointer is null, and the resets and the delete below have nothing left to do.
  if (dialog_) {
    dialog_->page()->SaveOnExit();
    dialog_->page()->DetachPlayEngine();
  }
  // engineCalls_ was built over *engine_, so it goes before the engine.
  engineCalls_.reset();
  engine_.reset();
  delete dialog_.data();
}

// Detaches the page and destroys the old engine before building the next, so two engines never
// exist together on the same board and channel. The output and thumbnail sizes are read afresh
// from the application each time.
void FramePlayMode::CreatePlayEngine() {
  if (dialog_) dialog_->page()->DetachPlayEngine();
  engineCalls_.reset();
  engine_.reset();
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
  // Made once and then shared with each later engine; the page is handed the same object again in
  // attachAutoDialog.
  if (!worshipRoad_) worshipRoad_ = std::make_shared<EngineWorshipAdapter>();
  setup.worship = worshipRoad_;
  engine_ = std::make_unique<CPlayEngine>(std::move(setup));
  engineCalls_ = std::make_unique<PlayEngineCalls>(*engine_);
  attachAutoDialog();
}

CAutoDlg* FramePlayMode::autoDialog() const { return dialog_.data(); }

// Entering and leaving ------------------------------------------------------------------------

void FramePlayMode::OnPlayMode() {
  // Output running counts as play mode here, so the same command leaves from either state.
  if (mainFrameMode() == kModeEdit)
    enterPlayMode();
  else
    leavePlayMode();
}

void FramePlayMode::enterPlayMode() {
  CProjectManager* project = documents_.GetActiveProject();
  // Without the dialog nothing could play or take play mode back from the operator's keys.
  if (!project || !dialog_) return;
  if (CLumatixView* view = documents_.GetActiveView()) view->setFocus();
  // Noted before the panes close, because afterwards the answer would be lost. Each entry writes
  // the flag anew, so leaving need not clear it.
  panesClosedOnEntry_ = panes_.ArePlayPanesOpen();
  if (panesClosedOnEntry_) panes_.ClosePlayPanes();
  // FocusAutomationDialog below acts only outside edit mode and on a visible dialog, so both this
  // call and show() have to come before it.
  setMainFrameMode(kModePlay);
  project->ExecuteCommand(CommandValue{}, kCmdReleaseCurrentPage);
  // Play mode plays single pages: the pages picked beside the current one are dropped.
  project->ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);
  if (engine_) engine_->ResetState();
  // The play page gets the project before its current page is cued.
  bindPlayPage(*project);
  dialog_->RefreshPlayControls();
  CuePage(project->currentIndex());
  PlaceAutomationDialog();
  panes_.modeChanged();
  documents_.setTabRowVisible(false);
  dialog_->show();
  FocusAutomationDialog();
  if (CLumatixView* view = documents_.GetActiveView()) view->update();
  router_.updateAll();
}

void FramePlayMode::leavePlayMode() {
  // While output runs, or a manual step holds a blinking or animated page in play mode, the
  // engine still renders the project's pages: it is stopped, and left time to end its step,
  // before the editor takes the pages back.
  if (engine_ && (mainFrameMode() == kModeOutput || engine_->stepping())) {
    engine_->stopAndClearCue();
    // Still inside a step after the stop: the mode, the dialog and the panes stay as they are, and
    // the operator can leave again later.
    if (engine_->stepping()) {
      showMessage(kMsgStopAutomaticPlayout, MessageKind::Warning, Buttons::Ok);
      return;
    }
  }
  CLumatixView* view = documents_.GetActiveView();
  setMainFrameMode(kModeEdit);
  if (dialog_) {
    dialog_->hide();
    // No project goes with the locked state, so the hidden page keeps none to play.
    dialog_->page()->SetProject(nullptr, true);
  }
  CProjectManager* project = documents_.GetActiveProject();
  // Entry released the current page; selecting it again gives it back to the editor. A negative
  // index means there is no page to select.
  if (project && project->currentIndex() >= 0)
    project->ExecuteCommand(CommandValue{project->currentIndex()}, kCmdSelectPage);
  if (engine_) engine_->ResetState();
  if (panesClosedOnEntry_) panes_.OpenPlayPanes();
  documents_.setTabRowVisible(true);
  if (view) {
    // The focus may have been in the dialog, which is gone.
    view->setFocus();
    view->relayout();
  }
  router_.updateAll();
}

// Repeats the part of enterPlayMode that depends on the project: release its current page, bind it
// to the play page, then cue. The mode, the panes and the tab row are left alone.
void FramePlayMode::projectActivated(CProjectManager& project) {
  project.ExecuteCommand(CommandValue{}, kCmdReleaseCurrentPage);
  // The play page plays this project from now on, over this project's view.
  if (dialog_) bindPlayPage(project);
  CuePage(project.currentIndex());
  project.Bind(true);
  PlaceAutomationDialog();
}

// Needs dialog_; both callers check it first. The second argument is the lock: on a 1080-line
// output with a board type other than 5, an HD project gives false and an SD project true.
void FramePlayMode::bindPlayPage(CProjectManager& project) {
  // The kind decides, not the board: without one the output is the software one, 1920 by 1080.
  dialog_->page()->SetProject(&project, !ProjectMatchesOutput(project));
}

bool FramePlayMode::ProjectMatchesOutput(const CProjectManager& project) const {
  return !OutputFormatLocks(app_.m_nBoardType, app_.m_nOutputFormat, app_.GetOutputSize().height(),
                            project.formatIndex());
}

bool OutputFormatLocks(int boardType, int outputFormatIndex, int outputHeight, int projectKind) {
  // For this board type the height is not looked at: with format index 1, kind 0 is locked and
  // kind 1 is not. For other types, 576 lines lock kind 1, while a height such as 600 falls
  // through and locks nothing.
  if (boardType == 5) return projectKind != outputFormatIndex;
  if (outputHeight == 720 || outputHeight == 1080) return projectKind != 1;
  if (outputHeight == 486 || outputHeight == 576) return projectKind != 0;
  return false;
}

// The dialog over the view ----------------------------------------------------------------------

void FramePlayMode::PlaceAutomationDialog() {
  CLumatixView* view = documents_.GetActiveView();
  if (!dialog_ || !view) return;
  // Over the view, 2 pixels in at the sides and 1 at the top and bottom.
  const QRect r(view->mapTo(&window_, QPoint(0, 0)), view->size());
  // The rectangle is in the window's coordinates, as the dialog is its child. A 1000 by 600 view
  // at (10, 50) puts the dialog at (12, 51), 996 by 598.
  dialog_->setGeometry(r.x() + 2, r.y() + 1, r.width() - 4, r.height() - 2);
  dialog_->raise();
}

void FramePlayMode::FocusAutomationDialog() {
  if (mainFrameMode() != kModeEdit && dialog_ && dialog_->isVisible()) dialog_->takeFocus();
}

// The result tells only whether there was a dialog to take the command, not what the page did with
// it.
bool FramePlayMode::applyAutomationEffect(int32_t value, int32_t command) {
  if (!dialog_) return false;
  dialog_->ApplyEffectCommand(value, command);
  return true;
}

void FramePlayMode::CuePage(int32_t index) {
  if (dialog_) dialog_->CuePage(index);
}

void FramePlayMode::currentPageChanged(int32_t index, int32_t /*count*/, CurrentChange how, bool /*rowToTop*/) {
  if (how == CurrentChange::kCued) CuePage(index);
}

// Keys and the engine's states ------------------------------------------------------------------

bool FramePlayMode::RouteKey(PlayKey key) {
  // Outside edit mode without a dialog the key counts as taken, so it does not reach the control
  // with the focus. In edit mode it counts as taken whatever runEditPlay does with it.
  if (mainFrameMode() != kModeEdit) return !dialog_ || dialog_->HandleKey(key);
  runEditPlay(key.intent, *this);
  return true;
}

// Null without a board, without an active project, or when the project's kind is locked out, such
// as an HD project on a 576-line output.
CProjectManager* FramePlayMode::playableProject() {
  CProjectManager* project = documents_.GetActiveProject();
  return board_ && project && ProjectMatchesOutput(*project) ? project : nullptr;
}

bool FramePlayMode::arePlayPanesOpen() const { return panes_.ArePlayPanesOpen(); }

EditPlayEngine* FramePlayMode::editEngine() { return engineCalls_.get(); }

void FramePlayMode::navigateEditor(PlayIntent intent) {
  CLumatixView* view = documents_.GetActiveView();
  if (!view) return;
  using Move = CLumatixView::PageMove;
  switch (intent) {
    case PlayIntent::kPrevious: view->movePage(Move::kPrevious); break;
    case PlayIntent::kNext: view->movePage(Move::kNext); break;
    case PlayIntent::kFirst: view->movePage(Move::kFirst); break;
    case PlayIntent::kLast: view->movePage(Move::kLast); break;
    default: break;
  }
}

void FramePlayMode::clearPlayFrame() { panes_.ClearPlayFrame(); }

// The frame is fetched only when a page plays in. When a page is done, the flag decides whether
// the panes are cleared, but the project's play page ends either way. Other states just refresh
// the commands.
void FramePlayMode::OnPlayState(intptr_t state, intptr_t flag) {
  if (state == kPagePlayIn && engine_) {
    stImage frame{};
    engine_->GetFrameBuffer(&frame);
    panes_.ShowPlayFrame(frame.pixels, frame.width, frame.height);
  } else if (state == kPageDone) {
    if (flag) panes_.ClearPlayFrame();
    if (CProjectManager* project = documents_.GetActiveProject()) project->EndPlayPage();
  }
  router_.updateAll();
}

void FramePlayMode::postMessage(int message, intptr_t wParam, intptr_t lParam) {
  // The qualified name reaches the message bus; unqualified, the call would find this method and
  // recurse.
  orvella::postMessage(message, wParam, lParam);
}

// Each exchange succeeds only from the expected mode. If the operator is already back in edit mode
// when the engine reports the end of output, output to play fails, edit mode stands and no message
// is sent. The message is posted because this runs on the engine's thread.
void FramePlayMode::setMode(int mode) {
  // The engine moves only between play and output running; leaving play mode meanwhile wins.
  const bool changed = mode == kModeOutput ? exchangeMainFrameMode(kModePlay, kModeOutput)
                                           : exchangeMainFrameMode(kModeOutput, kModePlay);
  if (changed) orvella::postMessage(kWmModeChanged);
}

// The play page's side ------------------------------------------------------------------------

int FramePlayMode::mode() const { return mainFrameMode(); }

void FramePlayMode::movePageCursor(int page, int flag) {
  CProjectManager* project = documents_.GetActiveProject();
  // With five pages, 0 to 4 are accepted; anything else leaves the cursor where it is.
  if (!project || page < 0 || page >= project->pageCount()) return;
  project->SelectPage(page, flag != 0);
}

void FramePlayMode::showPlayMessage(int id) { showMessage(id, MessageKind::Warning, Buttons::Ok); }

PageView* FramePlayMode::playPageView() { return documents_.GetActiveView(); }

void FramePlayMode::clearPageListFocus() { panes_.SetPageListFocus(false, true); }

// Commands --------------------------------------------------------------------------------------

CommandTarget::Action FramePlayMode::action(int id) {
  // The returned actions capture this object, so they must not be run after it is gone. An id not
  // listed gives an empty Action.
  switch (id) {
    case kCmdPlayMode: return [this] { OnPlayMode(); return true; };
    case kCmdPlayWindow:
      return [this] {
        // Looked up when the command runs, not when the action is fetched. Closing the panes also
        // takes the play page from the project.
        if (panes_.ArePlayPanesOpen()) {
          panes_.ClosePlayPanes();
          if (CProjectManager* project = documents_.GetActiveProject()) project->SetPlayPage(nullptr);
        } else {
          panes_.OpenPlayPanes();
        }
        return true;
      };
    case kCmdEraseOutput: return [this] { runEditPlay(PlayIntent::kErase, *this); return true; };
    case kCmdHardwareConfiguration:
      return [this] {
        if (!board_ || (engine_ && engine_->IsRunning())) return true;
        // The question comes only if Configure returns true. On yes the close is queued, so the
        // window closes after this command has returned.
        if (board_->Configure() &&
            showMessage(kMsgRestartToApply, MessageKind::Question, Buttons::YesNo) == kReplyYes)
          QMetaObject::invokeMethod(&window_, [this] { window_.close(); }, Qt::QueuedConnection);
        return true;
      };
    // Its update keeps it disabled: the board takes no reset here.
    case kCmdResetBoard: return [] { return false; };
    default: return {};
  }
}

// True means the id belongs here and its state was filled in. Play Mode shows as checked while
// output runs too, since anything but edit mode counts.
bool FramePlayMode::onUpdate(int id, CommandState* state) {
  const int mode = mainFrameMode();
  switch (id) {
    case kCmdHardwareConfiguration: state->enabled = board_ && !(engine_ && engine_->IsRunning()); return true;
    case kCmdResetBoard: state->enabled = false; return true;
    case kCmdPlayMode: state->enabled = true; state->checked = mode != kModeEdit; return true;
    case kCmdPlayWindow: state->enabled = true; state->checked = panes_.ArePlayPanesOpen(); return true;
    case kCmdEraseOutput: state->enabled = board_ && mode == kModeEdit; return true;
    default: return false;
  }
}
