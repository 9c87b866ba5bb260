/*
 * Holds one descriptor together with the size taken when it was opened. Each read passes its own
 * offset to pread, so readers share no file position.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

namespace orvella {

ReadOnlyFile::~ReadOnlyFile() { close(); }

bool ReadOnlyFile::open(const QString& path) {
  close();
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void ReadOnlyFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool ReadOnlyFile::readAt(uint64_t offset, void* dst, size_t n) const {
  if (fd_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
  auto* p = static_cast<char*>(dst);
  // pread may return less than asked, so pointer, count and offset move on together. Zero means
  // end of file: 10 bytes at offset 95 of a 100-byte file give 5, then 0, and the result is false
  // with those 5 already in dst.
  while (n > 0) {
    const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace orvella
