#include "app/project_tabs.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace orvella {

ProjectTabs::ProjectTabs(QWidget* parent)
    : QWidget(parent), bar_(new QTabBar(this)), stack_(new QStackedWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_->setDocumentMode(true);
  bar_->setTabsClosable(true);
  bar_->setMovable(false);
  bar_->setExpanding(false);
  bar_->setElideMode(Qt::ElideRight);
  layout->addWidget(bar_);
  layout->addWidget(stack_, 1);
  connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index < stack_->count()) stack_->setCurrentIndex(index);
    switched();
  });
  connect(bar_, &QTabBar::tabCloseRequested, this, [this](int index) {
    if (onClose_ && index >= 0 && index < stack_->count()) onClose_(stack_->widget(index));
  });
}

void ProjectTabs::addPage(QWidget* page, const QString& title) {
  stack_->addWidget(page);
  // The tab row follows the stack's order; adding a tab may switch to it.
  bar_->addTab(title);
  // A tab bar that is not on the screen yet does not tell the layout its new height itself: the
  // first project, opened before the window shows, would keep a row of no height.
  bar_->updateGeometry();
}

void ProjectTabs::removePage(QWidget* page) {
  const int index = stack_->indexOf(page);
  if (index < 0) return;
  // The page being removed was deactivated by its owner already: the switch leaves no page.
  const bool wasCurrent = last_ == page;
  if (wasCurrent) last_ = nullptr;
  stack_->removeWidget(page);
  bar_->removeTab(index);
  // The last page gone is a switch too: the owner hears that none is current.
  if (wasCurrent && stack_->count() == 0 && onSwitch_) onSwitch_(nullptr, nullptr);
}

void ProjectTabs::setCurrent(QWidget* page) {
  const int index = stack_->indexOf(page);
  if (index >= 0) bar_->setCurrentIndex(index);
}

QWidget* ProjectTabs::current() const { return stack_->count() ? stack_->currentWidget() : nullptr; }

void ProjectTabs::setTitle(QWidget* page, const QString& title) {
  const int index = stack_->indexOf(page);
  if (index >= 0) bar_->setTabText(index, title);
}

void ProjectTabs::setTabRowVisible(bool visible) {
  tabRowShown_ = visible;
  bar_->setVisible(visible);
}

bool ProjectTabs::tabRowVisible() const { return tabRowShown_; }

int ProjectTabs::count() const { return stack_->count(); }

void ProjectTabs::switched() {
  QWidget* now = current();
  if (now == last_) return;
  QWidget* before = last_;
  last_ = now;
  if (onSwitch_) onSwitch_(before, now);
}

}  // namespace orvella
