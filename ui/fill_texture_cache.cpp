#include "ui/fill_texture_cache.h"

#include <algorithm>
#include <latch>
#include <memory>

#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>

#include "platform/folders.h"
#include "project/media_import.h"
#include "render/image_file.h"

namespace orvella {
namespace {

// Four layer buttons, and room for the layers of a few selections in turn.
constexpr size_t kEntries = 16;

QImage decode(const QString& path, QSize size) {
  const DecodedImage picture = LoadImageFileScaled(path, size);
  if (picture.isNull()) return {};
  return QImage(reinterpret_cast<const uchar*>(picture.pixels.get()), picture.width, picture.height,
                QImage::Format_ARGB32)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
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

std::optional<FillTextureCache::Entry> FillTextureCache::keyOf(const QString& path, QSize size) {
  if (path.isEmpty() || size.isEmpty() || !IsImageExtension(GetExtension(path))) return {};
  // Only regular files: a FIFO or a device named by a project file would block or never end.
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kMaxTextureFileBytes) return {};
  return Entry{path, info.lastModified().toMSecsSinceEpoch(), info.size(), size, {}};
}

const FillTextureCache::Entry* FillTextureCache::find(const Entry& key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.path == key.path && e.modified == key.modified && e.bytes == key.bytes && e.size == key.size;
  });
  if (it == entries_.end()) return nullptr;
  std::rotate(it, it + 1, entries_.end());
  return &entries_.back();
}

void FillTextureCache::keep(Entry entry) {
  ++decodes_;
  // A changed file replaces its old preview.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.path == entry.path && e.size == entry.size; }),
                 entries_.end());
  if (entries_.size() >= kEntries) entries_.erase(entries_.begin());
  entries_.push_back(std::move(entry));
}

QImage FillTextureCache::preview(const QString& path, QSize size) {
  std::optional<Entry> key = keyOf(path, size);
  if (!key) return {};
  if (const Entry* kept = find(*key)) return kept->image;
  key->image = decode(path, size);
  keep(std::move(*key));
  return entries_.back().image;
}

void FillTextureCache::prepare(const QStringList& paths, QSize size) {
  std::vector<Entry> missing;
  for (const QString& path : paths) {
    std::optional<Entry> key = keyOf(path, size);
    if (!key || find(*key)) continue;
    if (std::none_of(missing.begin(), missing.end(), [&](const Entry& e) { return e.path == path; }))
      missing.push_back(std::move(*key));
  }
  if (missing.size() < 2) return;  // preview() decodes a single one as fast
  // One decode here, the others on the pool's threads at the same time.
  std::latch done(static_cast<std::ptrdiff_t>(missing.size() - 1));
  for (size_t i = 1; i < missing.size(); ++i) {
    QThreadPool::globalInstance()->start([&missing, &done, i, size] {
      missing[i].image = decode(missing[i].path, size);
      done.count_down();
    });
  }
  missing[0].image = decode(missing[0].path, size);
  done.wait();
  for (Entry& e : missing) keep(std::move(e));
}

}  // namespace orvella
