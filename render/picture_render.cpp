#include "render/picture_render.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/image_ops.h"
#include "render/pixel_buffer.h"

namespace {

// The arithmetic of the shared RoundToInt and GetRotatedRectBounds, kept here until this file
// can use those: half away from zero with the sum rounded to single precision first.
int32_t roundHalfAway(float x) {
  if (std::isnan(x)) return 0;
  const float r = x >= 0 ? std::floor(static_cast<float>(x + 0.5f))
                         : -std::floor(static_cast<float>(-x + 0.5f));
  if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

struct Bounds {
  int left, top, right, bottom;
};

// The bounding rectangle of (0, 0, w, h) rotated by angle degrees about (cx, cy), corners rounded.
Bounds rotatedBounds(int w, int h, int cx, int cy, int angle) {
  const double radians = angle * 3.1415927 / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  Bounds b{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
           std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
  const int corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (const auto& corner : corners) {
    const double x = corner[0] - cx, y = corner[1] - cy;
    const int px = roundHalfAway(static_cast<float>(c * x - s * y)) + cx;
    const int py = roundHalfAway(static_cast<float>(c * y + s * x)) + cy;
    b.left = std::min(b.left, px);
    b.top = std::min(b.top, py);
    b.right = std::max(b.right, px);
    b.bottom = std::max(b.bottom, py);
  }
  return b;
}

bool fitsInt(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Draws the w x h straight-alpha picture rotated about (w / 2, h / 2) into a new cleared buffer
// the size of its bounds; null when that size is not allowed.
uint32_t* rotatePicture(const uint32_t* picture, int w, int h, int angle, const Bounds& b) {
  using orvella::AlphaKind;
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  uint32_t* rotated = orvella::allocImagePixels(bw, bh);
  if (!rotated) return nullptr;
  QImage target = orvella::wrapPixels(rotated, bw, bh, AlphaKind::kStraight);
  const std::unique_ptr<QPainter> g = CreateHQGraphics(&target, true);
  if (!g) {
    orvella::freeImagePixels(rotated);
    return nullptr;
  }
  g->translate(-b.left, -b.top);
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
  if (!ResizeImage(picture, QRect(0, 0, width, height), src, QRect(0, 0, srcWidth, srcHeight),
                   kResizeLinear)) {
    orvella::freeImagePixels(picture);
    return false;
  }
  if (colorKey) {
    ApplyColorKey(picture, width, height, keyColor, k);
  } else if (k != 255) {
    ScaleImageAlpha(picture, width, height, k);
  }
  if (angle % 360 == 0) {
    *out = stImage{picture, left, top, width, height};
    return true;
  }
  const Bounds b = rotatedBounds(width, height, width / 2, height / 2, angle);
  const int64_t x = int64_t{left} + b.left, y = int64_t{top} + b.top;
  uint32_t* rotated =
      fitsInt(x) && fitsInt(y) ? rotatePicture(picture, width, height, angle, b) : nullptr;
  orvella::freeImagePixels(picture);
  if (!rotated) return false;
  *out = stImage{rotated, static_cast<int32_t>(x), static_cast<int32_t>(y), b.right - b.left,
                 b.bottom - b.top};
  return true;
}
