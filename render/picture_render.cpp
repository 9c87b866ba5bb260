/*
 * Builds a picture object's final pixels in stages: resize into a new buffer, apply the colour key
 * or opacity, then rotate into a second buffer if the angle needs it. Each failing stage frees
 * what was allocated before it, and *out is written only at the end, when the surviving buffer
 * passes to the caller.
 */
#include "render/picture_render.h"

#include <algorithm>
#include <limits>

#include "render/geometry.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"

namespace {

bool fitsInt(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Draws the w x h straight-alpha picture rotated about (w / 2, h / 2) into a new cleared buffer
// the size of its bounds; null when that size is not allowed.
uint32_t* rotatePicture(const uint32_t* picture, int w, int h, int angle,
                        const orvella::RectI& b) {
  using orvella::AlphaKind;
  uint32_t* rotated = orvella::allocImagePixels(b.width(), b.height());
  if (!rotated) return nullptr;
  QImage target = orvella::wrapPixels(rotated, b.width(), b.height(), AlphaKind::kStraight);
  const std::unique_ptr<QPainter> g = CreateHQGraphics(&target, true);
  if (!g) {
    orvella::freeImagePixels(rotated);
    return nullptr;
  }
  // The calls act on the picture in reverse order: centre to origin, rotate, move back, then shift
  // the bounds' corner to (0, 0). The halves are integer divisions, matching the pivot
  // RenderPicture gives GetRotatedRectBounds; a different pivot would push the picture out of its
  // buffer.
  g->translate(-b.l, -b.t);
  g->translate(w / 2, h / 2);
  g->rotate(angle);
  g->translate(-(w / 2), -(h / 2));
  g->drawImage(QPoint(0, 0), orvella::wrapReadOnlyPixels(picture, w, h, AlphaKind::kStraight));
  return rotated;
}

}  // namespace

bool RenderPicture(stImage* out, int left, int top, int right, int bottom, const uint32_t* src,
                   int srcWidth, int srcHeight, int angle, bool colorKey, uint32_t keyColor,
                   int k) {
  // Taken in 64 bits because the difference of two ints can overflow. The check below caps it at
  // INT32_MAX before narrowing, so a huge size is refused instead of wrapping to a small one.
  const int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
  if (!out || !src || srcWidth < 1 || srcHeight < 1 || w < 1 || h < 1 ||
      !orvella::isAllowedImageSize(static_cast<int>(std::min<int64_t>(w, INT32_MAX)),
                                   static_cast<int>(std::min<int64_t>(h, INT32_MAX)))) {
    return false;
  }
  const int width = static_cast<int>(w), height = static_cast<int>(h);
  // Cleared, so that no pixel the resize leaves can show old memory.
  uint32_t* picture = orvella::allocImagePixels(width, height);
  if (!picture) return false;
  if (!ResizeImage(picture, {0, 0, width, height}, src, {0, 0, srcWidth, srcHeight},
                   kResizeLinear)) {
    orvella::freeImagePixels(picture);
    return false;
  }
  // The key step receives k itself, so the opacity must not be applied a second time here.
  if (colorKey) {
    ApplyColorKey(picture, width, height, keyColor, k);
  } else if (k != 255) {
    ScaleImageAlpha(picture, width, height, k);
  }
  if (angle % 360 == 0) {
    *out = stImage{picture, left, top, width, height};
    return true;
  }
  // The bounds are relative to the unrotated top-left and may start below zero. A 100 x 50 picture
  // turned by 90 degrees about (50, 25) has corners spanning x 25 to 75 and y -25 to 75.
  orvella::RectI b;
  GetRotatedRectBounds(&b, 0, 0, width, height, width / 2, height / 2, angle);
  const int64_t x = int64_t{left} + b.l, y = int64_t{top} + b.t;
  uint32_t* rotated =
      fitsInt(x) && fitsInt(y) ? rotatePicture(picture, width, height, angle, b) : nullptr;
  // The scaled picture is only the source of the rotation, so it is freed whether or not that
  // succeeded.
  orvella::freeImagePixels(picture);
  if (!rotated) return false;
  *out = stImage{rotated, static_cast<int32_t>(x), static_cast<int32_t>(y), b.width(), b.height()};
  return true;
}
