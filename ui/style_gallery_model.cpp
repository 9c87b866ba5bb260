/*
 * Serves one gallery of the style library to Qt views, one row per cache slot. The slots are
 * counted from the library in the constructor and in reload, so the row count changes only inside
 * a model reset. A view's request for a picture goes through data to picture, which fills the
 * row's slot on first use; the cache is mutable because data is const.
 */
#include "ui/style_gallery_model.h"

#include <QFileInfo>
#include <QPainter>

#include "platform/brush.h"
#include "render/image_file.h"

namespace orvella {

namespace {

// With the 90 x 48 thumbnail the margin is (96 - 90) / 2 = 3 pixels at the sides and (54 - 48) / 2
// = 3 above and below, left transparent.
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
  // An empty slot means not tried yet. A failed read stores the placeholder, so it is not tried
  // again until reload.
  if (!slot) {
    ++reads_;
    const QString path = library_.thumbnailPath(gallery_, row);
    // Decoded straight at the size shown, whatever size the file holds.
    const DecodedImage decoded =
        path.isEmpty() || QFileInfo(path).size() > kMaxGalleryThumbnailBytes
            ? DecodedImage{}
            : LoadImageFileScaled(path, QSize(kStyleThumbWidth, kStyleThumbHeight));
    // The QImage only borrows the decoded pixels; framed draws them into an image of its own, so
    // the cached picture outlives them.
    slot = framed(decoded.isNull() ? placeholder()
                                   : QImage(reinterpret_cast<const uchar*>(decoded.pixels.get()),
                                            decoded.width, decoded.height, decoded.width * 4,
                                            QImage::Format_ARGB32));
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
