#include "ui/pane_thumbnails.h"

namespace orvella {

const QImage& ThumbnailCache::get(const void* key, const void* pixels, int width, int height, QSize size) {
  if (!pixels || width <= 0 || height <= 0 || size.isEmpty()) return none_;
  Entry& entry = entries_[key];
  entry.used = true;
  if (entry.pixels == pixels && entry.image.size() == size) return entry.image;
  // A view over the pixels, no copy; thumbnails may carry alpha 0, which must not show.
  const QImage source(static_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
  entry.image = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
  entry.pixels = pixels;
  return entry.image;
}

void ThumbnailCache::beginPaint() {
  for (auto& [key, entry] : entries_) entry.used = false;
}

void ThumbnailCache::endPaint() {
  std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
}

}  // namespace orvella
