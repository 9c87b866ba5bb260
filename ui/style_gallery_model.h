#pragma once

// One style gallery's items as a list model: the caption, a 96 x 54 picture (the 90 x 48
// thumbnail centred, read from its file only when a view asks for it, then kept) and the item's
// index, which is its record's index in the library. A record whose thumbnail is missing or
// unreadable shows a placeholder, so the rows never shift against the records.

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QImage>

#include "project/style_library_lists.h"

namespace orvella {

inline constexpr int kGalleryItemWidth = 96;
inline constexpr int kGalleryItemHeight = 54;
// A thumbnail file larger than this is not one.
inline constexpr qint64 kMaxGalleryThumbnailBytes = 1 << 20;

class StyleGalleryModel : public QAbstractListModel {
 public:
  StyleGalleryModel(const StyleLibrary& library, StyleGallery gallery, int commandId,
                    QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  StyleGallery gallery() const { return gallery_; }
  // The gallery's command id (kCmdTextGallery, kCmdShapeGallery, kCmdColorGallery,
  // kCmdBackPicGallery, kCmdPictureGallery).
  int commandId() const { return commandId_; }

  // The library changed: every row is read again, the pictures on demand.
  void reload();
  // How many thumbnail files were read so far.
  int thumbnailsRead() const { return reads_; }

  // The picture of an item without a readable thumbnail.
  static QImage placeholder();

 private:
  QImage picture(int row) const;

  const StyleLibrary& library_;
  StyleGallery gallery_;
  int commandId_;
  mutable std::vector<std::optional<QImage>> cache_;
  mutable int reads_ = 0;
};

}  // namespace orvella
