#include "ui/worship_auto_dialog.h"

#include <QApplication>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/worship_play_page.h"

namespace orvella {

CAutoDlg::CAutoDlg(PlayPageFrame* frame, QWidget* parent)
    : QDialog(parent, Qt::Window), sheet_(new QTabWidget(this)), page_(new CPropAutoWS(frame)) {
  setModal(false);
  // Given a parent, a child over its view rather than a window of its own: it cannot fall behind
  // the main window, it moves with it, and the main window's shortcuts reach it.
  if (parent) setWindowFlags(Qt::Widget);
  setWindowTitle(loadString(kStrAutomationTitle));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(sheet_);
  sheet_->addTab(page_, loadString(kStrPlayCaption));
  // The sheet's own tab only: on the sheet the rule would reach the worship tabs inside it too.
  sheet_->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 200px; height: 22px; }"));
}

CAutoDlg::~CAutoDlg() = default;

bool CAutoDlg::HandleKey(PlayKey key) { return page_->HandleKey(key); }
void CAutoDlg::RefreshPlayControls() { page_->RefreshPlayControls(); }
void CAutoDlg::CuePage(int page) { page_->CuePage(page); }
void CAutoDlg::ApplyEffectCommand(int32_t value, int32_t command) { page_->ApplyEffectCommand(value, command); }

void CAutoDlg::takeFocus() {
  QWidget* focused = QApplication::focusWidget();
  if (focused && isAncestorOf(focused)) return;
  QWidget* last = focusWidget();
  if (last && last != this && last->isVisible() && last->isEnabled()) {
    last->setFocus(Qt::OtherFocusReason);
    return;
  }
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  setFocus(Qt::OtherFocusReason);
}

void CAutoDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(191, 219, 255));
}

// Escape must not close the dialog: play mode ends only through the main frame's command.
void CAutoDlg::reject() {}

}  // namespace orvella
