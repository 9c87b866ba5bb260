/*
 * Keeps one scaled picture per key and makes it again only when the pixel address, the target size
 * or the content hash differs.
 */
#include "ui/pane_thumbnails.h"

#include <QHashFunctions>

namespace orvella {

const QImage& ThumbnailCache::get(const void* key, const void* pixels, int width, int height, QSize size) {
  if (!pixels || width <= 0 || height <= 0 || size.isEmpty()) return none_;
  // A new key gets an entry with null pixels, which cannot match below, so its picture is made at
  // once.
  Entry& entry = entries_[key];
  entry.used = true;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (entry.pixels == pixels && entry.image.size() == size) {
    // Without a pending check the pixels are not hashed, so a change at the same address shows
    // only after invalidate().
    if (!entry.check) return entry.image;
    entry.check = false;
    const size_t hash = qHashBits(pixels, bytes);
    if (hash == entry.hash) return entry.image;
    entry.hash = hash;
  } else {
    entry.hash = qHashBits(pixels, bytes);
    entry.check = false;
  }
  // A view over the pixels, no copy; thumbnails may carry alpha 0, which must not show.
  const QImage source(static_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
  // mirrored() returns an image with its own pixels, so the entry does not depend on the source
  // buffer afterwards.
  entry.image = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
  entry.pixels = pixels;
  return entry.image;
}

void ThumbnailCache::invalidate() {
  for (auto& [key, entry] : entries_) entry.check = true;
}

void ThumbnailCache::invalidate(const void* key) {
  if (auto it = entries_.find(key); it != entries_.end()) it->second.check = true;
}

void ThumbnailCache::beginPaint() {
  for (auto& [key, entry] : entries_) entry.used = false;
}

void ThumbnailCache::endPaint() {
  std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
}

}  // namespace orvella
