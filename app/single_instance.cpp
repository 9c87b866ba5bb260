#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Names the holder in the file for anyone who looks; the lock does not depend on it.
void writeHolder(int fd) {
  const QByteArray text = QByteArray::number(static_cast<qint64>(::getpid())) + "\norvella-hd\n";
  if (::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t n = ::pwrite(fd, text.constData(), text.size(), 0);
}

// Whether `fd` is still the file at `name`: a holder removes the file before it lets go, so a
// lock won on the removed file is no lock at all.
bool isFileAt(int fd, const QByteArray& name) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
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
  release();
  const QString folder = lockFolder();
  if (folder.isEmpty()) {
    if (error) *error = QStringLiteral("no private folder for the instance lock");
    return false;
  }
  const QString path = folder + "/Orvella-HD.lock";
  const QByteArray name = QFile::encodeName(path);
  auto cannot = [&](const char* what, const QString& why) {
    if (error) *error = QStringLiteral("cannot %1 the instance lock %2: %3").arg(QLatin1String(what), path, why);
    return false;
  };
  auto systemError = [](int why) { return QString::fromLocal8Bit(strerror(why)); };
  // Each round either wins the file at the path, finds a running instance, or meets a file that
  // its holder removed in between; only a holder removes it, so the rounds end.
  for (int round = 0; round < 1000; ++round) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return cannot("make", systemError(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return cannot("make", QStringLiteral("not a plain file"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      ::close(fd);
      if (why == EWOULDBLOCK) return false;  // a running instance holds it
      if (why == EINTR) continue;
      return cannot("lock", systemError(why));
    }
    if (isFileAt(fd, name)) {
      writeHolder(fd);
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
  return cannot("keep", QStringLiteral("it is removed each time it is taken"));
}

void SingleInstance::release() {
  if (fd_ < 0) return;
  // Removed while still held: a process that opened it in the meantime sees it gone and starts over.
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace orvella
