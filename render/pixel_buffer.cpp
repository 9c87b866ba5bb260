#include "render/pixel_buffer.h"

#include <cstring>

#include "pixel/pixel.h"
#include "render/direct_paint.h"

namespace orvella {

QImage::Format imageFormat(AlphaKind kind) {
  return kind == AlphaKind::kStraight ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
}

bool isAllowedImageSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide;
}

uint32_t* allocImagePixels(int width, int height) {
  if (!isAllowedImageSize(width, height)) return nullptr;
  const int count = width * height;  // at most 2^26
  uint32_t* pixels = AlignedAlloc32(count);
  if (pixels) std::memset(pixels, 0, static_cast<size_t>(count) * 4);
  return pixels;
}

void freeImagePixels(uint32_t* pixels) { AlignedFree(pixels); }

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
