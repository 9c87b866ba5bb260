#pragma once

// Decoded pictures shared by every picture object of the process, so that the editor and the
// output (which renders a page again for every play-in, blink and roll band) decode a file once.
// An entry is keyed by the file's path, size and modification time, so a file replaced on disk
// is decoded again. The images are immutable once in the cache; a holder keeps its image alive
// after the entry is evicted. Thread-safe: the lock is held only to look up and insert, never
// while a file is decoded.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include <QString>

#include "render/image_file.h"

namespace orvella {

using SharedImage = std::shared_ptr<const DecodedImage>;

class DecodedImageCache {
 public:
  // The bytes of pixels the cache keeps before it drops the least recently used images.
  static constexpr int64_t kDefaultBudget = int64_t{512} << 20;

  explicit DecodedImageCache(int64_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // The process-wide cache.
  static DecodedImageCache& shared();

  // The decoded picture of a regular file, null when it cannot be decoded or a side of its
  // header exceeds kMaxMediaSide (checked before decoding).
  SharedImage load(const QString& path);

  void clear();
  int64_t bytesHeld() const;
  // Files decoded so far (tests and benchmarks).
  int64_t decodeCount() const;

 private:
  struct Entry {
    QString path;
    int64_t size;
    int64_t modified;  // nanoseconds since the epoch
    SharedImage image;
  };

  void evictOver(int64_t budget);

  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  int64_t budget_;
  int64_t bytes_ = 0;
  int64_t decodes_ = 0;
};

}  // namespace orvella
