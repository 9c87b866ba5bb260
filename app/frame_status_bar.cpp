/*
 * Builds the main frame's status bar out of labels and keeps their text current. Page changes
 * arrive through the ProjectListener methods, the lock keys are polled by a timer, and the other
 * panes change when the frame calls their setters. The labels belong to the window, and this
 * object only points to them. SetZoomIndicator also stores the zoom that zoom() hands out, so the
 * number behind the pane is kept here.
 */
#include "app/frame_status_bar.h"

#include <array>
#include <cmath>

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "platform/key_state.h"
#include "platform/strings.h"
#include "platform/xkb_num_lock.h"
#include "playout/hd_extreme.h"
#include "project/frame_sizes.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"

using namespace orvella;

FrameStatusBar::FrameStatusBar(QMainWindow& window, IF_HDExtreme* board) : board_(board) {
  auto pane = [&window](int width) {
    auto* label = new QLabel(&window);
    label->setMinimumWidth(width);
    label->setContentsMargins(7, 0, 7, 0);
    return label;
  };
  sizePane_ = pane(100);
  zoomPane_ = pane(50);
  // Matches the starting value of zoom_, before a view has reported its size.
  zoomPane_->setText("100%");
  pagePane_ = pane(100);
  messagePane_ = pane(0);
  formatPane_ = pane(150);
  noticePane_ = pane(0);
  QStatusBar* bar = window.statusBar();
  bar->addWidget(sizePane_);
  bar->addWidget(zoomPane_);
  bar->addWidget(pagePane_);
  // The stretch gives this pane the spare width. The permanent widgets added below sit at the
  // right end, where Qt's temporary messages do not cover them.
  bar->addWidget(messagePane_, 1);
  bar->addPermanentWidget(noticePane_);
  bar->addPermanentWidget(formatPane_);
  buildLockKeyPanes(window);
}

void FrameStatusBar::buildLockKeyPanes(QMainWindow& window) {
  // Caps Lock, Num Lock and Scroll Lock, shown while on. The X server tells no window when a
  // lock changes, so the panes look four times a second.
  const QString caps = loadString(kStrIndicatorCaps), num = loadString(kStrIndicatorNum),
                scroll = loadString(kStrIndicatorScroll);
  for (QLabel*& label : lockPanes_) {
    label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    // Measured from the Scroll Lock text for all three, so they share one minimum: a text 40
    // pixels wide gives 54.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(scroll) + 14);
    window.statusBar()->addPermanentWidget(label);
  }
  auto* timer = new QTimer(&window);
  // Copies the label pointers and texts, so it must be made after the loop has filled lockPanes_,
  // and it does not depend on this object.
  auto show = [panes = lockPanes_, caps, num, scroll] {
    // When the lock states cannot be read together, Num Lock is still asked for on its own and the
    // other two show as off.
    const LockKeyStates keys = xkbLockKeys().value_or(LockKeyStates{false, numLockOn(), false});
    panes[0]->setText(keys.caps ? caps : QString());
    panes[1]->setText(keys.num ? num : QString());
    panes[2]->setText(keys.scroll ? scroll : QString());
  };
  QObject::connect(timer, &QTimer::timeout, &window, show);
  // Fills the panes now rather than at the first tick, 250 ms later.
  show();
  timer->start(250);
}

void FrameStatusBar::SetZoomIndicator(int shownWidth, int shownHeight, int pageWidth, int pageHeight) {
  (void)pageHeight;
  // Guards the division below; the last zoom and texts stay.
  if (pageWidth <= 0) return;
  // A 1920-wide page shown 960 wide gives 100 - 50 = 50; shown 2400 wide, 100 + 25 = 125. Only the
  // text is rounded: 1280 of 1920 shows 67% while zoom_ keeps the fraction.
  zoom_ = 100.0f - (static_cast<float>(pageWidth - shownWidth) / static_cast<float>(pageWidth)) * 100.0f;
  sizePane_->setText(QString::asprintf("%d x %d", shownWidth, shownHeight));
  zoomPane_->setText(QString::asprintf("%d", static_cast<int>(std::lround(zoom_))) + "%");
}

void FrameStatusBar::SetPageIndicator(int page, int count) {
  pagePane_->setText(loadString(kStrPageIndicator).arg(page).arg(count));
}

void FrameStatusBar::currentPageChanged(int32_t index, int32_t count, CurrentChange /*how*/, bool /*rowToTop*/) {
  // The index counts from 0, so index 0 of 5 shows as page 1; -1 shows as 0.
  SetPageIndicator(index + 1, count);
}

void FrameStatusBar::projectBound(CProjectManager& project) {
  SetPageIndicator(project.currentIndex() + 1, project.pageCount());
}

void FrameStatusBar::SetFormatIndicator(const CProjectManager* project) {
  // A board's mode name wins over the project, even when the project is null.
  if (board_) {
    QString name;
    board_->GetModeName(&name);
    formatPane_->setText(name);
    return;
  }
  if (!project)
    formatPane_->clear();
  else if (project->frameSize().width() == kFrameHD.width())
    formatPane_->setText(loadString(kStrFormatHD));
  else if (project->frameSize().width() == kFrameSD.width())
    formatPane_->setText(loadString(kStrFormatNTSC));
}

void FrameStatusBar::ShowSavedMessage(const QString& title) { messagePane_->setText(title); }

// The zoom pane is left alone, as zoom_ keeps its value too.
void FrameStatusBar::clearProjectPanes() {
  sizePane_->clear();
  pagePane_->clear();
}

QString FrameStatusBar::outputNotice() const {
  return board_ ? outputNoticeText(board_->outputNotice()) : QString();
}

void FrameStatusBar::showOutputNotice() { noticePane_->setText(outputNotice()); }

// Numbers 4 and 5 have no pane and give an empty string, like any other unknown number; 7 to 9 map
// to lockPanes_ 0 to 2.
QString FrameStatusBar::text(int pane) const {
  switch (pane) {
    case 0: return sizePane_->text();
    case 1: return zoomPane_->text();
    case 2: return pagePane_->text();
    case 3: return messagePane_->text();
    case 6: return formatPane_->text();
    case 7: case 8: case 9: return lockPanes_[pane - 7]->text();
    default: return QString();
  }
}
