#pragma once

// Small previews of texture pictures, kept by file (path, modification time and size), so the
// layer buttons do not decode a large picture again on every selection change.

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace orvella {

// Picture files above this size are not opened for a preview.
inline constexpr int64_t kMaxTextureFileBytes = int64_t{256} << 20;

class FillTextureCache {
 public:
  // The one the layer buttons share.
  static FillTextureCache& shared();

  // The picture scaled to size, premultiplied; null unless path names a regular file of at most
  // kMaxTextureFileBytes with an image extension that decodes. A file that failed is not decoded
  // again until it changes.
  QImage preview(const QString& path, QSize size);
  // Decodes side by side the previews of `paths` at `size` that are not kept yet, so the
  // preview calls that follow find them.
  void prepare(const QStringList& paths, QSize size);

  // How many files were decoded since the start or the last clear.
  int decodeCount() const { return decodes_; }
  void clear();

 private:
  struct Entry {
    QString path;
    int64_t modified = 0;  // ms since the epoch
    int64_t bytes = 0;
    QSize size;
    QImage image;
  };

  // The entry for a file that may be previewed (no image yet); none for a refused one.
  static std::optional<Entry> keyOf(const QString& path, QSize size);
  // The kept entry for the same file and size, made the most recent.
  const Entry* find(const Entry& key);
  void keep(Entry entry);

  std::vector<Entry> entries_;  // the most recent last
  int decodes_ = 0;
};

}  // namespace orvella
