/*
 * Carries out the writes, flushes, renames and unlinks that decide what is on disk, and tells an
 * optional recorder about each. The recorder sits in one process-wide pointer that every wrapper
 * reaches through recordCall. Its answer matters only to the two flushes, which skip fsync when it
 * says no. renameNoReplace hands over to linkNoReplace when the kernel or file system cannot do a
 * no-replace rename.
 */
#include "platform/durable_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <QFile>

namespace orvella {

namespace {

// Relaxed order is enough: the pointer is set before any thread writes files, so starting those
// threads already makes it visible to them.
std::atomic<ReplaceRecorder*> replaceRecorder{nullptr};

// Reports a call to the recorder; false when it leaves the call out.
bool recordCall(ReplaceCall call, const QString& file, const QString& target = {}, QByteArrayView bytes = {}) {
  ReplaceRecorder* recorder = replaceRecorder.load(std::memory_order_relaxed);
  // With no recorder the answer is true, so flushes go ahead.
  return !recorder || recorder->record({call, file, target, bytes});
}

}  // namespace

void setReplaceRecorder(ReplaceRecorder* recorder) { replaceRecorder.store(recorder, std::memory_order_relaxed); }

bool writeWholeFile(int fd, QByteArrayView bytes, const QString& path) {
  const char* data = bytes.data();
  qint64 size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write is not an error: if 4 of 10 bytes were taken, the next round offers the
    // remaining 6.
    data += n;
    size -= n;
  }
  // `bytes` is still the whole content, as only `data` and `size` were moved along. A failed write
  // returns earlier and is not reported.
  recordCall(ReplaceCall::Write, path, {}, bytes);
  return true;
}

bool copyWholeFile(int from, int to, const QString& path) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
  // No bytes are passed because the buffer holds just the last piece; the recorder takes the
  // content from the file itself.
  recordCall(ReplaceCall::Write, path);
  return true;
}

int syncFile(int fd, const QString& path) {
  if (!recordCall(ReplaceCall::Sync, path)) return 0;
  return ::fsync(fd);
}

int syncFolder(int fd, const QString& path) {
  if (!recordCall(ReplaceCall::SyncFolder, path)) return 0;
  return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
}

int renameFile(const QString& from, const QString& to) {
  const int result = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
  if (result == 0) recordCall(ReplaceCall::Rename, from, to);
  return result;
}

int renameNoReplace(const QString& from, const QString& to) {
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) {
    recordCall(ReplaceCall::Rename, from, to);
    return 0;
  }
  // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the call.
  // Other errors, EEXIST among them, go to the caller without trying the link.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return linkNoReplace(from, to);
}

int linkNoReplace(const QString& from, const QString& to) {
  // A hard link fails on a taken name just as the no-replace rename does.
  const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
  if (::link(f.constData(), t.constData()) != 0) return -1;
  // Both names lead to the same file at this point, so a stop before the unlink leaves an extra
  // name but loses no content.
  recordCall(ReplaceCall::Rename, from, to);
  ::unlink(f.constData());
  return 0;
}

int unlinkFile(const QString& path) {
  const int result = ::unlink(QFile::encodeName(path).constData());
  if (result == 0) recordCall(ReplaceCall::Remove, path);
  return result;
}

int unlinkAt(int dirFd, const QByteArray& name, const QString& path) {
  const int result = ::unlinkat(dirFd, name.constData(), 0);
  if (result == 0) recordCall(ReplaceCall::Remove, path);
  return result;
}

}  // namespace orvella
