// Fuzz inputs as files: the readers under test open paths, so each input is put in an anonymous
// in-memory file and named through /proc. And the run every frame player gets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QString>

namespace orvella::fuzz {

class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    for (size_t done = 0; done < size;) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

 private:
  int fd_;
};

// Opens a player of the input, then fetches a few frames in and out of order (and past the
// end), into a buffer of exactly one frame and into the player's own.
template <class Player>
int playSomeFrames(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  MemoryFile file(data, size);
  Player player(file.path());
  if (!player.Open()) return 0;
  const auto* info = player.Info();
  // One frame buffer for the whole run, grown when needed and never cleared: clearing a large
  // frame for every input cost more than the decoding.
  static std::unique_ptr<uint32_t[]> frame;
  static size_t capacity = 0;
  const size_t pixels = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
  if (pixels > capacity) {
    frame = std::make_unique_for_overwrite<uint32_t[]>(pixels);
    capacity = pixels;
  }
  const int count = info->frameCount;
  for (int i : {0, count - 1, 1, 0, 2, count}) {
    player.GetFrame(i, frame.get());
    player.GetFrame(i);
  }
  return 0;
}

}  // namespace orvella::fuzz
