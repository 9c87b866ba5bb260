#include "app/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>

#include "platform/folders.h"

namespace orvella {

namespace {

// A folder that only this user can enter: ours, a real folder (not a link) and mode 0700.
bool isPrivateFolder(const QString& path) {
  struct stat st;
  const QByteArray p = QFile::encodeName(path);
  if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return false;
  return (st.st_mode & 0077) == 0 || ::chmod(p.constData(), 0700) == 0;
}

// A lock that names no holder (empty after a power cut on disk, or garbage) belongs to nobody
// unless a running instance still holds it locked; it is then removed and taken. A moment's wait
// first lets an instance that has just made the file write its name into it.
bool takeUnreadableLock(QLockFile& lock) {
  qint64 pid = 0;
  QString host, app;
  if (lock.getLockInfo(&pid, &host, &app)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (lock.getLockInfo(&pid, &host, &app)) return false;
  // Fails while another process holds the file's own lock.
  return lock.removeStaleLockFile() && lock.tryLock(0);
}

}  // namespace

QString SingleInstance::lockFolder() {
  const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
  if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) return runtime;
  QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
  if (!QDir::isAbsolutePath(cache)) cache = QDir::homePath() + "/.cache";
  if (!makeBaseFolder(cache)) return {};
  const QString folder = cache + "/Orvella-HD-runtime";
  if (!makeFolder(folder) || !isPrivateFolder(folder)) return {};
  return folder;
}

bool SingleInstance::acquire(QString* error) {
  const QString folder = lockFolder();
  if (folder.isEmpty()) {
    if (error) *error = QStringLiteral("no private folder for the instance lock");
    return false;
  }
  lock_ = std::make_unique<QLockFile>(folder + "/Orvella-HD.lock");
  // A lock left by a process that is gone is taken over; a live one is not waited for.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError && takeUnreadableLock(*lock_)) return true;
  if (error && lock_->error() != QLockFile::LockFailedError)
    *error = QStringLiteral("cannot make the instance lock in ") + folder;
  lock_.reset();
  return false;
}

void SingleInstance::release() {
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace orvella
