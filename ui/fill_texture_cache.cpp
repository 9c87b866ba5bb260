#include "ui/fill_texture_cache.h"

#include <algorithm>
#include <memory>

#include <QDateTime>
#include <QFileInfo>

#include "platform/folders.h"
#include "project/media_import.h"
#include "render/image_file.h"
#include "render/image_ops.h"

namespace orvella {
namespace {

// Four layer buttons, and room for the layers of a few selections in turn.
constexpr size_t kEntries = 16;

QImage decode(const QString& path, QSize size) {
  const DecodedImage picture = LoadImageFile(path);
  if (picture.isNull()) return {};
  QImage scaled(size, QImage::Format_ARGB32);
  if (scaled.isNull()) return {};
  const RectI to{0, 0, size.width(), size.height()};
  const RectI from{0, 0, picture.width, picture.height};
  if (!ResizeImage(reinterpret_cast<uint32_t*>(scaled.bits()), to, picture.pixels.get(), from,
                   kResizeHighQuality)) {
    return {};
  }
  return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

FillTextureCache& FillTextureCache::shared() {
  static FillTextureCache cache;
  return cache;
}

void FillTextureCache::clear() {
  entries_.clear();
  decodes_ = 0;
}

QImage FillTextureCache::preview(const QString& path, QSize size) {
  if (path.isEmpty() || size.isEmpty() || !IsImageExtension(GetExtension(path))) return {};
  // Only regular files: a FIFO or a device named by a project file would block or never end.
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxTextureFileBytes) return {};
  const int64_t modified = info.lastModified().toMSecsSinceEpoch();
  const int64_t bytes = info.size();

  const auto same = [&](const Entry& e) {
    return e.path == path && e.modified == modified && e.bytes == bytes && e.size == size;
  };
  auto it = std::find_if(entries_.begin(), entries_.end(), same);
  if (it != entries_.end()) {
    std::rotate(it, it + 1, entries_.end());
    return entries_.back().image;
  }
  ++decodes_;
  Entry entry{path, modified, bytes, size, decode(path, size)};
  // A changed file replaces its old preview.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.path == path && e.size == size; }),
                 entries_.end());
  if (entries_.size() >= kEntries) entries_.erase(entries_.begin());
  entries_.push_back(std::move(entry));
  return entries_.back().image;
}

}  // namespace orvella
