/*
 * Looks a picture up by path, decodes it when no current entry is held, and keeps the result
 * within a byte budget. load locks once for the lookup and again for the insertion, with the
 * decoding in between, so the insertion has to search for the path a second time. bytes_ changes
 * with each insertion and removal and so stays the sum over entries_.
 */
#include "objects/media_image_cache.h"

#include <sys/stat.h>

#include <QFile>

#include "objects/media_file.h"

namespace orvella {

namespace {

struct FileStamp {
  // Minus one means no regular file; an empty file has size 0, which is a valid stamp.
  int64_t size = -1;
  int64_t modified = 0;
};

FileStamp stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int64_t imageBytes(const DecodedImage& image) {
  return int64_t{image.width} * image.height * 4;
}

}  // namespace

DecodedImageCache& DecodedImageCache::shared() {
  static DecodedImageCache cache;
  return cache;
}

SharedImage DecodedImageCache::load(const QString& path) {
  // Taken before decoding: if the file changes meanwhile, the entry carries the old stamp and the
  // next load decodes again.
  const FileStamp stamp = stampOf(path);
  if (stamp.size < 0) return nullptr;
  {
    const std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->path != path) continue;
      if (it->size == stamp.size && it->modified == stamp.modified) {
        entries_.splice(entries_.begin(), entries_, it);
        return it->image;
      }
      bytes_ -= imageBytes(*it->image);
      entries_.erase(it);
      break;
    }
  }

  if (checkedImageSize(path).isEmpty()) return nullptr;
  auto decoded = std::make_shared<DecodedImage>(LoadImageFile(path));
  if (decoded->isNull()) return nullptr;
  SharedImage image = std::move(decoded);

  const std::lock_guard lock(mutex_);
  ++decodes_;
  // Another thread may have decoded the same file meanwhile; the newer entry replaces it.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->path == path) {
      bytes_ -= imageBytes(*it->image);
      entries_.erase(it);
      break;
    }
  }
  const int64_t bytes = imageBytes(*image);
  if (bytes > budget_) return image;  // too large to keep: the caller holds it alone
  // bytes is at most budget_ here, so the limit cannot be negative. With 512 MiB and a 4000 x 3000
  // picture of 48,000,000 bytes, old entries go until 488,870,912 bytes or fewer are held.
  evictOver(budget_ - bytes);
  entries_.push_front({path, stamp.size, stamp.modified, image});
  bytes_ += bytes;
  return image;
}

void DecodedImageCache::evictOver(int64_t budget) {
  while (bytes_ > budget && !entries_.empty()) {
    bytes_ -= imageBytes(*entries_.back().image);
    entries_.pop_back();
  }
}

void DecodedImageCache::clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
  bytes_ = 0;
}

int64_t DecodedImageCache::bytesHeld() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

int64_t DecodedImageCache::decodeCount() const {
  const std::lock_guard lock(mutex_);
  return decodes_;
}

}  // namespace orvella
