// The main frame's four docking panes and what the panes ask of the frame.

#include <QDockWidget>
#include <QMenu>

#include "app/main_frame.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/pane_host.h"
#include "ui/pane_outline.h"
#include "ui/pane_play.h"
#include "ui/pane_slide.h"
#include "ui/transition_icons.h"

using namespace orvella;

// What the page-list panes ask of the main frame, answered by the frame.
class FramePaneHost final : public orvella::PaneHost {
 public:
  // The frame creates this host in buildPanes and owns it through paneHost_, so the reference
  // lives as long as it is needed.
  explicit FramePaneHost(CMainFrame& frame) : frame_(frame) {}

  int32_t mode() const override { return orvella::mainFrameMode(); }
  bool pageListFocus() const override { return frame_.pageListFocus(); }
  // The second argument is false: the panes are repainted in the new selection colour but not
  // reloaded.
  void setPageListFocus(bool focus) override { frame_.SetPageListFocus(focus, false); }
  int runPageCommand(int32_t command, int32_t index) override {
    CProjectManager* project = frame_.GetActiveProject();
    // A pane may ask while no project is active; it then gets 0.
    return project ? project->ExecuteCommand(orvella::CommandValue{index}, command) : 0;
  }
  void runCommand(int32_t command) override { frame_.router_.execute(command); }
  int32_t trackPopupMenu(QMenu& menu, const QPoint& globalPos) override {
    QAction* chosen = menu.exec(globalPos);
    // Menu entries must have their number in the action's data, since that is what the pane gets
    // back. Dismissing the menu gives 0, so 0 cannot serve as an entry.
    return chosen ? chosen->data().toInt() : 0;
  }
  void ShowEffectTab(int32_t effectType) override { frame_.ShowEffectTab(effectType); }
  void TogglePlayMode() override { frame_.OnPlayMode(); }
  // The 32 x 32 transition icons, drawn once and kept for the run.
  const QImage* transitionIcon(int32_t type) const override {
    static const std::vector<QImage> icons = [] {
      std::vector<QImage> all;
      for (int t = 0; t < orvella::kEffectTypeCount; ++t) all.push_back(orvella::transitionIcon(t, 32));
      return all;
    }();
    // Types outside the table and icons that came out null both give nullptr, so the caller needs
    // one test for a missing icon.
    if (type < 0 || type >= static_cast<int32_t>(icons.size()) || icons[type].isNull()) return nullptr;
    return &icons[type];
  }
  const uint32_t* playFrame() const override { return frame_.m_pPlayFrame.data(); }
  void clearPlayFrame() override { frame_.ClearPlayFrame(); }
  void repaintPlayPanes() override {
    frame_.playDlg_->Refresh();
    frame_.playTextDlg_->Refresh();
  }

 private:
  CMainFrame& frame_;
};

// Defined here because delete needs the complete class, which the frame's owning pointer can do
// without.
void CMainFrame::PaneHostDeleter::operator()(FramePaneHost* host) const { delete host; }

namespace {

QDockWidget* makePane(QMainWindow* owner, const char* name, int titleId, QWidget* body) {
  auto* pane = new QDockWidget(loadString(titleId), owner);
  // Qt's saveState and restoreState recognise a dock by its object name, so the names must stay
  // unique, and changing one loses its saved place.
  pane->setObjectName(QString::fromLatin1(name));
  // Panes move and tab, but their captions neither close nor float them.
  pane->setFeatures(QDockWidget::DockWidgetMovable);
  pane->setWidget(body);
  return pane;
}

}  // namespace

void CMainFrame::buildPanes() {
  // The host comes first, since the four pane bodies are given its pointer in their constructors.
  paneHost_.reset(new FramePaneHost(*this));
  // The bodies are created without a parent; setWidget in makePane hands each one to its dock,
  // which then owns it.
  slideDlg_ = new CPreviewDlg(paneHost_.get());
  outlineDlg_ = new CTextDlg(paneHost_.get());
  playDlg_ = new CPlayDlg(paneHost_.get());
  playTextDlg_ = new CPlayTextDlg(paneHost_.get());
  slidePane_ = makePane(this, "pane550", kStrSlidePane, slideDlg_);
  outlinePane_ = makePane(this, "pane551", kStrOutlinePane, outlineDlg_);
  playPane_ = makePane(this, "pane553", kStrPlayPane, playDlg_);
  textPane_ = makePane(this, "pane554", kStrTextPane, playTextDlg_);
  for (QWidget* body : std::initializer_list<QWidget*>{slideDlg_, outlineDlg_}) {
    body->setMinimumSize(140, 200);
    body->setMaximumSize(340, 5000);
  }
  for (QWidget* body : std::initializer_list<QWidget*>{playDlg_, playTextDlg_}) {
    // Equal minimum and maximum widths fix the play panes at 170 pixels, while the page panes
    // above may range from 140 to 340.
    body->setMinimumSize(170, 200);
    body->setMaximumSize(170, 2000);
  }
  addDockWidget(Qt::LeftDockWidgetArea, slidePane_);
  tabifyDockWidget(slidePane_, outlinePane_);
  // Tabifying places the Outline pane over the Slide pane, so the Slide pane is raised to be the
  // one in front at the start.
  slidePane_->raise();
  addDockWidget(Qt::RightDockWidgetArea, playPane_);
  tabifyDockWidget(playPane_, textPane_);
  resizeDocks({slidePane_, playPane_}, {260, 170}, Qt::Horizontal);
  // The play panes are docked and tabbed now but stay hidden until OpenPlayPanes.
  textPane_->hide();
  playPane_->hide();
  for (QDockWidget* pane : {slidePane_, outlinePane_, playPane_, textPane_}) {
    // Qt also sends this signal when a tab is switched, so a pane is brought up to date as it
    // comes forward, not just when shown. The pane pointer is captured by value because the loop
    // variable is gone by then.
    connect(pane, &QDockWidget::visibilityChanged, this, [this, pane](bool visible) {
      if (visible) onPaneShown(pane);
    });
  }
}

void CMainFrame::onPaneShown(QDockWidget* pane) {
  // A pane that comes forward catches up with the project's selection and play page.
  CProjectManager* project = GetActiveProject();
  // While the frame is closing, panes may still change visibility; they are then left alone.
  if (!project || closing_) return;
  if (pane == slidePane_) {
    // The page panes follow the current page. An effect icon picked earlier is dropped first, so
    // selectedEffectIcon does not report a stale one.
    slideDlg_->ClearIconSelection();
    slideDlg_->SetCurSel(project->currentIndex(), true, true);
  } else if (pane == outlinePane_) {
    outlineDlg_->SetCurSel(project->currentIndex(), true, true);
  } else if (pane == playPane_) {
    // The play panes follow the play page, which is kept apart from the current page, and only
    // scroll it into view.
    playDlg_->EnsureVisible(project->GetPlayPageIndex(), false);
  } else if (pane == textPane_) {
    playTextDlg_->EnsureVisible(project->GetPlayPageIndex(), false);
  }
}

bool CMainFrame::ArePlayPanesOpen() const {
  // isHidden reports an explicit hide, unlike isVisible, so a pane lying behind the other's tab
  // still counts as open.
  return playPane_ && textPane_ && !playPane_->isHidden() && !textPane_->isHidden();
}

void CMainFrame::OpenPlayPanes() {
  playPane_->show();
  textPane_->show();
  // Both panes share one tab group, so the play pane is raised to be the one in front.
  playPane_->raise();
}

void CMainFrame::ClosePlayPanes() {
  textPane_->hide();
  playPane_->hide();
}

// Scales a finished output picture to thumbnail size, stores it in m_pPlayFrame and repaints the
// play panes. A missing project, null pixels or an empty size leaves the last picture standing.
void CMainFrame::ShowPlayFrame(const uint32_t* pixels, int width, int height) {
  CProjectManager* p = GetActiveProject();
  if (!p || !pixels || width <= 0 || height <= 0) return;
  const QSize thumb = p->thumbnailSize();
  // The image wraps the caller's pixels without copying, so they must stay valid during this call.
  // Rows are taken as tightly packed: a width of 1920 means 7680 bytes a row.
  const QImage source(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                      QImage::Format_ARGB32_Premultiplied);
  // The panes draw the picture bottom row first, as the thumbnails are stored.
  const QImage scaled = source.scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored();
  // Copied row by row through constScanLine, into a buffer with no gap between rows: at a
  // thumbnail width of 160, row 2 starts at element 320. m_pPlayFrame must already hold width
  // times height elements, as nothing here resizes it.
  for (int y = 0; y < thumb.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(scaled.constScanLine(y));
    std::copy(row, row + thumb.width(), m_pPlayFrame.begin() + y * thumb.width());
  }
  paneHost_->repaintPlayPanes();
}

void CMainFrame::ClearPlayFrame() {
  if (!GetActiveProject()) return;
  // Zero is fully transparent in this pixel format. The buffer keeps its size, so the panes'
  // pointer to it stays good.
  std::fill(m_pPlayFrame.begin(), m_pPlayFrame.end(), 0u);
  paneHost_->repaintPlayPanes();
}

void CMainFrame::SetPageListFocus(bool focus, bool reload) {
  const int32_t value = focus ? 1 : 0;
  // An unchanged focus returns at once, which spares the repaint and, with reload set, keeps the
  // multiple selection that ReloadPagePane would clear.
  if (value == m_bPageListFocus) return;
  m_bPageListFocus = value;
  if (reload) {
    ReloadPagePane();
  } else {
    // The selection's colour follows the focus.
    slideDlg_->Refresh();
    outlineDlg_->Refresh();
  }
}

void CMainFrame::ScrollPagePane(int delta) {
  if (slidePane_->isVisible())
    slideDlg_->ScrollByWheel(delta);
  else
    outlineDlg_->ScrollByWheel(delta);
}

void CMainFrame::ResetPagePane() {
  CProjectManager* p = GetActiveProject();
  if (!p) return;
  // The multiple selection is cleared before the panes are moved, so they come to rest on the
  // current page alone.
  p->ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);
  // Both page panes follow, so the one behind its tab is right when it comes forward.
  slideDlg_->SetCurSel(p->currentIndex(), false, true);
  outlineDlg_->SetCurSel(p->currentIndex(), false, true);
  // The indicator counts from 1: index 0 of 12 pages is passed as 1 and 12, and an index of -1 as
  // 0.
  SetPageIndicator(p->currentIndex() + 1, p->pageCount());
}

void CMainFrame::ReloadPagePane() {
  // Only this step needs a project; the panes are repainted without one too, so they can show that
  // it has gone.
  if (CProjectManager* p = GetActiveProject()) p->ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);
  slideDlg_->ClearIconSelection();
  slideDlg_->Refresh();
  outlineDlg_->Refresh();
}

void CMainFrame::RepaintPagePanes() {
  // The four pane bodies are created together in buildPanes, so this one pointer tells whether any
  // of them exists yet.
  if (!slideDlg_) return;
  for (PaneBase* pane : std::initializer_list<PaneBase*>{slideDlg_, outlineDlg_, playDlg_, playTextDlg_})
    pane->Refresh();
}

void CMainFrame::ResetPlayPane() {
  CProjectManager* p = GetActiveProject();
  if (!p) return;
  // The play page is scrolled into view first, and the repaint then shows the new position.
  playDlg_->EnsureVisible(p->GetPlayPageIndex(), false);
  playTextDlg_->EnsureVisible(p->GetPlayPageIndex(), false);
  playDlg_->Refresh();
  playTextDlg_->Refresh();
}

// Points all four panes at one project. A null project unbinds them instead, so callers can pass
// the active project without testing it.
void CMainFrame::BindPanes(CProjectManager* project) {
  if (!project) {
    UnbindPanes();
    return;
  }
  SetPageIndicator(project->currentIndex() + 1, project->pageCount());
  slideDlg_->SetProject(project);
  outlineDlg_->SetProject(project);
  playDlg_->SetProject(project);
  playTextDlg_->SetProject(project);
}

void CMainFrame::UnbindPanes() {
  // Every pane lets go of the project, the Outline pane too: the project may be closed next.
  slideDlg_->ClearProject();
  outlineDlg_->ClearProject();
  playDlg_->ClearProject();
  playTextDlg_->ClearProject();
}
