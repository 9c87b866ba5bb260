/*
 * Copies media files into a project's folder under names that do not collide, sorts files by
 * extension into object types, and lists image sequences and project files on disk. An import
 * first looks for a copy it can reuse, in a table shared by the whole process and guarded by one
 * mutex, and copies only when there is none. When the source's own name is taken, a name is built
 * from the local time. Classification and listing use no shared state.
 */
#include "project/media_import.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/folders.h"
#include "project/project_files.h"

namespace fs = std::filesystem;

namespace orvella {

namespace {

constexpr int kUniqueNameAttempts = 5;

// One FILE_LINK: a source as it was first imported, then every copy made from it.
using FILE_LINK = std::vector<QString>;

// Lives for the run only; a copy is found again by exact (case-sensitive) path.
struct LinkTable {
  // Guards links and every reference into it, so it stays locked for as long as such a reference
  // is in use.
  std::mutex mutex;
  std::vector<FILE_LINK> links;
};

LinkTable& linkTable() {
  static LinkTable table;
  return table;
}

fs::path fsPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// The error_code overload makes a missing or unreachable path plain false instead of an exception.
// Symbolic links are followed, so a link to a regular file counts.
bool isRegularFile(const QString& path) {
  std::error_code ec;
  return fs::is_regular_file(fsPath(path), ec);
}

QString withoutTrailingSeparators(QString path) {
  while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
  return path;
}

// `folder` is already without trailing separators.
bool liesIn(const QString& path, const QString& folder) {
  // A comparison of text, for direct children only: a file in a subfolder, or the same folder
  // spelled another way, does not match.
  return withoutTrailingSeparators(GetFolderPath(path)) == folder;
}

// The reference points into the vector, and the next link added may invalidate it.
FILE_LINK& findOrAddLink(std::vector<FILE_LINK>& links, const QString& path) {
  for (FILE_LINK& link : links)
    if (std::find(link.begin(), link.end(), path) != link.end()) return link;
  links.push_back(FILE_LINK{path});
  return links.back();
}

// The part of a file name that stays the same along a numbered sequence.
QString sequenceKey(const QString& fileName) {
  // Dropping four characters removes a dot and a three-letter extension: "shot_0012.png" becomes
  // "shot_0012", then "shot_". Names shorter than four characters give an empty key.
  QString key = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
  key.removeIf([](QChar c) { return c >= u'0' && c <= u'9'; });
  return key;
}

}  // namespace

QString timeStampName(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const time_t seconds = system_clock::to_time_t(when);
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
  struct tm local {};
  localtime_r(&seconds, &local);
  return QString::asprintf("%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900, local.tm_mon + 1,
                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                           static_cast<int>(millis < 0 ? millis + 1000 : millis));
}

bool makeUniqueFile(const QString& folder, QString* name, const QString& extension, QString* path,
                    const WallClock& now) {
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    // Waiting lets the clock reach another millisecond, and so another name. With a frozen clock
    // all five attempts try the same name.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QString candidate = timeStampName(now());
    if (!extension.isEmpty()) candidate += u'.' + extension;
    const QString candidatePath = joinBareName(folder, candidate);
    if (candidatePath.isEmpty()) return false;
    if (!FileExists(candidatePath)) {
      *name = candidate;
      *path = candidatePath;
      return true;
    }
  }
  return false;
}

}  // namespace orvella

using namespace orvella;

QString MakeTimeStampName() { return timeStampName(std::chrono::system_clock::now()); }

bool MakeUniqueFile(const QString& folder, QString* name, const QString& extension, QString* path) {
  return makeUniqueFile(folder, name, extension, path,
                        [] { return std::chrono::system_clock::now(); });
}

bool ImportMediaFile(const QString& sourcePath, QString* name, const QString& targetFolder) {
  // A FIFO or a device would block the copy or never end it.
  if (!isRegularFile(sourcePath)) return false;
  const QString target = withoutTrailingSeparators(targetFolder);
  if (liesIn(sourcePath, target)) {
    *name = GetFileName(sourcePath);
    return true;
  }

  // Held through the copy as well, so two threads importing the same source cannot both copy it:
  // the second waits, then finds the first one's copy. A long copy therefore delays other imports
  // that get this far.
  LinkTable& table = linkTable();
  const std::lock_guard<std::mutex> lock(table.mutex);
  FILE_LINK& link = findOrAddLink(table.links, sourcePath);
  // A copy deleted since (a project folder removed and made again) is not reused.
  for (const QString& known : link) {
    if (liesIn(known, target) && isRegularFile(known)) {
      *name = GetFileName(known);
      return true;
    }
  }

  QString newName = GetFileName(sourcePath);
  QString destination = joinBareName(target, newName);
  if (destination.isEmpty()) return false;
  // Replaces both newName and destination, which must stay a pair.
  if (FileExists(destination) &&
      !MakeUniqueFile(target, &newName, GetExtension(sourcePath), &destination))
    return false;
  if (!copyToNewFile(sourcePath, destination)) return false;
  // Recorded only after the copy succeeded. The reference is still valid because links has not
  // grown since it was obtained.
  link.push_back(destination);
  *name = newName;
  return true;
}

bool IsImageExtension(const QString& extension) {
  static const QStringList kImageExtensions = {"BMP", "JPEG", "JPG", "PNG",
                                               "TGA", "TIF",  "TIFF", "GIF"};
  return kImageExtensions.contains(extension.toUpper());
}

int GetMediaKind(const QString& path) {
  static const QStringList kAnimationExtensions = {"ANI32", "LMXANI", "AVI"};
  const QString extension = GetExtension(path);
  if (IsImageExtension(extension)) return kMediaPicture;
  if (kAnimationExtensions.contains(extension.toUpper())) return kMediaAnimation;
  return kMediaOther;
}

void FindImageSequence(QStringList* list, const QString& firstFile) {
  list->clear();
  const QString firstName = GetFileName(firstFile);
  if (firstName.isEmpty()) return;
  const QString extension = GetExtension(firstName);
  const QString key = sequenceKey(firstName);
  // Linux names are case-sensitive where the pattern "*.ext" on Windows was not.
  const QFileInfoList entries =
      QDir(GetFolderPath(firstFile)).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    const QString entryName = entry.fileName();
    // Equal length keeps "shot_0009.png" and "shot_0010.png" together but leaves out
    // "shot_10.png".
    if (entryName.size() == firstName.size() &&
        GetExtension(entryName).compare(extension, Qt::CaseInsensitive) == 0 &&
        sequenceKey(entryName) == key && isRegularFile(entry.filePath()))
      list->append(entryName);
  }
  // With equal lengths and zero-padded numbers, text order is also numeric order.
  std::sort(list->begin(), list->end());
}

void ListProjectFiles(const QString& folder, QStringList* list) {
  // Looks one level deep only, and whatever the list already holds is kept.
  const QStringList subfolders =
      QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& sub : subfolders) {
    if (sub.startsWith(u'.')) continue;
    const QString projectFile = joinBareName(folder, sub) + u'/' + kProjectFileName;
    if (isRegularFile(projectFile)) list->append(projectFile);
  }
}
