/*
 * Keeps a page-list pane's picture in a back buffer and its scroll bar in step with the content.
 * Scrolling, resizing and refreshing mark the buffer dirty and ask for a repaint; the drawing
 * itself waits for paintEvent, which calls the derived pane's paintBuffer and copies the result to
 * the screen. Geometry is brought up to date in a fixed order: relayout, then placeBar, then
 * updateRange, because the last two read values a derived pane may compute in relayout.
 */
#include "ui/pane_base.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "project/project_manager.h"
#include "ui/pane_layout.h"

namespace orvella {

PaneBase::PaneBase(PaneHost* host, QWidget* parent) : QWidget(parent), host_(host) {
  // Every pixel comes from the back buffer: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setObjectName(QString::number(kPaneScrollBarId));
  bar_->setSingleStep(kPaneLineStep);
  bar_->setPageStep(pageSize_);
  bar_->setRange(0, 0);
  connect(bar_, &QScrollBar::valueChanged, this, [this] {
    dirty_ = true;
    update();
  });
  placeBar();
}

PaneBase::~PaneBase() = default;

int PaneBase::listWidth() const {
  return std::max(width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), 0);
}

int PaneBase::scrollPos() const { return bar_->value(); }

void PaneBase::setScrollPos(int pos) { bar_->setValue(pos); }

void PaneBase::bind(CProjectManager* project) {
  project_ = project;
  thumbnails_.clear();
  relayout();
  placeBar();
  updateRange();
}

void PaneBase::Refresh() {
  thumbnails_.invalidate();
  relayout();
  placeBar();
  updateRange();
  // Set here too: the bar signals only when its value changes, and a refresh often leaves it where
  // it was.
  dirty_ = true;
  update();
}

void PaneBase::RefreshPages(int first, int last) {
  if (first < 0 || last < first || !project_) {
    Refresh();
    return;
  }
  for (int i = first; i <= last; ++i)
    if (const CPageManager* page = project_->GetPage(i)) thumbnails_.invalidate(page);
  // A page's text may change its rows' heights.
  relayout();
  placeBar();
  updateRange();
  dirty_ = true;
  update();
}

void PaneBase::ScrollByWheel(int delta) {
  setScrollPos(scrollPos() + (delta < 0 ? kPaneLineStep : -kPaneLineStep));
}

void PaneBase::updateRange() {
  pageSize_ = std::max(height() - scrollTop(), kMinPage);
  rangeEnd_ = project_ ? std::max(rangeEnd(), 0) : 0;
  // The range's end is the last content line; the bar stops a page before it.
  bar_->setPageStep(pageSize_);
  // With content ending at 1000 and a page of 300 the maximum is 701, so the last page covers 701
  // to 1000. Content shorter than a page gives 0 and nothing scrolls.
  bar_->setRange(0, std::max(rangeEnd_ - pageSize_ + 1, 0));
}

void PaneBase::scrollIntoView(int top, int bottom, bool toTop) {
  const int pos = scrollPos();
  if (toTop || top < pos || bottom > pos + pageSize_) setScrollPos(top);
}

void PaneBase::placeBar() {
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Capped at the pane's height, so a pane shorter than its picture gives the bar no negative
  // height.
  const int top = std::min(scrollTop(), height());
  bar_->setGeometry(width() - barWidth, top, barWidth, height() - top);
}

void PaneBase::resizeEvent(QResizeEvent*) {
  // Both are read before the update: updateRange overwrites rangeEnd_, and a smaller range can
  // clamp the bar's value.
  const int oldEnd = rangeEnd_;
  const int pos = scrollPos();
  relayout();
  placeBar();
  updateRange();
  setScrollPos(rescaledScrollPosition(pos, oldEnd, rangeEnd_));
  dirty_ = true;
  update();
}

void PaneBase::paintEvent(QPaintEvent*) {
  const QSize size(bufferUnderBar() ? width() : listWidth(), height());
  if (size.isEmpty()) return;
  if (buffer_.size() != size) {
    // A new image starts with undefined pixels, so it must be painted before it is shown.
    buffer_ = QImage(size, QImage::Format_RGB32);
    dirty_ = true;
  }
  if (dirty_) {
    QPainter painter(&buffer_);
    thumbnails_.beginPaint();
    paintBuffer(painter);
    thumbnails_.endPaint();
    dirty_ = false;
  }
  QPainter screen(this);
  screen.drawImage(0, 0, buffer_);
}

void PaneBase::wheelEvent(QWheelEvent* event) {
  ScrollByWheel(event->angleDelta().y());
  event->accept();
}

}  // namespace orvella
