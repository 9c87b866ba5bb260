#include "ui/static_effect.h"

#include <QPainter>

namespace orvella {

CStaticEffect::CStaticEffect(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

void CStaticEffect::SetImageList(const QList<QPixmap>* images) {
  images_ = images;
  update();
}

void CStaticEffect::SetImage(int index, bool highlight) {
  show();
  index_ = index;
  highlight_ = highlight;
  update();
}

void CStaticEffect::paintEvent(QPaintEvent*) {
  // An index from a page record may lie outside the list: it shows nothing rather than read past.
  if (images_ == nullptr || index_ < 0 || index_ >= images_->size()) return;
  QPainter painter(this);
  painter.fillRect(rect(), highlight_ ? QColor(255, 0, 0) : QColor(0, 0, 0));
  painter.drawPixmap(QRect(2, 2, 32, 32), images_->at(index_));
}

}  // namespace orvella
