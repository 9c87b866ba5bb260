#include "ui/ribbon_gallery_view.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace orvella {

namespace {

constexpr int kLabelHeight = 21;

}  // namespace

void paintLabelRow(QPainter& painter, const QRect& rect, const QString& text) {
  painter.fillRect(rect, QColor(0xEE, 0xF0, 0xF3));
  painter.setPen(QColor(0xD5, 0xD9, 0xDE));
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(QColor(0x33, 0x3F, 0x4C));
  painter.drawText(rect.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void paintPictureItem(QPainter& painter, const QRect& rect, const QModelIndex& index, GalleryItemState state) {
  const QRect box = rect.adjusted(1, 1, -1, -1);
  if (state.current || state.hovered) {
    painter.fillRect(box, state.current ? QColor(0xFF, 0xE3, 0x9B) : QColor(0xFF, 0xF0, 0xC8));
    painter.setPen(state.current ? QColor(0xE5, 0x9A, 0x1E) : QColor(0xF2, 0xC4, 0x6B));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
  const QVariant picture = index.data(Qt::DecorationRole);
  QImage image;
  if (picture.canConvert<QImage>()) image = picture.value<QImage>();
  if (image.isNull() && picture.canConvert<QPixmap>()) image = picture.value<QPixmap>().toImage();
  if (!image.isNull()) {
    QSize size = image.size() / image.devicePixelRatio();
    if (size.width() > box.width() - 2 || size.height() > box.height() - 2)
      size.scale(box.size() - QSize(2, 2), Qt::KeepAspectRatio);
    const QRect target(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                       size.width(), size.height());
    painter.setOpacity(state.enabled ? 1.0 : 0.4);
    painter.drawImage(target, image);
    painter.setOpacity(1.0);
  } else {
    painter.setPen(state.enabled ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
    painter.drawText(box.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     index.data(Qt::DisplayRole).toString());
  }
}

GalleryView::GalleryView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  painter_ = paintPictureItem;
}

void GalleryView::setModel(QAbstractItemModel* model) {
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  model_ = model;
  current_ = -1;
  hovered_ = -1;
  painted_.clear();
  if (model) {
    auto relay = [this] { relayout(); };
    connections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, relay));
    connections_.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, relay));
    connections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, relay));
    connections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, relay));
    // A late picture repaints its own item only.
    connections_.push_back(connect(model, &QAbstractItemModel::dataChanged, this,
                                   [this](const QModelIndex& from, const QModelIndex& to) {
                                     for (int r = from.row(); r <= to.row(); ++r) viewport()->update(visualRect(r));
                                   }));
  }
  relayout();
}

void GalleryView::setItemSize(QSize size) {
  itemSize_ = size;
  relayout();
}

void GalleryView::setItemMargins(QMargins margins) {
  margins_ = margins;
  relayout();
}

void GalleryView::setShowLabels(bool show) {
  showLabels_ = show;
  relayout();
}

void GalleryView::setCurrentRow(int row) {
  if (row == current_) return;
  viewport()->update(visualRect(current_));
  current_ = row;
  viewport()->update(visualRect(current_));
}

bool GalleryView::isLabel(int row) const {
  return model_ && model_->index(row, 0).data(kGalleryLabelRole).toBool();
}

int GalleryView::rowHeight() const { return std::max(1, itemSize_.height()); }

void GalleryView::relayout() {
  rects_.clear();
  const int rows = model_ ? model_->rowCount() : 0;
  const int width = std::max(1, viewport()->width() - margins_.left() - margins_.right());
  const int itemW = itemSize_.width() > 0 ? itemSize_.width() : width;
  const int itemH = rowHeight();
  int x = 0;
  int y = margins_.top();
  bool rowOpen = false;
  rects_.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    if (isLabel(r)) {
      if (!showLabels_) {
        rects_.emplace_back();
        continue;
      }
      if (rowOpen) y += itemH;
      rects_.emplace_back(0, y, viewport()->width(), kLabelHeight);
      y += kLabelHeight;
      x = 0;
      rowOpen = false;
      continue;
    }
    if (rowOpen && x + itemW > width) {
      y += itemH;
      x = 0;
    }
    rects_.emplace_back(margins_.left() + x, y, itemW, itemH);
    x += itemW;
    rowOpen = true;
  }
  contentHeight_ = y + (rowOpen ? itemH : 0) + margins_.bottom();
  verticalScrollBar()->setSingleStep(itemH);
  verticalScrollBar()->setPageStep(std::max(itemH, viewport()->height()));
  verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
  viewport()->update();
}

QRect GalleryView::visualRect(int row) const {
  if (row < 0 || row >= static_cast<int>(rects_.size())) return QRect();
  return rects_[static_cast<size_t>(row)].translated(0, -verticalScrollBar()->value());
}

int GalleryView::rowAt(QPoint pos) const {
  const QPoint content = pos + QPoint(0, verticalScrollBar()->value());
  for (size_t r = 0; r < rects_.size(); ++r)
    if (rects_[r].contains(content)) return isLabel(static_cast<int>(r)) ? -1 : static_cast<int>(r);
  return -1;
}

bool GalleryView::canScroll(int rows) const {
  const QScrollBar* bar = verticalScrollBar();
  return rows < 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
}

void GalleryView::scrollRows(int rows) {
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(bar->value() + rows * rowHeight());
}

QSize GalleryView::sizeHint() const { return QSize(200, 60); }

void GalleryView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRect dirty = event->rect();
  const bool enabled = isEnabled();
  for (size_t r = 0; r < rects_.size(); ++r) {
    const int row = static_cast<int>(r);
    const QRect rect = visualRect(row);
    if (rect.isEmpty() || !rect.intersects(dirty)) continue;
    const QModelIndex index = model_->index(row, 0);
    if (isLabel(row)) {
      paintLabelRow(painter, rect, index.data(Qt::DisplayRole).toString());
      continue;
    }
    painted_.push_back(row);
    painter.save();
    painter.setClipRect(rect);
    painter_(painter, rect, index, GalleryItemState{row == hovered_, row == current_, enabled});
    painter.restore();
  }
}

void GalleryView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  relayout();
}

void GalleryView::mouseMoveEvent(QMouseEvent* event) {
  const int row = rowAt(event->position().toPoint());
  if (row != hovered_) {
    viewport()->update(visualRect(hovered_));
    hovered_ = row;
    viewport()->update(visualRect(hovered_));
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void GalleryView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const int row = rowAt(event->position().toPoint());
  if (row < 0) return;
  if (model_ && !(model_->index(row, 0).flags() & Qt::ItemIsEnabled)) return;
  if (onClicked_) onClicked_(row);
}

void GalleryView::leaveEvent(QEvent* event) {
  viewport()->update(visualRect(hovered_));
  hovered_ = -1;
  QAbstractScrollArea::leaveEvent(event);
}

bool GalleryView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && model_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos());
    if (row >= 0) {
      QToolTip::showText(help->globalPos(), model_->index(row, 0).data(Qt::DisplayRole).toString(), viewport(),
                         visualRect(row));
      return true;
    }
    QToolTip::hideText();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace orvella
