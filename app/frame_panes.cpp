/*
 * Builds the four docked panes and keeps them in step with the active project. Two page panes
 * share the left side and two play panes the right, each pair tabbed together. The project's
 * change notices arrive here and are passed on as selection moves, scrolling or repaints of a page
 * range, while commands from the panes go the other way, to the project, the router or the main
 * frame. build creates the panes and has to precede most other calls; a few notices check for it.
 */
#include "app/frame_panes.h"

#include <algorithm>

#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

#include "app/command_router.h"
#include "app/shell_frame.h"
#include "project/frame_sizes.h"
#include "project/project_manager.h"
#include "ui/main_frame_calls.h"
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

FramePanes::FramePanes(ShellFrame& shell, MainFrameCalls& calls) : shell_(shell), calls_(calls) {
  // The play picture starts as zeros, the same state ClearPlayFrame returns it to. The cast widens
  // the product before it is multiplied.
  m_pPlayFrame.assign(static_cast<size_t>(kThumbSD.width()) * kThumbSD.height(), 0);
}

int32_t FramePanes::mode() const { return mainFrameMode(); }

// Gives 0 when no project is active, otherwise the project's own result.
int FramePanes::runPageCommand(int32_t command, int32_t index) {
  CProjectManager* project = shell_.GetActiveProject();
  return project ? project->ExecuteCommand(CommandValue{index}, command) : 0;
}

void FramePanes::runCommand(int32_t command) { shell_.router().execute(command); }

// Blocks until the menu closes and returns the number stored in the chosen action's data. 0 stands
// for a dismissed menu, so a menu entry needs a number other than 0 to be told apart from it.
int32_t FramePanes::trackPopupMenu(QMenu& menu, const QPoint& globalPos) {
  QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toInt() : 0;
}

void FramePanes::ShowEffectTab(int32_t effectType) { calls_.ShowEffectTab(effectType); }

void FramePanes::SelectLayerButton(int32_t id) { calls_.SelectLayerButton(id); }

void FramePanes::OnPlayMode() { calls_.OnPlayMode(); }

// The 32 x 32 transition icons, drawn once and kept for the run.
const QImage* FramePanes::transitionIcon(int32_t type) const {
  // Built on the first call and never changed afterwards, so the returned pointers stay valid for
  // the run. A type outside the table, or one whose icon came out empty, gives null, which callers
  // have to expect.
  static const std::vector<QImage> icons = [] {
    std::vector<QImage> all;
    for (int t = 0; t < kEffectTypeCount; ++t) all.push_back(orvella::transitionIcon(t, 32));
    return all;
  }();
  if (type < 0 || type >= static_cast<int32_t>(icons.size()) || icons[type].isNull()) return nullptr;
  return &icons[type];
}

void FramePanes::repaintPlayPanes() {
  playDlg_->Refresh();
  playTextDlg_->Refresh();
}

namespace {

QDockWidget* makePane(QMainWindow* owner, const char* name, int titleId, QWidget* body) {
  auto* pane = new QDockWidget(loadString(titleId), owner);
  // Qt's saveState and restoreState identify docks by object name, so the names should stay unique
  // and unchanged.
  pane->setObjectName(QString::fromLatin1(name));
  // Panes move and tab, but their captions neither close nor float them.
  pane->setFeatures(QDockWidget::DockWidgetMovable);
  pane->setWidget(body);
  return pane;
}

}  // namespace

void FramePanes::build(QMainWindow& window) {
  slideDlg_ = new CPreviewDlg(this);
  outlineDlg_ = new CTextDlg(this);
  playDlg_ = new CPlayDlg(this);
  playTextDlg_ = new CPlayTextDlg(this);
  slidePane_ = makePane(&window, "pane550", kStrSlidePane, slideDlg_);
  outlinePane_ = makePane(&window, "pane551", kStrOutlinePane, outlineDlg_);
  playPane_ = makePane(&window, "pane553", kStrPlayPane, playDlg_);
  textPane_ = makePane(&window, "pane554", kStrTextPane, playTextDlg_);
  // The list type is spelled out because the panes are of different classes, from which no common
  // element type would be deduced.
  for (QWidget* body : std::initializer_list<QWidget*>{slideDlg_, outlineDlg_}) {
    body->setMinimumSize(140, 200);
    body->setMaximumSize(340, 5000);
  }
  for (QWidget* body : std::initializer_list<QWidget*>{playDlg_, playTextDlg_}) {
    // Equal minimum and maximum fix the play panes at 170 wide, while the page panes can be
    // dragged between 140 and 340.
    body->setMinimumSize(170, 200);
    body->setMaximumSize(170, 2000);
  }
  // The window's own menu over the captions would only list panes that cannot be closed.
  window.setContextMenuPolicy(Qt::PreventContextMenu);
  window.addDockWidget(Qt::LeftDockWidgetArea, slidePane_);
  window.tabifyDockWidget(slidePane_, outlinePane_);
  slidePane_->raise();
  window.addDockWidget(Qt::RightDockWidgetArea, playPane_);
  window.tabifyDockWidget(playPane_, textPane_);
  window.resizeDocks({slidePane_, playPane_}, {260, 170}, Qt::Horizontal);
  textPane_->hide();
  playPane_->hide();
  // Connected after the panes have been arranged and hidden, so the steps above do not set off
  // onPaneShown. Qt also sends this signal when a tabbed dock comes to the front, which is how a
  // switch of tabs gets here.
  for (QDockWidget* pane : {slidePane_, outlinePane_, playPane_, textPane_}) {
    QObject::connect(pane, &QDockWidget::visibilityChanged, &window, [this, pane](bool visible) {
      if (visible) onPaneShown(pane);
    });
  }
}

void FramePanes::onPaneShown(QDockWidget* pane) {
  // A pane that comes forward catches up with the project's selection and play page.
  CProjectManager* project = shell_.GetActiveProject();
  if (!project || closing_) return;
  if (pane == slidePane_) {
    slideDlg_->ClearIconSelection();
    slideDlg_->SetCurSel(project->currentIndex(), true, true);
  } else if (pane == outlinePane_) {
    outlineDlg_->SetCurSel(project->currentIndex(), true, true);
  } else if (pane == playPane_) {
    playDlg_->EnsureVisible(project->GetPlayPageIndex(), false);
  } else if (pane == textPane_) {
    playTextDlg_->EnsureVisible(project->GetPlayPageIndex(), false);
  }
}

// isHidden looks at a pane's own hidden state, so the panes count as open even while the main
// window is not on screen. Before build the pointers are null and the answer is false.
bool FramePanes::ArePlayPanesOpen() const {
  return playPane_ && textPane_ && !playPane_->isHidden() && !textPane_->isHidden();
}

// Both panes are shown before the project is told, because tellPlayPanes reads their state back
// through ArePlayPanesOpen.
void FramePanes::OpenPlayPanes() {
  playPane_->show();
  textPane_->show();
  playPane_->raise();
  tellPlayPanes();
}

void FramePanes::ClosePlayPanes() {
  textPane_->hide();
  playPane_->hide();
  tellPlayPanes();
}

void FramePanes::tellPlayPanes() {
  if (CProjectManager* p = shell_.GetActiveProject()) p->SetPlayPageApart(ArePlayPanesOpen());
}

void FramePanes::ShowPlayFrame(const uint32_t* pixels, int width, int height) {
  CProjectManager* p = shell_.GetActiveProject();
  if (!p || !pixels || width <= 0 || height <= 0) return;
  const QSize thumb = p->thumbnailSize();
  // Wraps the caller's pixels without copying them, so they have to stay valid until this returns.
  // Rows are taken as tightly packed, width * 4 bytes apart.
  const QImage source(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                      QImage::Format_ARGB32_Premultiplied);
  // The panes draw the picture bottom row first, as the thumbnails are stored.
  const QImage scaled = source.scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored();
  // Copied row by row into a buffer whose rows are exactly one thumbnail width long. With a
  // thumbnail 90 rows high, the top row of the picture ends up in row 89.
  for (int y = 0; y < thumb.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(scaled.constScanLine(y));
    std::copy(row, row + thumb.width(), m_pPlayFrame.begin() + y * thumb.width());
  }
  repaintPlayPanes();
}

void FramePanes::ClearPlayFrame() {
  if (!shell_.GetActiveProject()) return;
  std::fill(m_pPlayFrame.begin(), m_pPlayFrame.end(), 0u);
  repaintPlayPanes();
}

void FramePanes::SetPageListFocus(bool focus, bool reload) {
  // Kept as 0 or 1 so it compares directly with the stored value; a call that changes nothing
  // returns before any picks are dropped or panes redrawn.
  const int32_t value = focus ? 1 : 0;
  if (value == m_bPageListFocus) return;
  m_bPageListFocus = value;
  if (reload) {
    // Leaving the page lists drops the pages picked in them; the panes redraw for the focus.
    if (CProjectManager* p = shell_.GetActiveProject()) p->ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);
    ReloadPagePane();
  } else {
    // The selection's colour follows the focus.
    slideDlg_->Refresh();
    outlineDlg_->Refresh();
  }
}

void FramePanes::ScrollPagePane(int delta) {
  if (slidePane_->isVisible())
    slideDlg_->ScrollByWheel(delta);
  else
    outlineDlg_->ScrollByWheel(delta);
}

void FramePanes::ResetPagePane(int32_t index, bool rowToTop) {
  // Both page panes follow, so the one behind its tab is right when it comes forward.
  slideDlg_->SetCurSel(index, rowToTop, true);
  outlineDlg_->SetCurSel(index, rowToTop, true);
}

void FramePanes::ReloadPagePane() {
  slideDlg_->ClearIconSelection();
  slideDlg_->Refresh();
  outlineDlg_->Refresh();
}

void FramePanes::RepaintPagePanes(int32_t first, int32_t last) {
  for (PaneBase* pane : std::initializer_list<PaneBase*>{slideDlg_, outlineDlg_, playDlg_, playTextDlg_})
    pane->RefreshPages(first, last);
}

void FramePanes::modeChanged() {
  // Not a change of the project: the page panes draw the frame's mode.
  if (slideDlg_) ReloadPagePane();
}

// Scrolls to the play page first and then redraws, using the index held by the active project.
void FramePanes::ResetPlayPane() {
  CProjectManager* p = shell_.GetActiveProject();
  if (!p) return;
  playDlg_->EnsureVisible(p->GetPlayPageIndex(), false);
  playTextDlg_->EnsureVisible(p->GetPlayPageIndex(), false);
  playDlg_->Refresh();
  playTextDlg_->Refresh();
}

// Null is accepted and means the same as UnbindPanes.
void FramePanes::BindPanes(CProjectManager* project) {
  if (!project) {
    UnbindPanes();
    return;
  }
  slideDlg_->SetProject(project);
  outlineDlg_->SetProject(project);
  playDlg_->SetProject(project);
  playTextDlg_->SetProject(project);
}

void FramePanes::UnbindPanes() {
  // Every pane lets go of the project, the Outline pane too: the project may be closed next.
  slideDlg_->ClearProject();
  outlineDlg_->ClearProject();
  playDlg_->ClearProject();
  playTextDlg_->ClearProject();
}

// The project's changes --------------------------------------------------------------------------

void FramePanes::pagesChanged(int32_t first, int32_t last, PageChange what) {
  // Notices may come before build, when there are no panes to update.
  if (!slideDlg_) return;
  switch (what) {
    // No range is used here: the panes redraw whole, and the icon selection of the slide pane is
    // dropped as well.
    case PageChange::kAll:
      ReloadPagePane();
      playDlg_->Refresh();
      playTextDlg_->Refresh();
      return;
    case PageChange::kSelection:
      // Only the page lists mark the picked pages.
      slideDlg_->RefreshPages(first, last);
      outlineDlg_->RefreshPages(first, last);
      return;
    case PageChange::kPage:
    case PageChange::kThumbnail:
      RepaintPagePanes(first, last);
      return;
  }
}

void FramePanes::currentPageChanged(int32_t index, int32_t /*count*/, CurrentChange how, bool rowToTop) {
  // A notice that just the page count changed moves no selection.
  if (slideDlg_ && how != CurrentChange::kCount) ResetPagePane(index, rowToTop);
}

// The index passed in is ignored; ResetPlayPane asks the active project for it.
void FramePanes::playPageChanged(int32_t /*index*/) { ResetPlayPane(); }

void FramePanes::projectBound(CProjectManager& project) {
  // The open state goes to the project being bound, taken from the argument and not from the
  // active child, before the panes attach to it. This covers a project bound while the play panes
  // were already open, which missed the call made when they opened.
  project.SetPlayPageApart(ArePlayPanesOpen());
  BindPanes(&project);
}

void FramePanes::projectUnbound() { UnbindPanes(); }
