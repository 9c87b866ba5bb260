#include "ui/ribbon_gallery.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

QToolButton* arrowButton(QWidget* parent, const char* icon, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(ribbonIcon(QString::fromLatin1(icon), 16));
  button->setIconSize(QSize(9, 9));
  button->setFixedSize(15, 20);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

RibbonGallery::RibbonGallery(int id, const GalleryLook& look, QWidget* parent)
    : QFrame(parent), id_(id), look_(look) {
  setObjectName(QStringLiteral("gallery%1").arg(id));
  setProperty(kRibbonCommandProperty, id);
  setFrameShape(QFrame::StyledPanel);
  setProperty("ribbonGallery", true);
  view_ = new GalleryView(this);
  view_->setObjectName(QStringLiteral("galleryView"));
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setItemSize(look.itemSize);
  view_->setItemMargins(QMargins(1, 1, 1, 1));
  view_->setShowLabels(false);
  if (look.painter) view_->setPainter(look.painter);
  view_->setOnClicked([this](int row) { choose(row); });
  up_ = arrowButton(this, "gallery-up", "galleryUp");
  down_ = arrowButton(this, "gallery-down", "galleryDown");
  more_ = arrowButton(this, "gallery-more", "galleryMore");
  auto* arrows = new QVBoxLayout;
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  arrows->addWidget(up_);
  arrows->addWidget(down_);
  arrows->addWidget(more_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addLayout(arrows);
  setNarrow(false);
  connect(up_, &QToolButton::clicked, this, [this] {
    view_->scrollRows(-1);
    updateArrows();
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    view_->scrollRows(1);
    updateArrows();
  });
  connect(more_, &QToolButton::clicked, this, [this] { openPopup(); });
  connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateArrows(); });
  updateArrows();
}

RibbonGallery::~RibbonGallery() { delete popup_; }

void RibbonGallery::setNarrow(bool narrow) {
  const int full = look_.inRibbonSize.width();
  const int item = look_.itemSize.width();
  const int row = narrow && item > 0 ? std::min(full, std::max(3 * item + 2, full / 2)) : full;
  // The arrows' column beside the row.
  setFixedSize(row + 17, std::max(look_.inRibbonSize.height(), 62));
}

void RibbonGallery::setModel(QAbstractItemModel* model) {
  view_->setModel(model);
  chosen_ = -1;
  updateArrows();
}

void RibbonGallery::showChosenRow(int row) {
  chosen_ = row;
  view_->setCurrentRow(row);
  if (popup_) popup_->view()->setCurrentRow(row);
}

void RibbonGallery::choose(int row) {
  if (!isEnabled()) return;
  showChosenRow(row);
  if (popup_) popup_->close();
  if (runner_) runner_(id_);
}

RibbonState RibbonGallery::commandState(int id) const { return query_ ? query_(id) : RibbonState{}; }

void RibbonGallery::runCommand(int id) {
  // Asked again at the click: a disabled entry never runs.
  if (runner_ && commandState(id).enabled) runner_(id);
}

void RibbonGallery::updateArrows() {
  up_->setEnabled(view_->canScroll(-1));
  down_->setEnabled(view_->canScroll(1));
}

void RibbonGallery::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) updateArrows();
}

GalleryPopup* RibbonGallery::openPopup() {
  if (!isEnabled()) return nullptr;
  delete popup_;
  popup_ = new GalleryPopup(*this, look_, this);
  popup_->view()->setModel(view_->model());
  popup_->view()->setCurrentRow(chosen_);
  // Opened under the gallery's top-left corner, kept on the screen.
  QPoint at = mapToGlobal(QPoint(0, 0));
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popup_->height())));
  }
  popup_->move(at);
  popup_->show();
  return popup_;
}

GalleryPopup::GalleryPopup(RibbonGallery& owner, const GalleryLook& look, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("galleryPopup%1").arg(owner.id()));
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  setProperty("ribbonPopup", true);
  view_ = new GalleryView(this);
  view_->setItemSize(look.itemSize);
  view_->setItemMargins(look.itemMargins);
  if (look.painter) view_->setPainter(look.painter);
  view_->setOnClicked([&owner](int row) { owner.choose(row); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  for (int id : owner.popupCommands()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("command%1").arg(id));
    button->setProperty(kRibbonCommandProperty, id);
    button->setText(commandCaption(id));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(commandIcon(id, 16));
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setProperty("ribbonPopupCommand", true);
    layout->addWidget(button);
    commands_.emplace_back(id, button);
    button->setEnabled(owner.commandState(id).enabled);
    connect(button, &QToolButton::clicked, this, [this, &owner, id] {
      close();
      owner.runCommand(id);
    });
  }
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(0, 0, 0, 0);
  foot->addStretch(1);
  grip_ = new QSizeGrip(this);
  foot->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
  layout->addLayout(foot);
  setMinimumSize(60, 40);
  const int commandsHeight = static_cast<int>(commands_.size()) * 24 + grip_->sizeHint().height();
  resize(look.popupSize.width() + 2, look.popupSize.height() + commandsHeight + 2);
}

QToolButton* GalleryPopup::commandButton(int id) const {
  for (const auto& [command, button] : commands_)
    if (command == id) return button;
  return nullptr;
}

}  // namespace orvella
