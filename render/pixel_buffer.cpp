#include "render/pixel_buffer.h"

#include <malloc.h>

#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "pixel/pixel.h"
#include "render/direct_paint.h"

namespace orvella {

QImage::Format imageFormat(AlphaKind kind) {
  return kind == AlphaKind::kStraight ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
}

bool isAllowedImageSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide;
}

namespace {

// Large buffers freed on a thread are kept for that thread's next ones: glibc gives large freed
// blocks back to the system, and a render that faults its temporaries in again every frame
// spends more time in the kernel than painting. Small blocks stay with malloc, which keeps them.
constexpr size_t kPooledMinBytes = size_t{16} << 10;
constexpr size_t kPoolBudgetBytes = size_t{64} << 20;  // per thread
constexpr size_t kPoolMaxBlocks = 256;

class BufferPool {
 public:
  ~BufferPool();
  // The smallest kept block of at least bytes and not wastefully larger; null when none fits.
  uint32_t* take(size_t bytes);
  // False when the block is not kept (too small, or larger than the whole budget).
  bool keep(uint32_t* pixels);

 private:
  struct Block {
    uint32_t* pixels;
    size_t bytes;
  };
  std::vector<Block> blocks_;  // oldest first
  size_t total_ = 0;
};

// Set once the thread's pool is destroyed: buffers freed later on that thread (by objects
// destroyed after it at exit) go straight back to malloc.
thread_local bool poolClosed = false;
thread_local BufferPool pool;

// Kept blocks are poisoned, so a use after free still shows under AddressSanitizer. A block is
// unpoisoned whole before it goes back to malloc.
void poison(uint32_t* pixels, size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(pixels, bytes);
#else
  (void)pixels;
  (void)bytes;
#endif
}

void unpoison(uint32_t* pixels, size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(pixels, bytes);
#else
  (void)pixels;
  (void)bytes;
#endif
}

BufferPool::~BufferPool() {
  poolClosed = true;
  for (const Block& b : blocks_) {
    unpoison(b.pixels, b.bytes);
    AlignedFree(b.pixels);
  }
}

uint32_t* BufferPool::take(size_t bytes) {
  auto best = blocks_.end();
  for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
    if (it->bytes >= bytes && it->bytes / 2 <= bytes && (best == blocks_.end() || it->bytes < best->bytes)) {
      best = it;
    }
  }
  if (best == blocks_.end()) return nullptr;
  uint32_t* pixels = best->pixels;
  total_ -= best->bytes;
  // The rest of a larger block stays poisoned, so running past the size asked for still shows.
  unpoison(pixels, bytes);
  blocks_.erase(best);
  return pixels;
}

bool BufferPool::keep(uint32_t* pixels) {
  const size_t bytes = malloc_usable_size(pixels);
  if (bytes < kPooledMinBytes || bytes > kPoolBudgetBytes) return false;
  while (!blocks_.empty() && (total_ + bytes > kPoolBudgetBytes || blocks_.size() >= kPoolMaxBlocks)) {
    const Block oldest = blocks_.front();
    blocks_.erase(blocks_.begin());
    total_ -= oldest.bytes;
    unpoison(oldest.pixels, oldest.bytes);
    AlignedFree(oldest.pixels);
  }
  poison(pixels, bytes);
  blocks_.push_back({pixels, bytes});
  total_ += bytes;
  return true;
}

}  // namespace

uint32_t* allocImagePixels(int width, int height) {
  if (!isAllowedImageSize(width, height)) return nullptr;
  const int count = width * height;  // at most 2^26
  const size_t bytes = static_cast<size_t>(count) * 4;
  uint32_t* pixels = bytes >= kPooledMinBytes && !poolClosed ? pool.take(bytes) : nullptr;
  if (!pixels) pixels = AlignedAlloc32(count);
  if (pixels) std::memset(pixels, 0, bytes);
  return pixels;
}

uint32_t* copyImagePixels(const uint32_t* source, int width, int height) {
  if (!source || !isAllowedImageSize(width, height)) return nullptr;
  const size_t bytes = static_cast<size_t>(width * height) * 4;
  uint32_t* pixels = bytes >= kPooledMinBytes && !poolClosed ? pool.take(bytes) : nullptr;
  if (!pixels) pixels = AlignedAlloc32(width * height);
  if (pixels) std::memcpy(pixels, source, bytes);
  return pixels;
}

void freeImagePixels(uint32_t* pixels) {
  if (!pixels) return;
  if (!poolClosed && pool.keep(pixels)) return;
  unpoison(pixels, malloc_usable_size(pixels));  // it may have been a larger kept block
  AlignedFree(pixels);
}

QImage wrapPixels(uint32_t* pixels, int width, int height, AlphaKind kind) {
  if (!pixels || width < 1 || height < 1) return QImage();
  return QImage(reinterpret_cast<uchar*>(pixels), width, height, qsizetype{width} * 4,
                imageFormat(kind));
}

QImage wrapReadOnlyPixels(const uint32_t* pixels, int width, int height, AlphaKind kind) {
  if (!pixels || width < 1 || height < 1) return QImage();
  return QImage(reinterpret_cast<const uchar*>(pixels), width, height, qsizetype{width} * 4,
                imageFormat(kind));
}

}  // namespace orvella

std::unique_ptr<QPainter> CreateHQGraphics(QImage* image, bool highQuality) {
  if (!image || image->isNull()) return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(image)) return nullptr;
  if (highQuality) {
    // Qt samples at pixel centres already, which is the high-quality pixel offset.
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                            QPainter::TextAntialiasing);
  }
  return painter;
}

CRenderSurface::~CRenderSurface() { Release(); }

bool CRenderSurface::Create(QSize size) {
  Release();
  pixels_.reset(orvella::allocImagePixels(size.width(), size.height()));
  if (!pixels_) return false;
  image_ = orvella::wrapPixels(pixels_.get(), size.width(), size.height(),
                               orvella::AlphaKind::kPremultiplied);
  graphics_ = CreateHQGraphics(&image_, true);
  if (!graphics_) {
    Release();
    return false;
  }
  width_ = size.width();
  height_ = size.height();
  return true;
}

void CRenderSurface::Release() {
  graphics_.reset();
  image_ = QImage();
  pixels_.reset();
  width_ = height_ = 0;
}

namespace {

bool drawAt(const uint32_t* pixels, QPainter* g, QPoint at, int64_t width, int64_t height,
            orvella::AlphaKind kind) {
  if (!g || width < 1 || height < 1 || width > INT32_MAX / 4 || height > INT32_MAX) return false;
  const QImage image =
      orvella::wrapReadOnlyPixels(pixels, static_cast<int>(width), static_cast<int>(height), kind);
  if (image.isNull()) return false;
  if (kind == orvella::AlphaKind::kPremultiplied) {
    if (const std::optional<orvella::DirectTarget> t = orvella::directTarget(g); t && !t->clear) {
      orvella::blendOverDirect(*t, pixels, at.x(), at.y(), image.width(), image.height());
      return true;
    }
  }
  g->drawImage(at, image);
  return true;
}

}  // namespace

bool DrawImageBuffer(const uint32_t* pixels, QPainter* g, int left, int top, int right, int bottom,
                     orvella::AlphaKind kind) {
  return drawAt(pixels, g, QPoint(left, top), int64_t{right} - left, int64_t{bottom} - top, kind);
}

bool DrawImageAtOrigin(const uint32_t* pixels, QPainter* g, int width, int height,
                       orvella::AlphaKind kind) {
  return drawAt(pixels, g, QPoint(0, 0), width, height, kind);
}

bool DrawImageRecord(const stImage* image, QPainter* g) {
  if (!image) return false;
  return drawAt(image->pixels, g, QPoint(image->x, image->y), image->width, image->height,
                orvella::AlphaKind::kPremultiplied);
}
