#include "render/gif_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvella {

namespace {

constexpr int kExtension = 0x21;
constexpr int kImage = 0x2C;
constexpr int kTrailer = 0x3B;
constexpr uint8_t kTableFlag = 0x80;

// The file's bytes through a window, so a walk over thousands of small blocks reads it in large
// pieces.
class Window {
 public:
  explicit Window(const ReadOnlyFile& file) : file_(file), bytes_(size_t{1} << 16) {}

  // The byte at `at`; -1 past the end or on a read error.
  int at(uint64_t at) {
    if (at >= file_.size()) return -1;
    if (at < start_ || at - start_ >= held_) {
      held_ = static_cast<size_t>(std::min<uint64_t>(bytes_.size(), file_.size() - at));
      start_ = at;
      if (!file_.readAt(at, bytes_.data(), held_)) held_ = 0;
      if (held_ == 0) return -1;
    }
    return bytes_[at - start_];
  }
  // -1 when either byte is missing.
  int u16(uint64_t at) {
    const int lo = this->at(at), hi = this->at(at + 1);
    return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
  }

 private:
  const ReadOnlyFile& file_;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
  size_t held_ = 0;
};

// The place after a chain of sub-blocks that starts at `at`; 0 when the file ends inside it.
uint64_t skipSubBlocks(Window& w, uint64_t at) {
  for (;;) {
    const int n = w.at(at);
    if (n < 0) return 0;
    at += 1 + static_cast<uint64_t>(n);
    if (n == 0) return at;
  }
}

uint64_t tableBytes(int flags) { return flags & kTableFlag ? 3 * (uint64_t{2} << (flags & 7)) : 0; }

}  // namespace

std::optional<GifFirstFrame> readGifFirstFrame(const ReadOnlyFile& file) {
  char magic[6] = {};
  if (file.size() < 13 || !file.readAt(0, magic, sizeof magic) ||
      (std::memcmp(magic, "GIF87a", 6) != 0 && std::memcmp(magic, "GIF89a", 6) != 0)) {
    return std::nullopt;
  }
  Window w(file);
  uint64_t at = 13 + tableBytes(w.at(10));
  GifFirstFrame frame;
  for (;;) {
    const int block = w.at(at);
    if (block == kExtension) {
      at = w.at(at + 1) < 0 ? 0 : skipSubBlocks(w, at + 2);
    } else if (block == kImage) {
      const int left = w.u16(at + 1), top = w.u16(at + 3), width = w.u16(at + 5), height = w.u16(at + 7);
      const int flags = w.at(at + 9);
      if (left < 0 || top < 0 || width < 0 || height < 0 || flags < 0) return frame;
      frame.rect = QRect(left, top, width, height);
      at += 10 + tableBytes(flags);
      // The code size byte, then the image data.
      frame.complete = w.at(at) >= 0 && skipSubBlocks(w, at + 1) != 0;
      return frame;
    } else if (block == kTrailer) {
      return std::nullopt;
    } else {
      // The file ends, or holds something no GIF has, before its first frame.
      return block < 0 ? std::optional(frame) : std::nullopt;
    }
    if (at == 0) return frame;
  }
}

}  // namespace orvella
