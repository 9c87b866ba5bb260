#include "ui/pane_outline.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "ui/pane_host.h"
#include "ui/pane_layout.h"
#include "ui/pane_menu.h"
#include "ui/pane_page_clicks.h"
#include "ui/pane_paint.h"
#include "ui/pane_text_blocks.h"

using namespace orvella;

namespace {

constexpr uint32_t kBackground = 0xF8F8F8;
constexpr uint32_t kFocusBand = 0x4080FF;
constexpr uint32_t kBlurBand = 0xAAAAAA;

}  // namespace

CTextDlg::CTextDlg(PaneHost* host, QWidget* parent) : PaneBase(host, parent) {}

void CTextDlg::relayout() {
  if (project_)
    lines_.sync(project_->pages());
  else
    lines_.clear();
}

int CTextDlg::rangeEnd() const {
  // The last content pixel, never less than one page step: with a step of 300, 10 lines of 18
  // pixels give 299 and 30 lines give 539.
  return std::max(lines_.totalLines() * kPaneLineHeight, pageStep()) - 1;
}

void CTextDlg::SetProject(CProjectManager* project) {
  bind(project);
  // SetCurSel ignores an index outside the project, so without this reset the index from the
  // previous project could survive.
  selected_ = -1;
  if (project) SetCurSel(project->currentIndex(), true, false);
  Refresh();
}

void CTextDlg::ClearProject() {
  bind(nullptr);
  selected_ = -1;
  Refresh();
}

void CTextDlg::SetCurSel(int page, bool scrollToTop, bool notify) {
  if (!project_ || page < 0 || page >= project_->pageCount()) return;
  if (notify && page != project_->currentIndex()) host_->runPageCommand(kCmdSelectPage, page);
  selected_ = page;
  // The block's place is read from lines_, so the index must be synced before it is turned into
  // pixels.
  relayout();
  if (page < lines_.pageCount()) {
    const int top = lines_.firstLine(page) * kPaneLineHeight;
    scrollIntoView(top, top + lines_.lines(page) * kPaneLineHeight, scrollToTop);
  }
  Refresh();
}

int CTextDlg::HitTest(QPoint point) const {
  if (!project_) return -1;
  return textBlockAt(lines_, -scrollPos(), point.y());
}

void CTextDlg::paintBuffer(QPainter& painter) {
  const int width = listWidth();
  painter.fillRect(QRect(0, 0, width, height()), colorRef(kBackground));
  if (!project_) return;
  const QColor band = colorRef(host_->pageListFocus() ? kFocusBand : kBlurBand);
  paintTextBlocks(painter, lines_, TextBlockStyle{30, 40, 35}, -scrollPos(), width, 0, height(),
                  [&](int page) {
                    // The selected page and multi-selected pages share one band colour, which
                    // tells only whether the page list has the focus.
                    return page == selected_ || project_->IsPageSelected(page) ? band : QColor();
                  });
}

void CTextDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !project_ || host_->mode() == kModeOutput) return;
  host_->SetPageListFocus(true, false);
  const int page = HitTest(event->position().toPoint());
  // Below the last page nothing changes.
  if (page >= 0) selected_ = clickPage(*host_, selected_, page, event->modifiers());
  Refresh();
}

void CTextDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && project_ && host_->mode() == kModePlay) host_->OnPlayMode();
}

void CTextDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!project_ || host_->mode() == kModeOutput) return;
  host_->SetPageListFocus(true, false);
  const int page = HitTest(event->pos());
  if (page >= 0)
    selected_ = rightClickPage(*host_, *project_, selected_, page, event->modifiers());
  else
    host_->runPageCommand(kCmdClearMultiSelection, -1);
  Refresh();
  // Clicks change the selection in the other modes too, but the menu opens only in edit mode.
  if (host_->mode() != kModeEdit) return;
  QMenu menu(this);
  fillPageMenu(menu, page >= 0);
  if (const int32_t command = host_->trackPopupMenu(menu, event->globalPos())) host_->runCommand(command);
}
