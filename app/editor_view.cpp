/*
 * Shows the current page in a widget and turns mouse, keyboard, wheel, input-method and command
 * input into calls on that page, its project or the text being edited. Layout picks a zoom that
 * fits the client area, derives the page's rectangle from it and sizes two equal pixel buffers to
 * match; a painter stays open on the first, and painting copies that buffer to the screen.
 * Overlays go into the second buffer, so they never touch the page's own pixels. Whether a text is
 * being edited is state shared through CLMXObjectText::editingObject(), and many handlers ask it
 * first to decide who gets the input.
 */
#include "app/editor_view.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "app/commands.h"
#include "app/frame_panes.h"
#include "app/frame_status_bar.h"
#include "app/long_command.h"
#include "app/shell_frame.h"
#include "app/view_context_menu.h"
#include "objects/command_ids.h"
#include "objects/text_edit_controller.h"
#include "objects/text_object.h"
#include "platform/key_stroke.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "platform/virtual_keys.h"
#include "playout/hd_extreme.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "project/frame_sizes.h"
#include "project/media_import.h"
#include "project/sequence_writer.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/file_filters.h"
#include "ui/image_file_dialog.h"
#include "ui/import_progress.h"

using namespace orvella;

namespace orvella {

// Tries 16 zoom steps from large to small and returns the first whose size plus margins fits the
// client area. For a 1920 x 1080 still page in a 1500 x 900 client, 80% gives 1536 + 10, which is
// too wide, so the result is 75%, or 1440 x 810.
QSize zoomedPageSize(QSize frame, QSize client, int pageType, int scrollBarWidth,
                     int scrollBarHeight) {
  // The margin is room the page must leave free. A roll or crawl also reserves its scroll bar on
  // one axis and needs nothing on the other, where pageRectFor stretches the page over the whole
  // client.
  int marginX = 10, marginY = 10;
  if (pageType == kPageRoll) {
    marginX = scrollBarWidth + 10;
    marginY = 0;
  } else if (pageType == kPageCrawl) {
    marginX = 0;
    marginY = scrollBarHeight + 10;
  }
  // A frame of SD width may be enlarged and runs from 150% down to 75%. Other frames start at
  // their real size and run from 100% down to 25%.
  const int first = frame.width() == kFrameSD.width() ? 150 : 100;
  QSize size;
  for (int step = 0; step < 16; ++step) {
    const int percent = first - 5 * step;
    // The product is formed in 64 bits and divided last, so the percentage loses no more than the
    // final fraction of a pixel.
    size = QSize(static_cast<int>(int64_t{frame.width()} * percent / 100),
                 static_cast<int>(int64_t{frame.height()} * percent / 100));
    if (size.width() + marginX <= client.width() && size.height() + marginY <= client.height())
      return size;
  }
  return size;  // the smallest, when none fits
}

// Places the zoomed page in the client area. With the 1440 x 810 page in a 1500 x 900 client, a
// still page is centred at 30, 45. A roll with a 16 pixel scroll bar starts at x = (1500 - 1440 -
// 16) / 2 = 22 and takes the full height of 900, not the zoomed 810.
RectI pageRectFor(QSize zoomed, QSize client, int pageType, int scrollBarWidth,
                  int scrollBarHeight) {
  RectI r;
  if (pageType == kPageRoll) {
    r.l = (client.width() - zoomed.width() - scrollBarWidth) / 2;
    r.t = 0;
    r.r = r.l + zoomed.width();
    r.b = client.height();
  } else if (pageType == kPageCrawl) {
    // A crawl is the roll turned on its side: full client width, centred vertically in what the
    // horizontal bar leaves free.
    r.l = 0;
    r.t = (client.height() - zoomed.height() - scrollBarHeight) / 2;
    r.r = client.width();
    r.b = r.t + zoomed.height();
  } else {
    r.l = (client.width() - zoomed.width()) / 2;
    r.t = (client.height() - zoomed.height()) / 2;
    r.r = r.l + zoomed.width();
    r.b = r.t + zoomed.height();
  }
  return r;
}

// Computes the position a scroll step leads to without touching any bar; the caller sets it. Steps
// stop at the end of the range: with max 100, a line down from 90 gives 100 rather than 130, and a
// page down stops there too.
int scrollPosition(ScrollRequest request, int position, int min, int max, int page) {
  constexpr int kLine = 40;
  switch (request) {
    case ScrollRequest::LineUp: return position > min ? std::max(0, position - kLine) : position;
    case ScrollRequest::LineDown: return position < max ? std::min(max, position + kLine) : position;
    case ScrollRequest::PageUp: return std::max(min, position - page);
    case ScrollRequest::PageDown: return std::min(max, position + page);
    case ScrollRequest::Top: return min;
    case ScrollRequest::Bottom: return max;
  }
  return position;
}

}  // namespace orvella

namespace {

// Qt's buttons() holds the buttons still down, so in a release event the button just released is
// already gone from it.
PointerEvent pointerFrom(const QMouseEvent& e) {
  return PointerEvent{e.position().toPoint(), e.buttons(), e.modifiers()};
}

// Sets only the kind. The caller fills in the fields that kind needs, such as position for a press
// or vk for a key.
TextEditEvent textEvent(TextEditEvent::Kind kind) {
  TextEditEvent e;
  e.kind = kind;
  return e;
}

// The cursors of the page's answer.
Qt::CursorShape cursorFor(int answer) {
  // The page answers with a plain int. Arrow and a value outside the enum both leave the switch
  // and end as the arrow cursor.
  switch (static_cast<PageCursor>(answer)) {
    case PageCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case PageCursor::SizeNS: return Qt::SizeVerCursor;
    case PageCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case PageCursor::SizeWE: return Qt::SizeHorCursor;
    case PageCursor::Move: return Qt::SizeAllCursor;
    case PageCursor::Rotate: return Qt::PointingHandCursor;
    case PageCursor::Adjust: return Qt::CrossCursor;
    case PageCursor::Arrow: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

// Sets up input and the caret timer only. No surface exists yet: pagePixels_ stays null until a
// layout runs, and paintEvent and relayout both check for that.
CLumatixView::CLumatixView(ShellFrame& frame, QWidget* parent)
    : QWidget(parent), frame_(frame), vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
  // Promises Qt that paintEvent covers every pixel, so the background is not erased first. A paint
  // path that leaves an area unfilled would show stale content there.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is down, and updateCursor would not
  // follow a hovering pointer.
  setMouseTracking(true);
  setMinimumSize(160, 120);
  vbar_->hide();
  hbar_->hide();
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { onScrolled(true, v); });
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { onScrolled(false, v); });
  // The system's flash time is a full on and off cycle, so each half takes half of it: 1000 ms
  // gives a toggle every 500 ms. A flash time of zero or less falls back to 500 ms.
  caretBlink_.setInterval(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
  connect(&caretBlink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    if (CLMXObjectText* text = CLMXObjectText::editingObject()) {
      const RectI caret = text->caretRect();
      // Only the caret's rectangle is repainted, with one pixel to spare on each side, so a blink
      // does not redraw the whole view.
      if (!caret.isEmpty()) update(QRect(caret.l - 1, caret.t - 1, caret.width() + 2, caret.height() + 2));
    }
  });
}

CLumatixView::~CLumatixView() {
  // The painter is open on pagePixels_ and has to end before that image is destroyed. Resetting it
  // here keeps this true whatever order the members are declared in.
  painter_.reset();
}

void CLumatixView::setDocument(CLumatixDoc* doc) {
  // Must come before doc_ changes: cancelTracking finds the page through doc_, and afterwards a
  // drag on the old document's page could no longer be reached.
  cancelTracking();
  doc_ = doc;
  update();
}

CProjectManager* CLumatixView::project() const { return doc_ ? doc_->project() : nullptr; }

CPageManager* CLumatixView::currentPage() const { return doc_ ? doc_->GetCurrentPage() : nullptr; }

int CLumatixView::scrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int CLumatixView::scrollBarHeight() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// True for a drag on the current page and also while a text is edited, whichever page that text
// belongs to. editingText is narrower and asks the current page alone.
bool CLumatixView::isTracking() const {
  CPageManager* page = currentPage();
  return (page && page->IsTracking()) || CLMXObjectText::editingObject() != nullptr;
}

bool CLumatixView::editingText() const {
  CPageManager* page = currentPage();
  return page && page->IsSelectionEditing();
}

// Ends editing on the current page and stops the caret timer with it. It may be called when
// nothing is edited, as the command handlers do.
void CLumatixView::stopEditing() {
  if (CPageManager* page = currentPage()) page->StopEditing();
  caretBlink_.stop();
}

void CLumatixView::cancelTracking() {
  if (CPageManager* page = currentPage(); page && page->IsTracking()) {
    page->CancelTracking();
    update();
  }
}

// Layout ----------------------------------------------------------------------------------------

void CLumatixView::allocateSurfaces() {
  // The painter holds the old image, so it is released before pagePixels_ is replaced and reopened
  // on the new one below.
  painter_.reset();
  // A zero-sized QImage is null and cannot be painted on, so an empty page rectangle still gets a
  // 1 x 1 surface.
  const int w = std::max(1, pageRect_.width());
  const int h = std::max(1, pageRect_.height());
  pagePixels_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  pagePixels_.fill(kSurroundColor);
  // Same size and format as pagePixels_, because paintEvent copies one into the other byte for
  // byte. It needs no fill, since that copy overwrites all of it before it is shown.
  dragPixels_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  painter_ = std::make_unique<QPainter>(&pagePixels_);
  painter_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

// Shows the one bar the page type scrolls with and rewinds it to 0. Signals are not blocked here,
// so a bar that stood elsewhere reports the change through onScrolled and the page follows it. The
// range starts at one page length; SetVertScroll and SetHorzScroll extend it later.
void CLumatixView::showScrollBarsFor(int pageType) {
  if (pageType == kPageCrawl) {
    vbar_->hide();
    hbar_->setRange(0, pageRect_.width());
    hbar_->setPageStep(pageRect_.width());
    hbar_->setValue(0);
    hbar_->show();
  } else if (pageType == kPageRoll) {
    hbar_->hide();
    vbar_->setRange(0, pageRect_.height());
    vbar_->setPageStep(pageRect_.height());
    vbar_->setValue(0);
    vbar_->show();
  } else {
    vbar_->hide();
    hbar_->hide();
  }
}

void CLumatixView::placeScrollBars() {
  const int sw = scrollBarWidth(), sh = scrollBarHeight();
  vbar_->setGeometry(width() - sw, 0, sw, height());
  hbar_->setGeometry(0, height() - sh, width(), sh);
}

// Switches the layout to another page type: zoom, rectangle, status bar, scroll bars and surfaces,
// in that order, since each later step uses the earlier results. The new surfaces hold no page
// content, so the page must be redrawn afterwards, as relayout does.
void CLumatixView::SetPageLayout(int32_t pageType, bool showScrollBars) {
  // The shortcut counts only after a full relayout has set layoutDone_. Until then even an
  // unchanged type is laid out again.
  if (pageType == layoutMode_ && layoutDone_) return;
  layoutMode_ = pageType;
  CProjectManager* p = project();
  const QSize frameSize = p ? p->frameSize() : kFrameHD;
  zoomed_ = zoomedPageSize(frameSize, size(), layoutMode_, scrollBarWidth(), scrollBarHeight());
  pageRect_ = pageRectFor(zoomed_, size(), layoutMode_, scrollBarWidth(), scrollBarHeight());
  frame_.status().SetZoomIndicator(zoomed_.width(), zoomed_.height(), frameSize.width(), frameSize.height());
  if (showScrollBars) showScrollBarsFor(layoutMode_);
  allocateSurfaces();
}

// Fits the page to the view's present size: adopts the page's type, recomputes zoom and rectangle,
// renews surfaces if the size changed, then redraws. It does nothing without a project or with an
// empty view, and layoutDone_ keeps its value in that case.
void CLumatixView::relayout() {
  CProjectManager* p = project();
  if (!p || width() <= 0 || height() <= 0) return;
  CPageManager* page = currentPage();
  if (page && page->pageType() != layoutMode_) {
    SetPageLayout(page->pageType(), true);
    page->ApplyPageType();
  }
  const QSize frameSize = p->frameSize();
  zoomed_ = zoomedPageSize(frameSize, size(), layoutMode_, scrollBarWidth(), scrollBarHeight());
  const RectI rect = pageRectFor(zoomed_, size(), layoutMode_, scrollBarWidth(), scrollBarHeight());
  if (page) {
    // Editing ends on every relayout with a page, even one that leaves the size unchanged, because
    // the page's rectangles are updated next.
    page->StopEditing();
    // Only a new width or height calls for new surfaces; a page that merely moved keeps its
    // pixels. The null check covers the first layout, when the sizes could match by chance. If
    // SetPageLayout ran just above, the rectangle already agrees and the shorter branch is taken.
    const bool resized = rect.width() != pageRect_.width() || rect.height() != pageRect_.height() ||
                         pagePixels_.isNull();
    pageRect_ = rect;
    if (resized) {
      allocateSurfaces();
      frame_.status().SetZoomIndicator(zoomed_.width(), zoomed_.height(), frameSize.width(), frameSize.height());
      showScrollBarsFor(layoutMode_);
      p->UpdatePageRects();
      page->OnZoomChanged();
    } else {
      p->UpdatePageRects();
    }
  } else {
    pageRect_ = rect;
    allocateSurfaces();
  }
  placeScrollBars();
  layoutDone_ = true;
  p->RemakeStaleThumbnails();
  // Redrawing comes after the surfaces and rectangles are settled, because a newly allocated
  // surface holds nothing but the surround colour.
  if (page) page->Redraw();
  update();
}

void CLumatixView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before startup is finished or without a project there is no page to fit, so only the bars
  // follow the new size.
  if (!frame_.isStartupFinished() || !project()) {
    placeScrollBars();
    return;
  }
  if (mainFrameMode() == kModeEdit) {
    relayout();
  } else {
    frame_.playMode().PlaceAutomationDialog();
    const QSize frameSize = project()->frameSize();
    // Outside edit mode just the zoom is refreshed. pageRect_ and the surfaces keep their old size
    // until relayout runs.
    zoomed_ = zoomedPageSize(frameSize, size(), layoutMode_, scrollBarWidth(), scrollBarHeight());
  }
}

// Moves the bar on the page's behalf and returns the position the bar really took. The range can
// grow here but not shrink: with a bar maximum of 900, a call with 1000 and 700 returns 900, while
// 1000 and 1200 extends the range and returns 1000.
int32_t CLumatixView::SetVertScroll(int32_t position, int32_t maximum) {
  // Blocks valueChanged, which would otherwise run onScrolled and send the position straight back
  // into the page.
  const QSignalBlocker block(vbar_);
  vbar_->setRange(0, std::max(maximum, vbar_->maximum()));
  vbar_->setValue(std::min(position, vbar_->maximum()));
  return vbar_->value();
}

int32_t CLumatixView::SetHorzScroll(int32_t position, int32_t maximum) {
  const QSignalBlocker block(hbar_);
  hbar_->setRange(0, std::max(maximum, hbar_->maximum()));
  hbar_->setValue(std::min(position, hbar_->maximum()));
  return hbar_->value();
}

// Both bars arrive here, whether moved by dragging, by the wheel or by showScrollBarsFor. Changes
// from SetVertScroll and SetHorzScroll do not, as those block the signal.
void CLumatixView::onScrolled(bool vertical, int position) {
  CPageManager* page = currentPage();
  if (!page) return;
  if (vertical)
    page->SetVerticalScroll(position);
  else
    page->SetHorizontalScroll(position);
}

// The rectangle is in view coordinates, not relative to the page's corner.
void CLumatixView::invalidate(const RectI& r) {
  update(QRect(r.l, r.t, r.width(), r.height()));
}

void CLumatixView::invalidateAll() { update(); }

// Painting --------------------------------------------------------------------------------------

void CLumatixView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor surround = QColor::fromRgba(kSurroundColor);
  if (mainFrameMode() != kModeEdit) {
    // The play page covers the view in play mode; until it exists, the surround shows.
    p.fillRect(rect(), surround);
    return;
  }
  const QRect page(pageRect_.l, pageRect_.t, pageRect_.width(), pageRect_.height());
  CPageManager* current = currentPage();
  if (!pagePixels_.isNull()) {
    // With no current page the buffer could still hold the last one, so it is wiped before being
    // drawn.
    if (!current) pagePixels_.fill(kSurroundColor);
    const QImage* shown = &pagePixels_;
    const bool tracking = current && current->IsTracking();
    const CLMXObjectText* text = current ? CLMXObjectText::editingObject() : nullptr;
    // The edited text may belong to another page than the one shown; its selection is then left
    // out.
    const bool highlighted = text && text->page() == current && !text->selectionRects().empty();
    // The copy below uses the byte count of pagePixels_, so the sizes must match or it would write
    // past the end of dragPixels_.
    if ((tracking || highlighted) && dragPixels_.size() == pagePixels_.size()) {
      // Outlines and the selection highlight go into a copy, so the page's pixels stay as drawn.
      std::memcpy(dragPixels_.bits(), pagePixels_.constBits(), static_cast<size_t>(pagePixels_.sizeInBytes()));
      if (tracking) current->PaintTrackingOverlay(&dragPixels_);
      if (highlighted) {
        // Selection rectangles are in view coordinates, while the buffer starts at the page's
        // corner, hence the shift.
        for (const RectI& r : text->selectionRects())
          CLMXObjectText::InvertFrame(dragPixels_, r.translated(-page.left(), -page.top()));
      }
      shown = &dragPixels_;
    }
    p.drawImage(page.topLeft(), *shown);
    p.setPen(current ? Qt::black : surround);
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws right and bottom edges at x + width and y + height, so growing only
    // the left and top puts the frame just outside the page on all sides. A 1440 pixel wide page
    // at x = 30 covers 30 to 1469 and its frame lies at 29 and 1470.
    p.drawRect(page.adjusted(-1, -1, 0, 0));
  }
  // The surround outside the page; rolls keep the strips above and below, crawls left and right.
  QRegion outside(rect());
  if (layoutMode_ == kPageRoll)
    outside -= QRegion(page.left() - 1, 0, page.width() + 2, height());
  else if (layoutMode_ == kPageCrawl)
    outside -= QRegion(0, page.top() - 1, width(), page.height() + 2);
  else
    outside -= QRegion(page.adjusted(-1, -1, 1, 1));
  // The excluded area includes the one pixel frame, or this fill would paint over it.
  for (const QRect& r : outside) p.fillRect(r, surround);

  if (!current) return;
  // Keeps the caret inside the page when the text reaches beyond its edge.
  p.setClipRect(page);
  if (CLMXObjectText* text = CLMXObjectText::editingObject(); text && caretOn_ && hasFocus()) {
    const RectI caret = text->caretRect();
    if (!caret.isEmpty()) p.fillRect(QRect(caret.l, caret.t, caret.width(), caret.height()), Qt::black);
  }
}

// Mouse -----------------------------------------------------------------------------------------

void CLumatixView::mousePressEvent(QMouseEvent* event) {
  CPageManager* page = currentPage();
  if (!page || mainFrameMode() != kModeEdit) return;
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    // Takes the focus mark off the page list, so a following Delete acts on objects and not on
    // pages; handleEditKey asks the same flag.
    frame_.panes().SetPageListFocus(false, true);
    TextEditController().handle(textEvent(TextEditEvent::Kind::RightButton));
    // Selects what lies under the pointer before the context menu opens, since contextMenuEvent
    // builds its menu from the selection. During text editing the selection is left alone.
    if (frame_.toolMode() == kToolSelect && !editingText()) page->SelectAt(at.x(), at.y());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  frame_.panes().SetPageListFocus(false, true);
  TextEditEvent press = textEvent(TextEditEvent::Kind::Press);
  press.position = at;
  const TextEditResult edit = TextEditController().handle(press);
  if (edit.handled && edit.stop == EditStop::NotEditing) return;  // a click inside the text
  if (edit.handled) {
    // The click ended the editing; the page finishes it and the click goes on.
    page->EditingEnded(edit.object, edit.stop);
    caretBlink_.stop();
  }
  // In this mode a click picks a colour instead of selecting. With the page at 30, 45, a click at
  // 40, 50 reads pixel 10, 5 of pagePixels_, which holds no overlays, and the alpha is forced to
  // opaque. A click beside the page is swallowed too.
  if (page->IsPictureInEditMode()) {
    const QPoint inPage = at - QPoint(pageRect_.l, pageRect_.t);
    if (pagePixels_.rect().contains(inPage)) {
      const uint32_t colour = pagePixels_.pixel(inPage) | 0xFF000000u;
      page->ExecuteCommand(CommandValue{colour}, kCmdColourKey, nullptr);
    }
    return;
  }
  // A click on the surround has already ended any editing by now, but it selects and inserts
  // nothing.
  if (!pageRect_.contains(at.x(), at.y())) return;
  switch (frame_.toolMode()) {
    case kToolSelect:
      if (event->modifiers() & Qt::ShiftModifier)
        page->ToggleSelectionAt(at.x(), at.y());
      else
        page->OnLButtonDown(pointerFrom(*event));
      break;
    case kToolTextEditing:
      if (!editingText()) {
        page->InsertTextAt(at.x(), at.y());
        caretOn_ = true;
        caretBlink_.start();
      }
      break;
    case kToolInsertShape:
      page->InsertShapeByDrag(pointerFrom(*event));
      break;
    default:
      break;
  }
  update();
}

void CLumatixView::mouseMoveEvent(QMouseEvent* event) {
  CPageManager* page = currentPage();
  if (!page) return;
  // A left drag during editing extends the text selection and belongs to the text alone; the
  // page's own tracking does not see it.
  if (CLMXObjectText::editingObject() && (event->buttons() & Qt::LeftButton)) {
    TextEditEvent move = textEvent(TextEditEvent::Kind::Move);
    move.position = event->position().toPoint();
    move.leftButton = true;
    TextEditController().handle(move);
    update();
    return;
  }
  if (page->IsTracking()) {
    page->OnMouseMove(pointerFrom(*event));
    update();
  }
  updateCursor(event->position().toPoint());
}

void CLumatixView::mouseReleaseEvent(QMouseEvent* event) {
  CPageManager* page = currentPage();
  if (!page || event->button() != Qt::LeftButton) return;
  if (CLMXObjectText::editingObject()) TextEditController().handle(textEvent(TextEditEvent::Kind::Release));
  if (page->IsTracking()) {
    // The tool is read before OnLButtonUp runs. A finished drag with the shape tool returns to
    // selecting, so each choice of that tool inserts one shape.
    const bool insertingShape = frame_.toolMode() == kToolInsertShape;
    page->OnLButtonUp(pointerFrom(*event));
    if (insertingShape) frame_.setToolMode(kToolSelect);
  }
  update();
}

// Qt sends this in place of the second press, so mousePressEvent has already handled the first
// click when it arrives.
void CLumatixView::mouseDoubleClickEvent(QMouseEvent* event) {
  CPageManager* page = currentPage();
  if (!page || event->button() != Qt::LeftButton || mainFrameMode() != kModeEdit) return;
  if (CLMXObjectText::editingObject()) {
    TextEditController().handle(textEvent(TextEditEvent::Kind::DoubleClick));
    update();
    return;
  }
  const QPoint at = event->position().toPoint();
  if (!pageRect_.contains(at.x(), at.y())) return;
  // A double click with another tool first drops that tool, so that the object under the pointer
  // is opened as in select mode.
  if (frame_.toolMode() != kToolSelect) {
    page->StopEditing();
    frame_.setToolMode(kToolSelect);
  }
  page->OnLButtonDblClk(pointerFrom(*event));
  // The double click may have opened a text for editing; the caret then starts visible and not in
  // the dark half of a blink.
  if (CLMXObjectText::editingObject()) {
    caretOn_ = true;
    caretBlink_.start();
  }
  update();
}

// The order of the tests is the priority: text editing, then colour picking, then the tool, and
// only with none of these the page's answer for the object below. Outside the page or with a
// context menu open it is the arrow.
void CLumatixView::updateCursor(const QPoint& at) {
  CPageManager* page = currentPage();
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (page && !contextMenuOpen_ && pageRect_.contains(at.x(), at.y())) {
    if (editingText())
      shape = frame_.toolMode() == kToolTextEditing ? Qt::IBeamCursor : Qt::ArrowCursor;
    else if (page->IsPictureInEditMode())
      shape = Qt::CrossCursor;
    else if (frame_.toolMode() == kToolRotate)
      shape = Qt::PointingHandCursor;
    else if (frame_.toolMode() == kToolTextEditing)
      shape = Qt::IBeamCursor;
    else if (frame_.toolMode() == kToolInsertShape)
      shape = Qt::CrossCursor;
    else
      shape = cursorFor(page->CursorAt(at));
  }
  // This runs on every mouse move, so the cursor is set only when its shape changes.
  if (cursor().shape() != shape) setCursor(shape);
}

void CLumatixView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // The wheel follows the page list's focus, not the pointer: the list scrolls even with the
  // pointer over this view.
  if (frame_.panes().pageListFocus()) {
    frame_.panes().ScrollPagePane(delta);
    return;
  }
  CPageManager* page = currentPage();
  if (!page) return;
  // The two directions differ on purpose of the axis: turning the wheel away from the user lowers
  // a roll's position but raises a crawl's. A still page has no bar and ignores the wheel.
  if (page->pageType() == kPageCrawl)
    hbar_->setValue(scrollPosition(delta > 0 ? ScrollRequest::LineDown : ScrollRequest::LineUp,
                                   hbar_->value(), hbar_->minimum(), hbar_->maximum(), hbar_->pageStep()));
  else if (page->pageType() == kPageRoll)
    vbar_->setValue(scrollPosition(delta > 0 ? ScrollRequest::LineUp : ScrollRequest::LineDown,
                                   vbar_->value(), vbar_->minimum(), vbar_->maximum(), vbar_->pageStep()));
}

// Keys and input methods ------------------------------------------------------------------------

bool CLumatixView::event(QEvent* event) {
  // Tab and Shift+Tab choose objects here instead of moving the focus.
  if (event->type() == QEvent::KeyPress) {
    // Handled here because QWidget::event uses Tab for focus changes before keyPressEvent would
    // see it. Shift+Tab usually arrives as Backtab, but Tab with the Shift modifier is accepted as
    // well.
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !CLMXObjectText::editingObject()) {
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      frame_.router().execute(back ? kCmdSelectPreviousObject : kCmdSelectNextObject);
      return true;
    }
  }
  if (event->type() == QEvent::ShortcutOverride && CLMXObjectText::editingObject()) {
    // While a text is edited, its own keys win over the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key as an ordinary press, so a plain Delete
    // edits the text. Combinations with Ctrl or Alt, and Escape, stay available as shortcuts.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && key->key() != Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

// Sends keys to the edited text if there is one, otherwise to the edit-mode keys. For a text, one
// press gives a KeyDown with the key code and then a Char for each typed character, so the A key
// sends both while an arrow key sends only the KeyDown.
void CLumatixView::keyPressEvent(QKeyEvent* event) {
  CPageManager* page = currentPage();
  const KeyStroke stroke = keyStrokeFromEvent(*event);
  if (page && CLMXObjectText::editingObject()) {
    if (event->key() == Qt::Key_Escape) {
      stopEditing();
      frame_.setToolMode(kToolSelect);
      update();
      return;
    }
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    TextEditEvent down = textEvent(TextEditEvent::Kind::KeyDown);
    down.vk = stroke.vk;
    down.shift = stroke.shift;
    down.keypad = keypad;
    TextEditController().handle(down);
    const QString text = event->text();
    for (QChar ch : text) {
      // Control characters are dropped, so Backspace, which also carries the text 0x08, acts once
      // through KeyDown and is not typed as well. Carriage return is let through as a line break.
      if (ch.unicode() < 0x20 && ch.unicode() != u'\r') continue;
      TextEditEvent typed = textEvent(TextEditEvent::Kind::Char);
      typed.character = ch.unicode();
      typed.keypad = keypad;
      TextEditController().handle(typed);
    }
    caretOn_ = true;
    update();
    return;
  }
  if (mainFrameMode() != kModeEdit || !page) return QWidget::keyPressEvent(event);
  // The main Return key opens a single selected text for editing. If the page refuses, the key
  // goes on to handleEditKey, which has no case for it.
  if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier) &&
      page->IsSingleTextSelected()) {
    if (page->EditSelectedText()) {
      caretOn_ = true;
      caretBlink_.start();
      update();
      return;
    }
  }
  handleEditKey(stroke.vk, stroke.shift);
}

// Works out the target index and moves only if it exists and differs from the present one. With 5
// pages at index 4, Next gives 5 and is dropped. With no pages, last is -1 and no target passes.
// Nothing moves while a text is edited.
void CLumatixView::movePage(PageMove move) {
  CProjectManager* p = project();
  if (!currentPage() || !p || editingText()) return;
  const int index = p->currentIndex();
  const int last = p->pageCount() - 1;
  const int to = move == PageMove::kPrevious ? index - 1
                 : move == PageMove::kNext   ? index + 1
                 : move == PageMove::kFirst  ? 0
                                             : last;
  // Home and End put the page's row at the top of the page pane.
  const bool rowToTop = move == PageMove::kFirst || move == PageMove::kLast;
  if (to >= 0 && to <= last && to != index) p->SelectPage(to, rowToTop);
}

// Carries out the navigation, nudge, Insert and Delete keys by virtual key code. An unknown key
// returns at once without a repaint.
void CLumatixView::handleEditKey(int vk, bool shift) {
  CPageManager* page = currentPage();
  CProjectManager* p = project();
  if (!page || !p || editingText()) return;
  // An arrow key nudges by 1, or by 10 with Shift. Left and Up are negative, as y grows downwards.
  const int step = shift ? 10 : 1;
  switch (vk) {
    case VK_PRIOR: movePage(PageMove::kPrevious); break;
    case VK_NEXT: movePage(PageMove::kNext); break;
    case VK_HOME: movePage(PageMove::kFirst); break;
    case VK_END: movePage(PageMove::kLast); break;
    case VK_LEFT: if (page->HasSelection()) page->ExecuteCommand(CommandValue{CommandOffset{-step, 0}}, kCmdNudgeLeft, nullptr); break;
    case VK_RIGHT: if (page->HasSelection()) page->ExecuteCommand(CommandValue{CommandOffset{step, 0}}, kCmdNudgeRight, nullptr); break;
    case VK_UP: if (page->HasSelection()) page->ExecuteCommand(CommandValue{CommandOffset{0, -step}}, kCmdNudgeUp, nullptr); break;
    case VK_DOWN: if (page->HasSelection()) page->ExecuteCommand(CommandValue{CommandOffset{0, step}}, kCmdNudgeDown, nullptr); break;
    case VK_INSERT:
      // Insert adds a page only while the page list has the focus; elsewhere it does nothing.
      if (frame_.panes().pageListFocus()) frame_.router().execute(kCmdInsertPage);
      break;
    case VK_DELETE:
      // The page list's focus decides what Delete removes, so this test has to come before the one
      // for selected objects.
      if (frame_.panes().pageListFocus())
        frame_.router().execute(kCmdDeletePage);
      else if (page->HasSelection())
        page->ExecuteCommand(CommandValue{}, kCmdDeleteSelection, nullptr);
      break;
    default: return;
  }
  update();
}

void CLumatixView::inputMethodEvent(QInputMethodEvent* event) {
  if (!CLMXObjectText::editingObject()) {
    event->ignore();
    return;
  }
  // Each change of the uncommitted text sends a start and the whole current string. The cursor
  // defaults to its end: 4 for four characters, unless a Cursor attribute names another place,
  // such as 2.
  if (!event->preeditString().isEmpty()) {
    TextEditController().handle(textEvent(TextEditEvent::Kind::CompositionStart));
    TextEditEvent composing = textEvent(TextEditEvent::Kind::Composition);
    composing.text = event->preeditString();
    composing.cursor = static_cast<int>(event->preeditString().size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
      if (a.type == QInputMethodEvent::Cursor) composing.cursor = a.start;
    TextEditController().handle(composing);
  }
  if (!event->commitString().isEmpty()) {
    TextEditEvent commit = textEvent(TextEditEvent::Kind::CompositionCommit);
    commit.text = event->commitString();
    TextEditController().handle(commit);
    TextEditController().handle(textEvent(TextEditEvent::Kind::CompositionEnd));
  } else if (event->preeditString().isEmpty()) {
    TextEditController().handle(textEvent(TextEditEvent::Kind::CompositionEnd));
  }
  event->accept();
  caretOn_ = true;
  update();
}

// Answers the input method from the edited text. Input methods are enabled only while one exists,
// so at other times keys reach the view as plain key presses.
QVariant CLumatixView::inputMethodQuery(Qt::InputMethodQuery query) const {
  CLMXObjectText* text = CLMXObjectText::editingObject();
  switch (query) {
    case Qt::ImEnabled: return text != nullptr;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
      // The candidate window opens beside the caret.
      if (!text) return QRect();
      const RectI caret = text->caretRect();
      // An empty caret rectangle is widened to at least 1 x 1, so the input method still gets a
      // usable position.
      return QRect(caret.l, caret.t, std::max(1, caret.width()), std::max(1, caret.height()));
    }
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return QWidget::inputMethodQuery(query);
  }
}

// Losing the focus does not end editing, so a text may still be open on return; only the blinking
// has to be started again.
void CLumatixView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (CLMXObjectText::editingObject()) {
    TextEditController().handle(textEvent(TextEditEvent::Kind::FocusIn));
    caretBlink_.start();
  }
}

void CLumatixView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A drag cannot go on without the focus: it changes nothing.
  cancelTracking();
  caretBlink_.stop();
  update();
  // In play mode the dialog over the view takes the focus. A menu takes it only while it is open,
  // and a window that is left keeps its focus for its return.
  const Qt::FocusReason why = event->reason();
  if (mainFrameMode() != kModeEdit && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
    frame_.playMode().FocusAutomationDialog();
}

// Gathers facts about the selection, builds a menu to suit them and runs it. The unique_ptr
// deletes the menu on return, though the view is its parent.
void CLumatixView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  CPageManager* page = currentPage();
  if (!page || contextMenuOpen_) return;
  ContextMenuFacts facts;
  facts.selectedCount = static_cast<int>(page->selection().size());
  facts.hasSelection = facts.selectedCount > 0;
  facts.singleUnrotatedText = page->IsSingleUnrotatedTextSelected();
  facts.singleGroup = page->IsSingleGroupSelected();
  facts.singleTimer = page->IsSingleTimerSelected();
  facts.singleAnimation = page->IsSingleAnimationSelected();
  facts.playPanesOpen = frame_.panes().ArePlayPanesOpen();
  std::unique_ptr<QMenu> menu(buildContextMenu(contextMenuCommands(facts), frame_.router(), this));
  // exec runs its own event loop, so other events reach this view before it returns. The flag
  // stops a second menu from opening on top and makes updateCursor show the arrow meanwhile.
  contextMenuOpen_ = true;
  menu->exec(event->globalPos());
  contextMenuOpen_ = false;
}

// Play keys in edit mode -----------------------------------------------------------------------

void CLumatixView::OnAutoSave() {
  if (doc_) doc_->AutoSave();
}

// Commands --------------------------------------------------------------------------------------

QString CLumatixView::chooseImageFile(const QString& filter) {
  CImageFileDialog dialog;
  if (dialog.Run(false, filter, loadString(kStrOpen), QString(), false, 0, nullptr, this) != 1) return {};
  return dialog.path();
}

// Inserts a chosen image through the page, or through the project when the background goes to all
// pages. The result starts as 0, so a missing page or project ends in the same message as a failed
// load; only a cancelled dialog is silent.
void CLumatixView::insertFromDialog(int command) {
  stopEditing();
  const QString path = chooseImageFile(imageFileFilter());
  if (path.isEmpty()) return;
  int ok = 0;
  if (command == kCmdBackgroundToAllPages) {
    if (CProjectManager* p = project()) {
      // Both objects live until the end of this block, so they are gone before a failure message
      // appears.
      LongCommand busy(frame_);
      ImportProgressDialog progress(this);
      ok = p->InsertBackgroundToAllPages(path, &progress);
    }
  } else if (CPageManager* page = currentPage()) {
    ok = page->ExecuteCommand(CommandValue{path}, command, nullptr);
  }
  if (!ok) showMessage(kMsgLoadFailed);
  update();
}

// Inserts an animation file directly, or first turns a numbered picture sequence into one.
// Cancelling, an unsupported extension and an empty sequence end silently; a failed conversion or
// insertion is reported.
void CLumatixView::insertAnimation() {
  stopEditing();
  const QString path = chooseImageFile(animationFileFilter());
  // Looked up after the dialog has closed, so it is the page current now and not the one from
  // before.
  CPageManager* page = currentPage();
  if (path.isEmpty() || !page) return;
  // Paints at once, unlike update(), because the work below blocks the event loop and the area the
  // dialog covered would stay unpainted.
  repaint();
  const QFileInfo file(path);
  // Upper case makes the comparison accept "clip.avi" as well as "CLIP.AVI".
  const QString extension = file.suffix().toUpper();
  int ok = 0;
  if (extension == "ANI32" || extension == "LMXANI" || extension == "AVI") {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ok = page->ExecuteCommand(CommandValue{path}, kCmdInsertAnimation, nullptr);
    QApplication::restoreOverrideCursor();
  } else if (extension == "TGA" || extension == "PNG") {
    QStringList sequence;
    FindImageSequence(&sequence, path);
    // This return comes before the wait cursor is set. Qt stacks override cursors, so leaving
    // between set and restore would keep the wait cursor on.
    if (sequence.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString name;
    // The animation is written beside its frames, as the sequence's own folder holds them.
    if (WriteAni32File(sequence, file.absolutePath(), &name))
      ok = page->ExecuteCommand(CommandValue{file.absolutePath() + "/" + name}, kCmdInsertAnimation, nullptr);
    QApplication::restoreOverrideCursor();
  } else {
    return;
  }
  if (!ok) showMessage(kMsgConversionFailed);
  update();
}

// Returns the function that carries out a command, or an empty one if the view does not handle the
// id. Nothing is done until the caller runs it.
CommandTarget::Action CLumatixView::action(int id) {
  // Each runs on the page the view shows when it runs (null: none).
  const auto run = [this, id](void (*body)(CLumatixView&, CPageManager*, int)) -> Action {
    return [this, id, body] {
      body(*this, currentPage(), id);
      return true;
    };
  };
  using V = CLumatixView;
  switch (id) {
    case kCmdSelect:
      return run([](V& v, CPageManager*, int) {
        v.stopEditing();
        v.frame_.setToolMode(kToolSelect);
      });
    case kCmdEditText:
      return run([](V& v, CPageManager*, int) {
        // Choosing the text tool again must not end the editing in progress, so this returns
        // before stopEditing.
        if (v.frame_.toolMode() == kToolTextEditing) return;
        v.stopEditing();
        v.frame_.setToolMode(kToolTextEditing);
      });
    case kCmdInsertShape:
      return run([](V& v, CPageManager*, int) {
        v.stopEditing();
        v.frame_.setToolMode(kToolInsertShape);
      });
    case kCmdStopEditing:
      return run([](V& v, CPageManager*, int) {
        v.cancelTracking();
        v.stopEditing();
        v.frame_.setToolMode(kToolSelect);
        v.update();
      });
    case kCmdSelectAll:
      return run([](V& v, CPageManager* page, int) {
        // With the page list in focus the command selects pages through the project; otherwise it
        // selects the objects of the page.
        if (v.frame_.panes().pageListFocus()) {
          if (CProjectManager* p = v.project()) p->ExecuteCommand(CommandValue{}, kCmdSelectAllOthers);
        } else if (page) {
          page->SelectAll();
        }
        v.update();
      });
    case kCmdPreviousPage:
    case kCmdNextPage:
      return run([](V& v, CPageManager*, int command) {
        CProjectManager* p = v.project();
        if (!p) return;
        const int i = p->currentIndex() + (command == kCmdPreviousPage ? -1 : 1);
        // The command stays enabled at both ends of the list, so the range is checked here:
        // Previous at index 0 gives -1 and does nothing.
        if (i >= 0 && i < p->pageCount()) p->ExecuteCommand(CommandValue{int32_t{i}}, kCmdSelectPage);
      });
    case kCmdInsertPicture:
    case kCmdInsertBackground:
    case kCmdBackgroundToAllPages:
      return run([](V& v, CPageManager*, int command) { v.insertFromDialog(command); });
    case kCmdEraseBackground:
      return run([](V& v, CPageManager* page, int) {
        v.stopEditing();
        if (page) page->ExecuteCommand(CommandValue{}, kCmdEraseBackground, nullptr);
        v.update();
      });
    case kCmdSelectNextObject:
    case kCmdSelectPreviousObject:
      return run([](V& v, CPageManager* page, int command) {
        v.stopEditing();
        if (page) command == kCmdSelectNextObject ? page->SelectNextObject() : page->SelectPreviousObject();
        v.update();
      });
    case kCmdPlayAnimation:
      return run([](V&, CPageManager* page, int) {
        if (page) page->PlaySelectedAnimation();
      });
    case kCmdInsertAnimation:
      return run([](V& v, CPageManager*, int) { v.insertAnimation(); });
    case kCmdObjectBlink:
    case kCmdObjectTyping:
      // The flag of the selection on the page at the current index, inverted.
      return run([](V& v, CPageManager*, int command) {
        CPageManager* indexed = v.project() ? v.project()->GetPageAtCurrentIndex() : nullptr;
        if (!indexed) return;
        const bool on = command == kCmdObjectBlink ? indexed->IsSelectionBlinking() : indexed->IsSelectionTyping();
        indexed->ApplyEffectCommand(CommandValue{int32_t{on ? 0 : 1}}, command);
        v.update();
      });
    default:
      break;
  }
  // Aligning works on the one object too; changing the order needs a selection.
  if (isAlignCommand(id) || isOrderCommand(id)) {
    return run([](V& v, CPageManager* page, int command) {
      if (page && (isAlignCommand(command) || page->HasSelection())) page->ExecuteCommand(CommandValue{}, command, nullptr);
      v.update();
    });
  }
  // An empty action tells the caller that the id is not one of this view's.
  return {};
}

// Fills in whether a command is available and, for tools and effects, whether it is checked. True
// means the id was recognised, even if the command ends up disabled; false leaves the state
// untouched.
bool CLumatixView::onUpdate(int id, CommandState* state) {
  CPageManager* page = currentPage();
  const int mode = mainFrameMode();
  switch (id) {
    case kCmdSelect: case kCmdEditText: case kCmdInsertShape:
      state->enabled = mode == kModeEdit;
      // The check mark follows the current tool and is independent of the mode, so a disabled tool
      // can still show as chosen.
      state->checked = (id == kCmdSelect && frame_.toolMode() == kToolSelect) ||
                       (id == kCmdEditText && frame_.toolMode() == kToolTextEditing) ||
                       (id == kCmdInsertShape && frame_.toolMode() == kToolInsertShape);
      return true;
    case kCmdStopEditing: case kCmdSelectNextObject: case kCmdSelectPreviousObject:
      state->enabled = mode == kModeEdit && page;
      return true;
    case kCmdSelectAll: state->enabled = mode == kModeEdit; return true;
    case kCmdPreviousPage: case kCmdNextPage: state->enabled = true; return true;
    case kCmdInsertPicture: case kCmdBackgroundToAllPages: state->enabled = page != nullptr; return true;
    case kCmdInsertBackground: case kCmdEraseBackground:
      // Backgrounds are offered on still pages only, not on rolls or crawls.
      state->enabled = page && page->pageType() == kPageStill;
      return true;
    case kCmdPlayAnimation: state->enabled = page && mode != kModeOutput; return true;
    case kCmdInsertAnimation: state->enabled = page && page->pageType() == kPageStill; return true;
    case kCmdObjectBlink:
    case kCmdObjectTyping: {
      // Asks the same page as the action does, the one at the current index, so the check mark and
      // the toggle agree on the flag.
      CPageManager* indexed = project() ? project()->GetPageAtCurrentIndex() : nullptr;
      const bool blink = id == kCmdObjectBlink;
      state->checked = indexed && (blink ? indexed->IsSelectionBlinking() : indexed->IsSelectionTyping());
      state->enabled = indexed && mode != kModeOutput &&
                       (blink ? indexed->CanSelectionBlink() : indexed->IsTextInSelection());
      return true;
    }
    default: break;
  }
  if (isAlignCommand(id) || isOrderCommand(id)) {
    // Aligning and ordering act on whole objects, so they are unavailable while a text is being
    // edited.
    state->enabled = page && !page->IsSelectionEditing() && mode == kModeEdit;
    return true;
  }
  return false;
}
