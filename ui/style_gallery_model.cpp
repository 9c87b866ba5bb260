#include "ui/style_gallery_model.h"

#include <QPainter>

#include "platform/brush.h"
#include "platform/files.h"

namespace orvella {

namespace {

QImage framed(const QImage& thumbnail) {
  QImage item(kGalleryItemWidth, kGalleryItemHeight, QImage::Format_ARGB32_Premultiplied);
  item.fill(Qt::transparent);
  QPainter g(&item);
  g.drawImage((kGalleryItemWidth - kStyleThumbWidth) / 2,
              (kGalleryItemHeight - kStyleThumbHeight) / 2, thumbnail);
  return item;
}

}  // namespace

StyleGalleryModel::StyleGalleryModel(const StyleLibrary& library, StyleGallery gallery,
                                     int commandId, QObject* parent)
    : QAbstractListModel(parent), library_(library), gallery_(gallery), commandId_(commandId) {
  cache_.resize(static_cast<size_t>(library_.count(gallery_)));
}

int StyleGalleryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(cache_.size());
}

QVariant StyleGalleryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole: return library_.caption(gallery_, index.row());
    case Qt::DecorationRole: return picture(index.row());
    case Qt::UserRole: return index.row();
    case Qt::SizeHintRole: return QSize(kGalleryItemWidth, kGalleryItemHeight);
    default: return {};
  }
}

QImage StyleGalleryModel::picture(int row) const {
  std::optional<QImage>& slot = cache_[static_cast<size_t>(row)];
  if (!slot) {
    ++reads_;
    QImage thumbnail;
    QByteArray bytes;
    const QString path = library_.thumbnailPath(gallery_, row);
    if (!path.isEmpty() && readWholeFile(path, &bytes, kMaxGalleryThumbnailBytes))
      thumbnail = QImage::fromData(bytes, "BMP");  // every gallery thumbnail is one
    if (thumbnail.isNull()) {
      thumbnail = placeholder();
    } else if (thumbnail.size() != QSize(kStyleThumbWidth, kStyleThumbHeight)) {
      thumbnail = thumbnail.scaled(kStyleThumbWidth, kStyleThumbHeight, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    }
    slot = framed(thumbnail);
  }
  return *slot;
}

void StyleGalleryModel::reload() {
  beginResetModel();
  cache_.assign(static_cast<size_t>(library_.count(gallery_)), std::nullopt);
  endResetModel();
}

QImage StyleGalleryModel::placeholder() {
  QImage image(kStyleThumbWidth, kStyleThumbHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&image);
  g.fillRect(image.rect(), wideDownwardDiagonalHatch(0xFF808080, 0xFF0000FF));
  g.setPen(Qt::black);
  g.drawRect(0, 0, kStyleThumbWidth - 1, kStyleThumbHeight - 1);
  return image;
}

}  // namespace orvella
