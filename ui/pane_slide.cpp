/*
 * Shows a thumbnail row for each page and an empty row after the last, and turns mouse input into
 * page commands. HitTest classifies a point, click() acts on the result, and clickPage decides
 * what the modifier keys do to the selection. Two selections exist side by side: selected_ for the
 * page, and iconPage_ with iconKind_ for an effect icon. Painting and hit testing use the same
 * layout_ and scroll position, so they agree on where a row lies.
 */
#include "ui/pane_slide.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "records/page_effect.h"
#include "ui/pane_host.h"
#include "ui/pane_menu.h"
#include "ui/pane_page_clicks.h"
#include "ui/pane_paint.h"

using namespace orvella;

namespace {

constexpr uint32_t kBackground = 0xEEDDCE;
constexpr uint32_t kFocusFrame = 0x4080FF;
constexpr uint32_t kBlurFrame = 0xC06C3D;
constexpr uint32_t kEndRowFrame = 0x606060;

double thumbRatio(const CProjectManager* project) {
  const QSize size = project ? project->thumbnailSize() : kThumbHD;
  // Height over width; a zero width gives 0.0 instead of a division by zero.
  return size.width() > 0 ? static_cast<double>(size.height()) / size.width() : 0.0;
}

}  // namespace

CPreviewDlg::CPreviewDlg(PaneHost* host, QWidget* parent) : PaneBase(host, parent) {
  // Gives layout_ usable values before a project is bound, with kThumbHD supplying the shape.
  relayout();
}

void CPreviewDlg::relayout() { layout_ = slideLayout(listWidth(), thumbRatio(project_)); }

// Needs a bound project, since the page count is read from it.
int CPreviewDlg::rangeEnd() const { return layout_.rangeEnd(project_->pageCount()); }

void CPreviewDlg::SetProject(CProjectManager* project) {
  // Must come before SetCurSel, which checks the index against project_ and ignores the call
  // without one.
  bind(project);
  selected_ = -1;
  ClearIconSelection();
  if (project) SetCurSel(project->currentIndex(), true, false);
  Refresh();
}

void CPreviewDlg::ClearProject() {
  bind(nullptr);
  selected_ = -1;
  ClearIconSelection();
  Refresh();
}

void CPreviewDlg::ClearIconSelection() {
  iconPage_ = -1;
  iconKind_ = -1;
}

void CPreviewDlg::SetCurSel(int page, bool scrollToTop, bool notify) {
  if (!project_ || page < 0 || page >= project_->pageCount()) return;
  // Skipped when the page is already current, so repeating a selection sends no command.
  if (notify && page != project_->currentIndex()) host_->runPageCommand(kCmdSelectPage, page);
  selected_ = page;
  // The row with its gap above, so the selection frame shows whole.
  const int top = page * layout_.rowPitch();
  scrollIntoView(top, top + layout_.rowPitch() + kPaneRowGap, scrollToTop);
  Refresh();
}

int CPreviewDlg::HitTest(QPoint point, int* index) const {
  if (!project_) {
    *index = -1;
    // The index is set here too, so a caller reads -1 and not a leftover value.
    return kSlideHitNone;
  }
  return slideHitTest(layout_, project_->pageCount(), scrollPos(), point, index);
}

// Painting ---------------------------------------------------------------------------------------

void CPreviewDlg::paintBuffer(QPainter& painter) {
  const QRect all(0, 0, listWidth(), height());
  painter.fillRect(all, colorRef(kBackground));
  if (!project_) return;
  const int count = project_->pageCount();
  const int pos = scrollPos();
  // The bound is inclusive because row `count` is the end row: with 3 pages, rows 0 to 2 are pages
  // and row 3 is the empty one.
  for (int row = layout_.firstVisibleRow(pos); row <= count; ++row) {
    if (layout_.rowTop(row, pos) > height()) break;
    drawRow(painter, row, count, pos);
  }
}

void CPreviewDlg::drawRow(QPainter& painter, int row, int count, int pos) {
  const QRect thumb = layout_.thumbRect(row, pos);
  const QColor grey = colorRef(kEndRowFrame);
  // Handled before GetPage, as the end row has no page behind it.
  if (row == count) {
    frameRect(painter, thumb.adjusted(-1, -1, 1, 1), grey);
    if (layout_.wide) {
      frameRect(painter, layout_.inIconRect(row, pos), grey);
      frameRect(painter, layout_.outIconRect(row, pos), grey);
    }
    return;
  }
  const CPageManager* page = project_->GetPage(row);
  painter.drawImage(thumb.topLeft(), thumbnails_.get(page, page->thumbnailPixels(), page->thumbnailWidth(),
                                                     page->thumbnailHeight(), thumb.size()));
  if (layout_.wide) {
    drawIcon(painter, page->effect().inType, layout_.inIconRect(row, pos));
    drawIcon(painter, page->effect().outType, layout_.outIconRect(row, pos));
  }
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, thumb.top(), layout_.left - 3, 20), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   QString::number(row + 1));
  if (row == selected_ || project_->IsPageSelected(row)) {
    const QColor color = colorRef(host_->pageListFocus() ? kFocusFrame : kBlurFrame);
    // Grown by 3 pixels on each side and drawn 3 thick, the frame surrounds the thumbnail without
    // covering it: 160 x 90 becomes 166 x 96.
    frameRect(painter, thumb.adjusted(-3, -3, 3, 3), color, 3);
  }
  // iconPage_ alone is not enough: a plain click on a page sets it while iconKind_ stays -1, and
  // then no icon is framed.
  if (layout_.wide && host_->mode() != kModeOutput && row == iconPage_ && iconKind_ >= 0) {
    const QRect icon = iconKind_ == 0 ? layout_.inIconRect(row, pos) : layout_.outIconRect(row, pos);
    frameRect(painter, icon.adjusted(-1, -1, 1, 1), colorRef(kFocusFrame), 2);
  }
}

void CPreviewDlg::drawIcon(QPainter& painter, int type, const QRect& place) {
  // A type from a damaged or foreign file has no icon.
  if (type < 0 || type > kLastTransition) return;
  if (const QImage* icon = host_->transitionIcon(type)) painter.drawImage(place, *icon);
}

// Input ----------------------------------------------------------------------------------------

void CPreviewDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !project_ || host_->mode() == kModeOutput) return;
  int index = -1;
  const int hit = HitTest(event->position().toPoint(), &index);
  host_->SetPageListFocus(true, false);
  // Must precede click(), which sets the icon selection again when an icon was hit.
  ClearIconSelection();
  click(hit, index, event->modifiers());
}

void CPreviewDlg::click(int hit, int index, Qt::KeyboardModifiers modifiers) {
  switch (hit) {
    case kSlideHitPage:
      // Compared with the old selected_, so this has to run before clickPage replaces it.
      if (index != selected_ && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) iconPage_ = index;
      selected_ = clickPage(*host_, selected_, index, modifiers);
      Refresh();
      return;
    case kSlideHitEndRow:
      // With Ctrl or Shift held, the multi-selection being built is kept and nothing is inserted.
      if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) return;
      host_->runPageCommand(kCmdClearMultiSelection, -1);
      if (host_->mode() == kModeEdit) insertAtEnd();
      Refresh();
      return;
    case kSlideHitInIcon:
    // Picking an icon leaves selected_ and the multi-selection alone; it marks the icon and opens
    // the tab for that page's effect type.
    case kSlideHitOutIcon: {
      iconPage_ = index;
      iconKind_ = hit == kSlideHitInIcon ? 0 : 1;
      const stPageEffect& effect = project_->GetPage(index)->effect();
      host_->ShowEffectTab(iconKind_ == 0 ? effect.inType : effect.outType);
      Refresh();
      return;
    }
    default:
      // A click beside the rows drops the multi-selection but keeps the selected page.
      host_->runPageCommand(kCmdClearMultiSelection, -1);
      Refresh();
      return;
  }
}

void CPreviewDlg::insertAtEnd() {
  // The command gets the last page's index: 3 in a project of 4 pages, and -1 in an empty one.
  host_->runPageCommand(kCmdInsertPage, project_->pageCount() - 1);
  // The project decides which page is current after the command, so the pane adopts that index
  // instead of computing one.
  selected_ = project_->currentIndex();
  // The page count may have grown, so the scroll range is renewed before SetCurSel scrolls; with
  // the old range a new last row could be out of reach.
  updateRange();
  SetCurSel(selected_, false, false);
}

void CPreviewDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !project_ || host_->mode() != kModePlay) return;
  int index = -1;
  const int hit = HitTest(event->position().toPoint(), &index);
  if (hit == kSlideHitNone) return;
  host_->OnPlayMode();
  // The mode is read again because OnPlayMode may have changed it; a page is added only if edit
  // mode is now on.
  if (hit == kSlideHitEndRow && host_->mode() == kModeEdit) {
    insertAtEnd();
    Refresh();
  }
}

void CPreviewDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!project_ || host_->mode() == kModeOutput) return;
  int index = -1;
  int hit = HitTest(event->pos(), &index);
  // An icon belongs to its page here.
  if (hit == kSlideHitInIcon || hit == kSlideHitOutIcon) hit = kSlideHitPage;
  host_->SetPageListFocus(true, false);
  ClearIconSelection();
  if (hit == kSlideHitPage) {
    selected_ = rightClickPage(*host_, *project_, selected_, index, event->modifiers());
  } else {
    // The end row counts as empty space here, so a right click on it inserts nothing.
    host_->runPageCommand(kCmdClearMultiSelection, -1);
  }
  Refresh();
  // Unlike the Outline pane, this one opens no menu without a page under the click, which is why
  // fillPageMenu gets a constant true.
  if (hit != kSlideHitPage || host_->mode() != kModeEdit) return;
  QMenu menu(this);
  fillPageMenu(menu, true);
  if (const int32_t command = host_->trackPopupMenu(menu, event->globalPos())) host_->runCommand(command);
}
