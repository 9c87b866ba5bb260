#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

namespace orvella {

// A regular file opened for reading at given offsets (pread), so several readers may share it.
// FIFOs, devices and folders are refused without blocking.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // False (and closed) when the path is not a regular file that can be read.
  bool open(const QString& path);
  void close();

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The size when the file was opened.
  uint64_t size() const { return size_; }

  // Exactly n bytes at offset; false on a short read or an error.
  bool readAt(uint64_t offset, void* dst, size_t n) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace orvella
