// The main frame's side of the automation dialog: making it, binding it to each engine, and
// tearing it down after the engine.

#include "app/application.h"
#include "app/editor_view.h"
#include "app/main_frame.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "ui/worship_auto_dialog.h"
#include "worship/engine_worship_road.h"

using namespace orvella;

void CMainFrame::createAutoDialog() {
  m_pAutoDlg = new CAutoDlg(this, this);
  // A dialog without its page is of no use; the frame then runs without one.
  if (!m_pAutoDlg->page()) {
    delete m_pAutoDlg.data();
    return;
  }
  m_pAutoDlg->hide();
  m_pAutoDlg->page()->InitDatabases(&worship_, app_.m_nOutputFormat, app_.m_nLanguage);
  attachAutoDialog();
}

void CMainFrame::attachAutoDialog() {
  if (!m_pAutoDlg || !m_pEngine) return;
  const QSize output = app_.GetOutputSize();
  m_pAutoDlg->page()->AttachPlayEngine(m_pEngine.get(), worshipRoad_.get(), output, app_.GetThumbnailSize(),
                                       output.height() >= 720);
}

void CMainFrame::destroyAutoDialog() {
  if (m_pAutoDlg) {
    m_pAutoDlg->page()->SaveOnExit();
    m_pAutoDlg->page()->DetachPlayEngine();
  }
  m_pEngine.reset();
  delete m_pAutoDlg.data();
}

CAutoDlg* CMainFrame::autoDialog() const { return m_pAutoDlg.data(); }

void CMainFrame::bindPlayPage(CProjectManager& project) {
  // The kind decides, not the board: without one the output is the software one, 1920 by 1080.
  m_pAutoDlg->page()->SetProject(&project, !ProjectMatchesOutput(project));
}

void CMainFrame::PlaceAutomationDialog() {
  CLumatixView* view = documents_.GetActiveView();
  if (!m_pAutoDlg || !view) return;
  // Over the view, 2 pixels in at the sides and 1 at the top and bottom.
  const QRect r(view->mapTo(this, QPoint(0, 0)), view->size());
  m_pAutoDlg->setGeometry(r.x() + 2, r.y() + 1, r.width() - 4, r.height() - 2);
  m_pAutoDlg->raise();
}

void CMainFrame::FocusAutomationDialog() {
  if (mainFrameMode() != kModeEdit && m_pAutoDlg && m_pAutoDlg->isVisible()) m_pAutoDlg->takeFocus();
}

int CMainFrame::playPageMode() const { return mainFrameMode(); }

void CMainFrame::movePageCursor(int page, int flag) {
  (void)flag;
  CProjectManager* project = GetActiveProject();
  if (!project || page < 0 || page >= project->pageCount()) return;
  project->ExecuteCommand(CommandValue{page}, kCmdSelectPage);
  panes_.ResetPagePane();
  panes_.RepaintPagePanes();
}

void CMainFrame::showPlayMessage(int id) { showMessage(id, MessageKind::Warning, Buttons::Ok); }

orvella::PageView* CMainFrame::playPageView() { return documents_.GetActiveView(); }
