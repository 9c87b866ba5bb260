/*
 * Finds an object's media file by its stored bare name and checks files from outside before they
 * are copied in. A lookup joins folder and name, then falls back to a search that ignores case. An
 * import runs from cheap tests to costly ones: file type and byte size first, then the header's
 * dimensions and a full decode, or an opened player, and last the page's own import.
 */
#include "objects/media_file.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "objects/object_host.h"
#include "platform/folders.h"
#include "render/image_file.h"
#include "render/media_player.h"

namespace orvella {

namespace {

bool isRegularFile(const QString& path, uint64_t* size) {
  struct stat st {};
  // stat follows a symbolic link, so a link to a device is refused like the device.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
      !S_ISREG(st.st_mode))
    return false;
  // Written on success alone; a failing call leaves the caller's value as it was.
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return true;
}

}  // namespace

QString mediaFullPath(const QString& objectFolder, const QString& name) {
  if (objectFolder.isEmpty()) return {};
  return joinBareName(objectFolder, name);
}

QString resolveMediaFile(const QString& objectFolder, const QString& name) {
  const QString exact = mediaFullPath(objectFolder, name);
  if (exact.isEmpty()) return {};
  if (isRegularFile(exact, nullptr)) return exact;
  // Reached when no file has the exact name. Sorting makes the choice among several matches
  // repeatable: for LOGO.png, Logo.PNG wins over logo.png, since L sorts before l.
  QStringList names = QDir(objectFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.sort(Qt::CaseSensitive);
  for (const QString& candidate : names) {
    if (candidate.compare(name, Qt::CaseInsensitive) != 0) continue;
    const QString path = joinBareName(objectFolder, candidate);
    if (isRegularFile(path, nullptr)) return path;
  }
  return {};
}

QString recordedMediaPath(const QString& objectFolder, const QString& name) {
  const QString found = resolveMediaFile(objectFolder, name);
  // A missing file still yields a path, so the name is not lost from the record.
  return found.isEmpty() ? mediaFullPath(objectFolder, name) : found;
}

bool isAcceptableMediaSource(const QString& path, uint64_t maxBytes) {
  uint64_t size = 0;
  return isRegularFile(path, &size) && size <= maxBytes;
}

QSize checkedImageSize(const QString& path) {
  const QSize size = GetImageFileSize(path);
  // Callers test the result with isEmpty, which is true for 0 x 0.
  if (size.width() < 1 || size.height() < 1 || size.width() > kMaxMediaSide ||
      size.height() > kMaxMediaSide)
    return {0, 0};
  return size;
}

std::unique_ptr<MediaPlayer> openMediaPlayer(const QString& path) {
  std::unique_ptr<MediaPlayer> player = makeMediaPlayer(path);
  // Info is read after Open has returned 1; on the early returns the unique_ptr destroys the
  // player.
  if (!player || player->Open() != 1) return nullptr;
  const MediaInfo* info = player->Info();
  if (info->width < 1 || info->height < 1 || info->width > kMaxMediaSide ||
      info->height > kMaxMediaSide)
    return nullptr;
  return player;
}

bool importCheckedMedia(ObjectPage* page, const QString& source, MediaKind kind, QString* name) {
  if (!page) return false;
  if (kind == MediaKind::Picture) {
    // Decoded whole: a file damaged past its header (cut short, indices past its palette) would
    // otherwise go in as an empty frame.
    if (!isAcceptableMediaSource(source, kMaxPictureFileBytes) ||
        checkedImageSize(source).isEmpty() || LoadImageFile(source).isNull())
      return false;
  } else if (!isAcceptableMediaSource(source, kMaxAnimationFileBytes) || !openMediaPlayer(source)) {
    return false;
  }
  return page->importMediaFile(source, name);
}

}  // namespace orvella
