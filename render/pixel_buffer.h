// Pixel buffers and the bridge to QPainter.
//
// A pixel buffer is width x height 32-bit pixels, rows top to bottom with no padding (row step
// width x 4 bytes). In memory a pixel is B, G, R, A, so read as a word it is 0xAARRGGBB, which is
// also QImage's ARGB32 layout on little-endian machines. A buffer carries straight or
// premultiplied alpha, never both; whoever draws one names its kind.
#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QSize>

#include "records/attribute_records.h"

namespace orvella {

enum class AlphaKind {
  kStraight,       // decoded image files and pictures made from them
  kPremultiplied,  // render surfaces, text and shape images and what is composed from them
};

QImage::Format imageFormat(AlphaKind kind);

// Largest side of a buffer this program allocates; sizes come from files and settings.
inline constexpr int kMaxImageSide = 8192;

// 1 <= width, height <= kMaxImageSide.
bool isAllowedImageSize(int width, int height);

// A cleared (transparent black) buffer, 32-byte aligned; null when the size is not allowed or
// memory runs out. Every buffer handed over in an stImage comes from here and goes back through
// freeImagePixels (null is ignored).
uint32_t* allocImagePixels(int width, int height);
// Such a buffer holding a copy of width x height pixels; null as above or for a null source.
uint32_t* copyImagePixels(const uint32_t* source, int width, int height);
void freeImagePixels(uint32_t* pixels);

// A QImage over the caller's pixels, without a copy: the pixels must outlive it. Null for a null
// pointer or a size of less than one pixel. The read-only form never writes the pixels (a
// non-const QImage call on it detaches to a copy instead).
QImage wrapPixels(uint32_t* pixels, int width, int height, AlphaKind kind);
QImage wrapReadOnlyPixels(const uint32_t* pixels, int width, int height, AlphaKind kind);

}  // namespace orvella

// 0xAARRGGBB <-> 0xAABBGGRR.
constexpr uint32_t SwapRedBlue(uint32_t colour) {
  return (colour & 0xff00ff00u) | ((colour >> 16) & 0xffu) | ((colour & 0xffu) << 16);
}

// A 0xAARRGGBB colour as a colour picker shows it (COLORREF 0x00BBGGRR, no alpha), and back with
// an alpha.
constexpr uint32_t colorrefOfArgb(uint32_t argb) { return SwapRedBlue(argb) & 0xFFFFFFu; }
constexpr uint32_t argbOfColorref(uint32_t colorref, uint32_t alpha) {
  return (alpha << 24) | (SwapRedBlue(colorref) & 0xFFFFFFu);
}

// A painter on the image; with highQuality it antialiases paths and text and transforms images
// smoothly, as every raster pass does. Null when the image cannot be painted on.
std::unique_ptr<QPainter> CreateHQGraphics(QImage* image, bool highQuality);

// A premultiplied drawing target that owns its pixels, with a high-quality painter on them.
// Not copyable or movable: the painter holds the image, which holds the pixels.
class CRenderSurface {
 public:
  CRenderSurface() = default;
  ~CRenderSurface();
  CRenderSurface(const CRenderSurface&) = delete;
  CRenderSurface& operator=(const CRenderSurface&) = delete;

  // Releases the previous buffer and makes a cleared one of the size; false (and released) when
  // the size is not allowed or memory runs out.
  bool Create(QSize size);
  void Release();

  uint32_t* pixels() { return pixels_.get(); }
  const uint32_t* pixels() const { return pixels_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  QImage& image() { return image_; }
  // Null until Create succeeds.
  QPainter* graphics() { return graphics_.get(); }

 private:
  struct FreePixels {
    void operator()(uint32_t* p) const { orvella::freeImagePixels(p); }
  };
  // Declared in the order they are built; destroyed painter first, pixels last.
  std::unique_ptr<uint32_t[], FreePixels> pixels_;
  QImage image_;
  std::unique_ptr<QPainter> graphics_;
  int width_ = 0;
  int height_ = 0;
};

// Draws the buffer, (right - left) x (bottom - top) pixels of the given kind, unscaled with its
// top-left corner at (left, top). False (nothing drawn) for a null buffer or painter or an empty
// size.
bool DrawImageBuffer(const uint32_t* pixels, QPainter* g, int left, int top, int right, int bottom,
                     orvella::AlphaKind kind);
bool DrawImageAtOrigin(const uint32_t* pixels, QPainter* g, int width, int height,
                       orvella::AlphaKind kind);
// The record's pixels as a premultiplied image at (x, y).
bool DrawImageRecord(const stImage* image, QPainter* g);
