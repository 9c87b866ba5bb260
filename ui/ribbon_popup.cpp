#include "ui/ribbon_popup.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace orvella {

RibbonPopup::RibbonPopup(QWidget* owner, QWidget* tabRow) : QWidget(owner, Qt::Popup), tabRow_(tabRow) {
  setObjectName(QStringLiteral("ribbonPopup"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void RibbonPopup::open(QWidget* panels, QPoint topLeft, int width) {
  if (panels_ != panels) {
    panels_ = panels;
    layout()->addWidget(panels);
  }
  panels->show();
  // The client area, not the frame, starts at the tab row's foot.
  setGeometry(QRect(topLeft, QSize(width, panels->sizeHint().height())));
  show();
}

bool RibbonPopup::handToTabRow(QMouseEvent* event) {
  if (!tabRow_ || !tabRow_->isVisible()) return false;
  const QPoint global = event->globalPosition().toPoint();
  const QPoint at = tabRow_->mapFromGlobal(global);
  if (rect().contains(mapFromGlobal(global)) || !tabRow_->rect().contains(at)) return false;
  // The press is the tab row's: it must not also reach it a second time once the pop-up closes.
  setAttribute(Qt::WA_NoMouseReplay);
  QMouseEvent handed(event->type(), at, global, event->button(), event->buttons(), event->modifiers());
  handed.setTimestamp(event->timestamp());
  QCoreApplication::sendEvent(tabRow_, &handed);
  return true;
}

void RibbonPopup::mousePressEvent(QMouseEvent* event) {
  if (!handToTabRow(event)) QWidget::mousePressEvent(event);
}

void RibbonPopup::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!handToTabRow(event)) QWidget::mouseDoubleClickEvent(event);
}

void RibbonPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  QWidget* panels = panels_;
  panels_ = nullptr;
  if (panels && onClosed_) onClosed_(panels);
}

}  // namespace orvella
