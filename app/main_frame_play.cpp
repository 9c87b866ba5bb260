// The main frame's modes, its key routing and single-page play.

#include <QApplication>
#include <QDockWidget>

#include "app/application.h"
#include "app/editor_view.h"
#include "app/main_frame.h"
#include "app/style_commands.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/virtual_keys.h"
#include "playout/hd_extreme.h"
#include "playout/play_engine.h"
#include "playout/project_engine_page.h"
#include "project/document.h"
#include "resources/string_ids.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"

using namespace orvella;

// Any mode other than edit, running output included, counts as play mode here. leavePlayMode can
// refuse, so the mode may be unchanged after this call.
void CMainFrame::OnPlayMode() {
  if (mainFrameMode() == kModeEdit)
    enterPlayMode();
  else
    leavePlayMode();
}

void CMainFrame::enterPlayMode() {
  CProjectManager* project = GetActiveProject();
  // Without the dialog nothing could play or take play mode back from the operator's keys.
  if (!project || !m_pAutoDlg) return;
  if (CLumatixView* view = documents_.GetActiveView()) view->setFocus();
  // The flag records whether play mode itself closed the panes, so leavePlayMode reopens them only
  // then. Panes the operator had already closed stay closed.
  if (panes_.ArePlayPanesOpen()) {
    panes_.ClosePlayPanes();
    m_bPanesClosedByPlayMode = 1;
  } else {
    m_bPanesClosedByPlayMode = 0;
  }
  setMainFrameMode(kModePlay);
  project->ExecuteCommand(CommandValue{}, kCmdReleaseCurrentPage);
  if (m_pEngine) m_pEngine->ResetState();
  bindPlayPage(*project);
  m_pAutoDlg->RefreshPlayControls();
  CuePage(project->currentIndex());
  PlaceAutomationDialog();
  panes_.ReloadPagePane();
  documents_.setTabRowVisible(false);
  m_pAutoDlg->show();
  // FocusAutomationDialog does nothing in edit mode or while the dialog is hidden, so it has to
  // follow both setMainFrameMode and show().
  FocusAutomationDialog();
  if (CLumatixView* view = documents_.GetActiveView()) view->update();
  router_.updateAll();
}

// Returns with the mode and the dialog untouched if the engine is still stepping after Stop(). The
// operator is told and can ask again.
void CMainFrame::leavePlayMode() {
  // While output runs, or a manual step holds a blinking or animated page in play mode, the
  // engine still renders the project's pages: it is stopped, and left time to end its step,
  // before the editor takes the pages back.
  if (m_pEngine && (mainFrameMode() == kModeOutput || m_pEngine->stepping())) {
    m_pEngine->Stop();
    if (m_pEngine->stepping()) {
      showMessage(kMsgStopAutomaticPlayout, MessageKind::Warning, Buttons::Ok);
      return;
    }
  }
  CLumatixView* view = documents_.GetActiveView();
  setMainFrameMode(kModeEdit);
  if (m_pAutoDlg) {
    m_pAutoDlg->hide();
    // Undoes bindPlayPage, so the dialog's page no longer has the project once the editor works on
    // it.
    m_pAutoDlg->page()->SetProject(nullptr, true);
  }
  CProjectManager* project = GetActiveProject();
  // Selects again the page that enterPlayMode released. A negative index means there is no current
  // page to select.
  if (project && project->currentIndex() >= 0)
    project->ExecuteCommand(CommandValue{project->currentIndex()}, kCmdSelectPage);
  if (m_pEngine) m_pEngine->ResetState();
  if (m_bPanesClosedByPlayMode) {
    panes_.OpenPlayPanes();
    panes_.RepaintPagePanes();
  }
  documents_.setTabRowVisible(true);
  if (view) {
    // The focus may have been in the dialog, which is gone.
    view->setFocus();
    view->relayout();
  }
  router_.updateAll();
}

// Returns 0 only when the dialog exists and declines the key. Edit mode answers 1 even without a
// view, and so does play or output mode without a dialog.
int CMainFrame::RouteKey(int key, int repeat, uint32_t flags) {
  (void)repeat;
  switch (mainFrameMode()) {
    case kModeEdit:
      if (CLumatixView* view = documents_.GetActiveView()) view->OnPlayKeyEdit(key, flags);
      break;
    default:
      if (m_pAutoDlg) return m_pAutoDlg->HandleKey(key) ? 1 : 0;
      break;
  }
  return 1;
}

// Ignores every key unless there is a board and an active project that matches the output.
void CMainFrame::OnPlayKey(int32_t key, int32_t cue) {
  CProjectManager* project = GetActiveProject();
  if (!board_ || !project || !ProjectMatchesOutput(*project)) return;
  CPlayEngine* engine = m_pEngine.get();
  switch (key) {
    case VK_RETURN:
      if (!engine) return;
      // A fresh page is cued only if `cue` is set and the engine holds no blink or animation. With
      // cue 1 and nothing held, the copy is cued and then Return is handled; with cue 1 during a
      // hold, Return goes straight to the page being held.
      if (!engine->IsBlinkHolding() && !engine->IsAnimationHolding() && cue) {
        std::shared_ptr<CPageManager> copy = project->outputCopy();
        // If the copy or the cue fails, Return must not reach the engine, which would otherwise
        // act without the requested page.
        if (!copy || !engine->CuePage(std::make_shared<ProjectEnginePage>(std::move(copy)))) return;
      }
      engine->HandleKey(VK_RETURN);
      break;
    // The project's play page is ended even when there is no engine to stop.
    case VK_MULTIPLY:
      if (engine) engine->Stop();
      project->EndPlayPage();
      break;
    case VK_ADD:
      if (engine) engine->SpeedUp();
      break;
    case VK_SUBTRACT:
      if (engine) engine->SlowDown();
      break;
    case VK_F12:
      if (engine) {
        engine->Stop();
        engine->HandleKey(VK_F12);
      }
      // Clearing the pane and ending the play page do not depend on the engine, so they stay
      // outside the check above.
      panes_.ClearPlayFrame();
      project->EndPlayPage();
      break;
    default:
      break;
  }
}

// A page playing in copies the engine's current frame to the play pane. A finished page ends the
// project's play page, and a zero flag leaves the last frame showing. The commands are refreshed
// for every state, including those not handled here.
void CMainFrame::OnPlayState(intptr_t state, intptr_t flag) {
  if (state == kPagePlayIn && m_pEngine) {
    stImage frame{};
    m_pEngine->GetFrameBuffer(&frame);
    panes_.ShowPlayFrame(frame.pixels, frame.width, frame.height);
  } else if (state == kPageDone) {
    if (flag) panes_.ClearPlayFrame();
    if (CProjectManager* project = GetActiveProject()) project->EndPlayPage();
  }
  router_.updateAll();
}

// Commands of the frame and the application ---------------------------------------------------

bool CMainFrame::onCommand(int id) {
  if (AttributeCommands::handles(id)) return attributes_.onCommand(id);
  switch (id) {
    case kCmdPlayMode: OnPlayMode(); return true;
    case kCmdPlayWindow:
      if (panes_.ArePlayPanesOpen()) {
        panes_.ClosePlayPanes();
        // Closing the panes by command also drops the project's play page; opening them sets none.
        if (CProjectManager* project = GetActiveProject()) project->SetPlayPage(nullptr);
      } else {
        panes_.OpenPlayPanes();
      }
      return true;
    // Shares the path of the F12 key: the view gets it in edit mode, the dialog otherwise.
    case kCmdEraseOutput: RouteKey(VK_F12, 0, 0); return true;
    case kCmdHardwareConfiguration:
      // Returning true marks the command as handled although nothing is done, so it does not fall
      // through to the style commands.
      if (!board_ || (m_pEngine && m_pEngine->IsRunning())) return true;
      // The restart question is asked only if Configure() reports success. The close is queued so
      // that it runs from the event loop, after this command has returned.
      if (board_->Configure() &&
          showMessage(kMsgRestartToApply, MessageKind::Question, Buttons::YesNo) == kReplyYes)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
      return true;
    default: break;
  }
  return chooseStyleFromRibbon(id) || styles_->onCommand(id);
}

bool CMainFrame::onUpdate(int id, CommandState* state) {
  if (AttributeCommands::handles(id)) return attributes_.onUpdate(id, state);
  const int mode = mainFrameMode();
  switch (id) {
    case kCmdHardwareConfiguration: state->enabled = board_ && !(m_pEngine && m_pEngine->IsRunning()); return true;
    case kCmdResetBoard: state->enabled = false; return true;
    // Checked in play and output mode alike, matching the test in OnPlayMode.
    case kCmdPlayMode: state->enabled = true; state->checked = mode != kModeEdit; return true;
    case kCmdPlayWindow: state->enabled = true; state->checked = panes_.ArePlayPanesOpen(); return true;
    case kCmdEraseOutput: state->enabled = board_ && mode == kModeEdit; return true;
    default: break;
  }
  return styles_->onUpdate(id, state);
}
