#pragma once

// The thumbnails a pane shows, scaled to their rows, upright and without alpha, made once and
// kept while they stay on screen. A scroll step draws them as they are; after a refresh (every
// page change ends in one) each is checked against its page's pixels in memory and made again
// only when they changed. Nothing here reads a thumbnail file.

#include <unordered_map>

#include <QImage>

namespace orvella {

class ThumbnailCache {
 public:
  // The picture of `key` (a page, or the play frame) from 32-bit pixels stored bottom row
  // first; null pixels give a null image.
  const QImage& get(const void* key, const void* pixels, int width, int height, QSize size);
  void clear() { entries_.clear(); }
  // The pixels may have changed: each picture is checked at its next use.
  void invalidate();
  // The same for the picture of `key` alone.
  void invalidate(const void* key);
  // Pictures not asked for between these two are dropped, so only what is on screen is kept.
  void beginPaint();
  void endPaint();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    QImage image;
    const void* pixels = nullptr;
    size_t hash = 0;
    bool used = false;
    bool check = false;
  };
  std::unordered_map<const void*, Entry> entries_;
  QImage none_;
};

}  // namespace orvella
