/*
 * Replaces, creates, copies, reads and looks up files. The three public writers share
 * writeThroughTemporary and differ in the callback that fills the temporary file and in whether an
 * existing target may be replaced. Failures travel as errno up to `fail`, which turns them into
 * text, so cleanup on the way must preserve errno. The replace hook, the one piece of shared
 * state, is asked after each step and can make it fail. The reading side checks the file type on
 * the open descriptor, not just on the name.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace orvella {

namespace {

// Returns false in every case, so a caller can report and return in one statement. `err` is a copy
// taken at the call, before building the text can change errno.
bool fail(QString* error, const QString& what, const QString& path, int err) {
  if (error)
    *error = QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(strerror(err)));
  return false;
}

// For refusals decided here, which have no errno behind them.
bool refuse(QString* error, const QString& path, const char* why) {
  if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, QLatin1String(why));
  return false;
}

// Closes a descriptor once, keeping errno of the failure that is being reported.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { release(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Returns false when close itself fails (a write error reported late by the file system).
  bool close() {
    int fd = fd_;
    // Cleared before the call, so the destructor cannot close the number again, even when close
    // fails. By then another thread may have been given the same number.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  // Drops the result of close. A writer has to call close() itself to learn of a late error;
  // afterwards there is nothing left to do here.
  void release() {
    if (fd_ < 0) return;
    int saved = errno;
    ::close(fd_);
    errno = saved;
  }
  int fd_;
};

// Purely textual: "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result is never empty
// for a path that names a file.
QString folderOf(const QString& path) {
  qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QStringLiteral(".");
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

// Used both to make the names and to recognise them. If the prefix or the digit count changes,
// temporaries left under the old form are no longer cleaned up.
constexpr QLatin1StringView kTemporaryPrefix(".orvella-tmp-");
constexpr int kTemporaryDigits = 16;

// Creates a temporary file beside the target with a name nobody else holds (O_EXCL).
int createTemp(const QString& folder, QString* tempPath) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    // Padded with zeros to the full width, so 255 becomes "00000000000000ff";
    // isReplaceTemporaryName relies on the fixed length.
    quint64 r = QRandomGenerator::system()->generate64();
    *tempPath = folder + u'/' + kTemporaryPrefix + QStringLiteral("%1").arg(r, kTemporaryDigits, 16, QChar(u'0'));
    int fd = ::open(QFile::encodeName(*tempPath).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another try. After 16 of them the caller gets -1 with errno still
    // EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::atomic<ReplaceHook> replaceHook{nullptr};

bool stepAllowed(ReplaceStep step, const QString& path) {
  const ReplaceHook hook = replaceHook.load(std::memory_order_relaxed);
  if (!hook || hook(step, path)) return true;
  // Gives the caller an errno to report, as a failing system call would.
  errno = EIO;
  return false;
}

}  // namespace

void setReplaceHook(ReplaceHook hook) { replaceHook.store(hook, std::memory_order_relaxed); }

namespace {

enum class Publish { Replace, NewOnly };

// The safe writer: `fill` writes the whole content into a fresh temporary file beside `path`,
// which is flushed, given the name (over an old file, or only where none is) and the folder
// flushed.
bool writeThroughTemporary(const QString& path, Publish publish, QString* error,
                           const std::function<bool(int fd, const QString& tempPath)>& fill) {
  if (path.isEmpty() || path.endsWith(u'/'))
    return fail(error, QStringLiteral("cannot write"), path, EINVAL);
  // The temporary file must be in the target's own folder, because a rename cannot cross file
  // systems.
  const QString folder = folderOf(path);
  const QByteArray target = QFile::encodeName(path);

  QString tempPath;
  Fd fd(createTemp(folder, &tempPath));
  if (!fd.ok())
    return fail(error, QStringLiteral("cannot create a temporary file in"), folder, errno);
  // For failures before the rename. errno is saved first, as the close and the unlink may
  // overwrite it; closing again after fd.close() has run does nothing.
  auto abandon = [&](const QString& what, const QString& where) {
    int err = errno;
    fd.close();
    unlinkFile(tempPath);
    return fail(error, what, where, err);
  };

  // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640. A new file
  // keeps what open gave it, 0666 less the umask.
  struct stat old;
  if (publish == Publish::Replace && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd.get(), old.st_mode & 07777);
  if (!fill(fd.get(), tempPath)) return abandon(QStringLiteral("cannot write"), tempPath);
  if (!stepAllowed(ReplaceStep::Written, path))
    return abandon(QStringLiteral("cannot write"), tempPath);
  // The flush must come before the rename. Otherwise a power cut could keep the new name but lose
  // the bytes behind it, with the old file already gone.
  if (syncFile(fd.get(), tempPath) != 0 || !stepAllowed(ReplaceStep::Synced, path))
    return abandon(QStringLiteral("cannot flush"), tempPath);
  if (!fd.close() || !stepAllowed(ReplaceStep::Closed, path))
    return abandon(QStringLiteral("cannot close"), tempPath);
  const int named = publish == Publish::Replace ? renameFile(tempPath, path) : renameNoReplace(tempPath, path);
  if (named != 0) return abandon(QStringLiteral("cannot replace"), path);
  // The temporary name no longer exists from here on, so failures are only reported and `abandon`
  // must not be used. The new content stays in place although the result is false.
  if (!stepAllowed(ReplaceStep::Renamed, path))
    return fail(error, QStringLiteral("replaced, but cannot flush the folder"), folder, errno);

  // The new name is in place; flushing the folder makes the rename itself durable.
  Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok() || syncFolder(dir.get(), folder) != 0 || !stepAllowed(ReplaceStep::FolderSynced, path))
    return fail(error, QStringLiteral("replaced, but cannot flush the folder"), folder, errno);
  return true;
}

}  // namespace

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error) {
  return writeThroughTemporary(path, Publish::Replace, error,
                               [bytes](int fd, const QString& temp) { return writeWholeFile(fd, bytes, temp); });
}

bool writeNewFile(const QString& path, QByteArrayView bytes, QString* error) {
  return writeThroughTemporary(path, Publish::NewOnly, error,
                               [bytes](int fd, const QString& temp) { return writeWholeFile(fd, bytes, temp); });
}

bool copyToNewFile(const QString& from, const QString& to, QString* error) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. The type is then
  // checked on the descriptor, so a later change of the name has no effect.
  Fd source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st;
  if (!source.ok() || ::fstat(source.get(), &st) != 0) return fail(error, QStringLiteral("cannot read"), from, errno);
  if (!S_ISREG(st.st_mode)) return refuse(error, from, "not a regular file");
  return writeThroughTemporary(to, Publish::NewOnly, error, [&source](int fd, const QString& temp) {
    return copyWholeFile(source.get(), fd, temp);
  });
}

bool syncFolderOf(const QString& file) {
  const QString folder = folderOf(file);
  Fd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.ok() && syncFolder(dir.get(), folder) == 0;
}

bool removeFile(const QString& path) { return unlinkFile(path) == 0 || errno == ENOENT; }

bool isReplaceTemporaryName(QStringView name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits || !name.startsWith(kTemporaryPrefix))
    return false;
  // Lower case only, as createTemp writes the digits; a name with "A" to "F" is not ours.
  return std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
  });
}

void removeReplaceTemporaries(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // On success `dir` owns the descriptor and closedir closes it; only on failure must it be closed
  // by hand.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  // Names are collected first and unlinked after the scan, since removing entries while readdir
  // runs may affect what it returns.
  std::vector<QByteArray> stale;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    if (isReplaceTemporaryName(QFile::decodeName(entry->d_name)) &&
        ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      stale.emplace_back(entry->d_name);
  }
  for (const QByteArray& name : stale) unlinkAt(fd, name, folder + u'/' + QFile::decodeName(name));
  ::closedir(dir);
}

QString findSymbolicLink(const QString& folder, int depth) {
  // QDir::System is needed for links that point nowhere, which Qt would otherwise leave out.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries)
    if (entry.isSymLink()) return entry.filePath();
  if (depth <= 0) return {};
  // No entry at this level is a link, or the loop above would have returned, so the descent stays
  // inside the real tree. Depth 0 checks `folder` alone, depth 1 its direct subfolders too.
  for (const QFileInfo& entry : entries) {
    if (!entry.isDir()) continue;
    const QString inside = findSymbolicLink(entry.filePath(), depth - 1);
    if (!inside.isEmpty()) return inside;
  }
  return {};
}

bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st;
  // Look before opening: opening a device can have effects of its own.
  if (::stat(name.constData(), &st) != 0)
    return fail(error, QStringLiteral("cannot read"), path, errno);
  if (!S_ISREG(st.st_mode)) return refuse(error, path, "not a regular file");
  Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.ok()) return fail(error, QStringLiteral("cannot open"), path, errno);
  // The name may have been replaced in between.
  if (::fstat(fd.get(), &st) != 0) return fail(error, QStringLiteral("cannot read"), path, errno);
  if (!S_ISREG(st.st_mode)) return refuse(error, path, "not a regular file");
  if (st.st_size > maxBytes) return refuse(error, path, "too large");

  // Read one byte past the limit, so a file that grew since fstat is noticed.
  QByteArray data(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
  qint64 used = 0;
  for (;;) {
    // A full buffer means the file grew. For a 10-byte file the buffer has 11 bytes: normally 10
    // are read and the next read returns 0. If all 11 fill up, it grows to 22 + 4096 = 4118 bytes,
    // but never beyond maxBytes + 1.
    if (used == data.size()) {
      if (used > maxBytes) return refuse(error, path, "too large");
      data.resize(std::min<qint64>(maxBytes + 1, used * 2 + 4096));
    }
    ssize_t n = ::read(fd.get(), data.data() + used, static_cast<size_t>(data.size() - used));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(error, QStringLiteral("cannot read"), path, errno);
    }
    if (n == 0) break;
    used += n;
  }
  if (used > maxBytes) return refuse(error, path, "too large");
  data.truncate(static_cast<qsizetype>(used));
  *out = std::move(data);
  return true;
}

}  // namespace orvella

// The trailing separators have to go because lstat would follow a link written as "link/". A lone
// "/" is kept, so the root is found.
bool FileExists(const QString& path) {
  qsizetype end = path.size();
  while (end > 1 && (path[end - 1] == u'/' || path[end - 1] == u'\\')) --end;
  if (end == 0) return false;
  struct stat st;
  return ::lstat(QFile::encodeName(path.left(end)).constData(), &st) == 0;
}
