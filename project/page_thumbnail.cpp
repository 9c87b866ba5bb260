#include "project/page_thumbnail.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QFile>

#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "project/media_import.h"

using namespace orvella;

namespace {

// A thumbnail is 270 KB at most; anything far larger is not one.
constexpr qint64 kMaxThumbnailFileBytes = 4 << 20;

bool isThumbnailSize(int width, int height) {
  return width == kThumbnailWidth && height > 0 && height <= kThumbnailMaxHeight;
}

size_t thumbnailBytes(int height) {
  return static_cast<size_t>(kThumbnailWidth) * static_cast<size_t>(height) * 4;
}

// Reads a named thumbnail file whole; `path` is where it lies.
bool readThumbnailFile(const QString& dataFolder, const QString& name, QString* path,
                       QByteArray* file) {
  if (dataFolder.isEmpty()) return false;
  *path = joinBareName(dataFolder, name);
  return !path->isEmpty() && readWholeFile(*path, file, kMaxThumbnailFileBytes);
}

// The pixel rows of a thumbnail file of this height; empty when the file is anything else.
std::span<const uint8_t> thumbnailRows(const QByteArray& file, int height, BmpHeader* header) {
  if (!isThumbnailSize(kThumbnailWidth, height) || !readBmpHeader(file, header) ||
      header->width != kThumbnailWidth || header->height != height)
    return {};
  return bmp32Rows(file, *header);
}

std::span<const uint8_t> loadRows(const QString& dataFolder, const QString& name, int height,
                                  QByteArray* file) {
  QString path;
  BmpHeader header;
  if (!readThumbnailFile(dataFolder, name, &path, file)) return {};
  return thumbnailRows(*file, height, &header);
}

}  // namespace

std::unique_ptr<uint8_t[]> NewPageThumbnail(const QString& dataFolder, QString* name, int width,
                                            int height) {
  // No folder is no place: never the current folder.
  if (!isThumbnailSize(width, height) || dataFolder.isEmpty()) return nullptr;
  QString newName;
  QString path;
  if (!MakeUniqueFile(dataFolder, &newName, kThumbnailExtension, &path)) return nullptr;
  const size_t size = thumbnailBytes(height);
  auto pixels = std::make_unique<uint8_t[]>(size);
  if (!writeNewFile(path, encodeBmp32({pixels.get(), size}, width, height))) return nullptr;
  *name = newName;
  return pixels;
}

std::unique_ptr<uint8_t[]> LoadPageThumbnail(const QString& dataFolder, const QString& name,
                                             int height) {
  QByteArray file;
  const std::span<const uint8_t> rows = loadRows(dataFolder, name, height, &file);
  if (rows.empty()) return nullptr;
  auto pixels = std::make_unique_for_overwrite<uint8_t[]>(rows.size());
  std::copy(rows.begin(), rows.end(), pixels.get());
  return pixels;
}

bool ReadPageThumbnail(const QString& dataFolder, const QString& name, std::span<uint8_t> buffer,
                       int height) {
  QByteArray file;
  const std::span<const uint8_t> rows = loadRows(dataFolder, name, height, &file);
  if (rows.empty() || buffer.size() < rows.size()) return false;
  std::copy(rows.begin(), rows.end(), buffer.begin());
  return true;
}

bool RewritePageThumbnail(const QString& dataFolder, const QString& name,
                          std::span<const uint8_t> pixels, int width, int height) {
  if (!isThumbnailSize(width, height) || pixels.size() < thumbnailBytes(height)) return false;
  QString path;
  QByteArray file;
  if (!readThumbnailFile(dataFolder, name, &path, &file)) return false;
  BmpHeader header;
  const size_t size = thumbnailRows(file, height, &header).size();
  if (size == 0) return false;
  // The same headers and whatever follows the pixels, new pixels in between; replaced whole
  // rather than patched in place, so a crash cannot leave half a thumbnail.
  std::memcpy(file.data() + header.pixelOffset, pixels.data(), size);
  return writeFileAtomically(path, file);
}
