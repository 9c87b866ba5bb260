#include "render/direct_paint.h"

#include "render/coverage_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPaintDevice>
#include <QRgb>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace orvella {
namespace {

// x * a / 255 for the four bytes of x at once, rounded as the raster engine rounds.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

// One row of the target, pixels x to x + n - 1, painted by their coverage.
void paintCoverage(const DirectTarget& t, uint32_t colour, int y, int x, int n,
                   const uint8_t* coverage) {
  if (y < 0 || y >= t.height || x < 0 || n < 1 || x + n > t.width) return;
  uint32_t* dst = t.pixels + static_cast<ptrdiff_t>(y) * t.stride + x;
  if (t.clear) {
    for (int i = 0; i < n; ++i) {
      if (coverage[i] == 255) {
        dst[i] = 0;
      } else if (coverage[i] != 0) {
        dst[i] = byteMul(dst[i], 255u - coverage[i]);
      }
    }
    return;
  }
  const uint32_t keep = 255u - (colour >> 24);
  for (int i = 0; i < n;) {
    const uint32_t c = coverage[i];
    if (c == 0) {
      ++i;
    } else if (c == 255) {
      // The inside of a shape: runs of full coverage, copied when the colour is opaque.
      int end = i + 1;
      while (end < n && coverage[end] == 255) ++end;
      if (keep == 0) {
        std::fill(dst + i, dst + end, colour);
      } else {
        for (int k = i; k < end; ++k) dst[k] = colour + byteMul(dst[k], keep);
      }
      i = end;
    } else {
      const uint32_t src = byteMul(colour, c);
      dst[i] = src + byteMul(dst[i], 255u - (src >> 24));
      ++i;
    }
  }
}

}  // namespace

std::optional<DirectTarget> directTarget(QPainter* painter) {
  if (!painter || !painter->isActive()) return std::nullopt;
  QPaintDevice* device = painter->device();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const auto* image = static_cast<const QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0) {
    return std::nullopt;
  }
  const QPainter::CompositionMode mode = painter->compositionMode();
  if ((mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Clear) ||
      painter->hasClipping() || painter->opacity() != 1.0 ||
      !painter->deviceTransform().isIdentity()) {
    return std::nullopt;
  }
  DirectTarget t;
  // The painter writes these same pixels; constBits keeps the image from detaching.
  t.pixels = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(image->constBits()));
  t.width = image->width();
  t.height = image->height();
  t.stride = static_cast<int>(image->bytesPerLine() / 4);
  t.antialias = painter->testRenderHint(QPainter::Antialiasing);
  t.clear = mode == QPainter::CompositionMode_Clear;
  if (!t.pixels) return std::nullopt;
  return t;
}

bool fillPathDirect(const DirectTarget& target, const QPainterPath& path, QPointF offset,
                    uint32_t premultipliedColour) {
  if (!target.pixels || target.width < 1 || target.height < 1) return false;
  if (path.isEmpty()) return true;
  thread_local CoverageRaster raster;
  const auto paint = [&target, premultipliedColour](int y, int x, int n, const uint8_t* coverage) {
    paintCoverage(target, premultipliedColour, y, x, n, coverage);
  };
  const QRect clip(0, 0, target.width, target.height);
  return target.antialias ? raster.fill(path, offset, clip, paint)
                          : raster.fillAliased(path, offset, clip, paint);
}

void fillPathWith(QPainter* painter, const QPainterPath& path, const QBrush& brush,
                  QPointF offset) {
  if (!painter) return;
  if (brush.style() == Qt::SolidPattern || painter->compositionMode() == QPainter::CompositionMode_Clear) {
    if (const std::optional<DirectTarget> t = directTarget(painter)) {
      if (fillPathDirect(*t, path, offset, qPremultiply(brush.color().rgba()))) return;
    }
  }
  painter->fillPath(offset.isNull() ? path : path.translated(offset), brush);
}

namespace {

inline void blendOverPixel(uint32_t* d, uint32_t p) {
  const uint32_t alpha = p >> 24;
  if (alpha == 255) {
    *d = p;
  } else if (p != 0) {
    *d = p + byteMul(*d, 255 - alpha);
  }
}

// Source-over of n premultiplied pixels, four at a time where the processor allows: runs of
// transparent pixels are skipped and opaque ones copied, the rest blended with the same rounding
// as byteMul.
void blendOverRow(uint32_t* d, const uint32_t* s, int64_t n) {
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
  const __m128i full = _mm_set1_epi32(255);
  const __m128i half = _mm_set1_epi16(0x80);
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff) continue;
    __m128i* dst = reinterpret_cast<__m128i*>(d + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xffff) {
      _mm_storeu_si128(dst, src);
      continue;
    }
    __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(src, 24));
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    const __m128i old = _mm_loadu_si128(dst);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(old, lowBytes), keep);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(old, 8), keep);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    _mm_storeu_si128(dst, _mm_add_epi32(src, _mm_or_si128(rb, ag)));
  }
#endif
  for (; i < n; ++i) blendOverPixel(d + i, s[i]);
}

}  // namespace

void blendOverDirect(const DirectTarget& target, const uint32_t* src, int x, int y, int width,
                     int height) {
  if (!target.pixels || !src || width < 1 || height < 1) return;
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(int64_t{x} + width, target.width);
  const int64_t b = std::min<int64_t>(int64_t{y} + height, target.height);
  for (int64_t row = t; row < b; ++row) {
    blendOverRow(target.pixels + row * target.stride + l, src + (row - y) * width + (l - x), r - l);
  }
}

}  // namespace orvella
