/*
 * Checks and clips arguments, then hands the work to the pixel primitives, the row blender, Qt or
 * plain loops. Functions that take a buffer pass it through validBuffer before touching a pixel,
 * and those that pair two rectangles also go through clipToBoth, which trims both sides together
 * so that matching pixels stay matched. Rows have no padding, so the row below starts width pixels
 * further on. Coordinates are widened to 64 bits while they are clipped and narrowed only once
 * they lie inside a buffer. The one state kept between calls is the row form that blendRow picks
 * on first use.
 */
#include "render/image_ops.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include <QImage>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/blend_pixel.h"
#include "render/pixel_buffer.h"

namespace {

// The primitives take the row step (width x 4 bytes) as an int.
bool validBuffer(const void* pixels, int width, int height) {
  // The width limit keeps width * 4 within an int. The height has no such limit, so a pixel count
  // must be computed in a type wider than int.
  return pixels && width >= 1 && height >= 1 && width <= INT_MAX / 4;
}

int stepOf(int width) { return width * 4; }

// The side from two edges when it is at least one pixel and its row step fits an int; else 0.
int sideOf(int32_t low, int32_t high) {
  // Widened before subtracting, because edges of opposite sign can lie further apart than an int
  // holds. The 0 returned for a bad side is then refused by validBuffer.
  const int64_t side = int64_t{high} - low;
  return side >= 1 && side <= INT_MAX / 4 ? static_cast<int>(side) : 0;
}

template <typename Pixel>
Pixel* pixelAt(Pixel* buffer, int width, int64_t x, int64_t y) {
  // No bounds check here: callers pass positions that are already clipped. The row is widened
  // before the multiplication, since the offset in a large buffer can exceed an int.
  return buffer + static_cast<ptrdiff_t>(y) * width + static_cast<ptrdiff_t>(x);
}

uint8_t* bytesOf(uint32_t* p) { return reinterpret_cast<uint8_t*>(p); }
const uint8_t* bytesOf(const uint32_t* p) { return reinterpret_cast<const uint8_t*>(p); }

PixelStatus fillRegion(uint32_t* first, int step, int width, int height, uint32_t colour) {
  // Lowest byte first, the order a little-endian uint32_t has in memory: 0xff102030 becomes 30 20
  // 10 ff.
  const uint8_t value[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
  // The step is that of the whole buffer while width and height are those of the region, so a
  // region can be a single row or column.
  return FillPixels32(value, bytesOf(first), step, width, height);
}

// One axis of a rectangle at d in one buffer and s in another, n long, clipped to both.
bool clipAxis(int64_t& d, int64_t& s, int64_t& n, int dLimit, int sLimit) {
  // Moving one start moves the other by the same amount. With d = -3, s = 0, n = 10 and limits 5
  // and 20, this gives d = 0, s = 3, n = 7, and the final minimum cuts n to 5.
  if (d < 0) {
    s -= d;
    n += d;
    d = 0;
  }
  // This can only raise d, so the zero or positive d left by the step above stays valid.
  if (s < 0) {
    d -= s;
    n += s;
    s = 0;
  }
  // A start beyond its limit makes the difference negative, and a reversed rectangle comes in with
  // a negative n; both end as false.
  n = std::min({n, dLimit - d, sLimit - s});
  return n > 0;
}

// A w x h rectangle at (dx, dy) of a destination and (sx, sy) of a source.
struct RectPair {
  int64_t dx, dy, sx, sy, w, h;
};

bool clipToBoth(RectPair& r, int dstWidth, int dstHeight, int srcWidth, int srcHeight) {
  // When x fails, y is left unclipped, so the pair may be used only after a true result.
  return clipAxis(r.dx, r.sx, r.w, dstWidth, srcWidth) &&
         clipAxis(r.dy, r.sy, r.h, dstHeight, srcHeight);
}

using orvella::blend::over;
using orvella::blend::withOpacity;

// The widest row form the processor has; all give the bytes of the pixel form.
void blendRow(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity) {
  // Chosen once, on the first call; the language makes this initialisation safe between threads.
  static const int form = orvella::blend::bestRowForm();
  orvella::blend::blendRowAs(form, d, s, n, opacity);
}

// Opacity 255 is the plain "over".
void blendRect(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop, int dstRight,
               int dstBottom, const uint32_t* src, int srcWidth, int srcHeight, int srcLeft,
               int srcTop, int srcRight, int srcBottom, uint32_t opacity) {
  if (!validBuffer(dst, dstWidth, dstHeight) || !validBuffer(src, srcWidth, srcHeight)) return;
  // The smaller extent wins and nothing is scaled: a 100 wide target with a 60 wide source blends
  // 60 columns.
  const int64_t w = std::min(int64_t{dstRight} - dstLeft, int64_t{srcRight} - srcLeft);
  const int64_t h = std::min(int64_t{dstBottom} - dstTop, int64_t{srcBottom} - srcTop);
  RectPair r{dstLeft, dstTop, srcLeft, srcTop, w, h};
  if (!clipToBoth(r, dstWidth, dstHeight, srcWidth, srcHeight)) return;
  for (int64_t y = 0; y < r.h; ++y) {
    blendRow(pixelAt(dst, dstWidth, r.dx, r.dy + y), pixelAt(src, srcWidth, r.sx, r.sy + y), r.w,
             opacity);
  }
}

template <typename Change>
void forEachPixel(uint32_t* buffer, int width, int height, Change change) {
  if (!validBuffer(buffer, width, height)) return;
  // With no padding between rows, the whole buffer is walked as one run.
  const ptrdiff_t count = static_cast<ptrdiff_t>(width) * height;
  for (ptrdiff_t i = 0; i < count; ++i) buffer[i] = change(buffer[i]);
}

bool resizeHighQuality(uint32_t* dst, int dstWidth, int dstHeight, const uint32_t* src,
                       int srcWidth, int srcHeight) {
  using orvella::AlphaKind;
  // Over a cleared destination, drawing the scaled premultiplied source is the scaled source.
  const QImage source =
      orvella::wrapReadOnlyPixels(src, srcWidth, srcHeight, AlphaKind::kPremultiplied);
  const QImage scaled =
      source.scaled(dstWidth, dstHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The image is null when Qt cannot allocate it. Format and size are checked because the copy
  // below moves raw bytes and would misread another layout.
  if (scaled.isNull() || scaled.format() != QImage::Format_ARGB32_Premultiplied ||
      scaled.width() != dstWidth || scaled.height() != dstHeight) {
    return false;
  }
  // For an unchanged size Qt returns an image sharing the source's pixels, so when src and dst are
  // one buffer the result is already in place.
  if (scaled.constBits() == bytesOf(dst)) return true;  // same size, in place
  return CopyPixels32(scaled.constBits(), static_cast<int>(scaled.bytesPerLine()), bytesOf(dst),
                      stepOf(dstWidth), dstWidth, dstHeight) == kPixelOk;
}

}  // namespace

uint32_t BlendPixelOver(uint32_t dst, uint32_t src) { return over(dst, src); }

uint32_t BlendPixelOverAlpha(uint32_t dst, uint32_t src, int opacity) {
  // The mask wraps rather than clamps: 256 acts as 0 and -1 as 255.
  return over(dst, withOpacity(src, static_cast<uint32_t>(opacity) & 0xff));
}

void FillImage(uint32_t colour, uint32_t* buffer, int width, int height) {
  if (validBuffer(buffer, width, height)) fillRegion(buffer, stepOf(width), width, height, colour);
}

void ClearImage(uint32_t* buffer, int width, int height) { FillImage(0, buffer, width, height); }

void DrawCheckerboard(uint32_t* buffer, int width, int height, int cell) {
  if (!validBuffer(buffer, width, height)) return;
  // Must come before the divisions below, which a cell of 0 would break.
  cell = std::max(cell, 1);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixelAt(buffer, width, 0, y);
    // Only the first row of each band of cells is drawn; the others copy the row above. Row 0
    // always satisfies y % cell == 0, so the copy never reads before the buffer.
    if (y % cell != 0) {
      std::memcpy(row, row - width, static_cast<size_t>(width) * 4);
      continue;
    }
    // With a cell of 8, rows 0 to 7 start light and rows 8 to 15 start dark.
    bool light = (y / cell) % 2 == 0;
    for (int x = 0; x < width; x += cell, light = !light) {
      // The last cell is cut at the right edge: width 20 with a cell of 8 fills 8, 8 and 4 pixels.
      std::fill_n(row + x, std::min(cell, width - x),
                  light ? orvella::kCheckerLight : orvella::kCheckerDark);
    }
  }
}

bool MirrorImage(uint32_t* buffer, int width, int height, MirrorAxis axis) {
  if (!validBuffer(buffer, width, height)) return false;
  return MirrorPixels32(bytesOf(buffer), stepOf(width), width, height, axis) == kPixelOk;
}

void ScaleImageAlpha(uint32_t* buffer, int width, int height, int k) {
  const uint32_t scale = static_cast<uint32_t>(std::clamp(k, 0, 255));
  // Multiplied before dividing, truncating: alpha 200 with k = 128 gives 25600 / 255 = 100. With k
  // = 255 alpha is unchanged.
  forEachPixel(buffer, width, height,
               [scale](uint32_t p) { return (p & 0x00ffffff) | ((p >> 24) * scale / 255) << 24; });
}

void ApplyColorKey(uint32_t* buffer, int width, int height, uint32_t key, int k) {
  // The key's top byte is ignored.
  const int keyR = (key >> 16) & 0xff, keyG = (key >> 8) & 0xff, keyB = key & 0xff;
  // Wraps where ScaleImageAlpha clamps: a k of 256 makes every pixel transparent here.
  const uint32_t scale = static_cast<uint32_t>(k) & 0xff;
  forEachPixel(buffer, width, height, [=](uint32_t p) {
    const int dr = static_cast<int>((p >> 16) & 0xff) - keyR;
    const int dg = static_cast<int>((p >> 8) & 0xff) - keyG;
    const int db = static_cast<int>(p & 0xff) - keyB;
    // The distance truncated to an integer is at most 100 exactly when its square is below 101².
    if (dr * dr + dg * dg + db * db < 101 * 101) return p & 0x00ffffff;
    return (p & 0x00ffffff) | ((p >> 24) * scale / 255) << 24;
  });
}

void DrawImageBorder(uint32_t* buffer, int width, int height, uint32_t colour) {
  if (!validBuffer(buffer, width, height)) return;
  const int step = stepOf(width);
  // The corners are written twice with the same colour, and in a buffer one pixel wide or high the
  // opposite sides coincide, which does no harm.
  fillRegion(buffer, step, width, 1, colour);
  fillRegion(pixelAt(buffer, width, 0, height - 1), step, width, 1, colour);
  fillRegion(buffer, step, 1, height, colour);
  fillRegion(pixelAt(buffer, width, width - 1, 0), step, 1, height, colour);
}

bool CopyImageRect(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                   int dstRight, int dstBottom, const uint32_t* src, int srcWidth, int srcHeight,
                   int srcLeft, int srcTop) {
  if (!validBuffer(dst, dstWidth, dstHeight) || !validBuffer(src, srcWidth, srcHeight)) {
    return false;
  }
  // The size comes from the destination alone; clipping then shortens it where the source ends.
  RectPair r{
      dstLeft, dstTop, srcLeft, srcTop, int64_t{dstRight} - dstLeft, int64_t{dstBottom} - dstTop};
  if (!clipToBoth(r, dstWidth, dstHeight, srcWidth, srcHeight)) return false;
  return CopyPixels32(bytesOf(pixelAt(src, srcWidth, r.sx, r.sy)), stepOf(srcWidth),
                      bytesOf(pixelAt(dst, dstWidth, r.dx, r.dy)), stepOf(dstWidth),
                      static_cast<int>(r.w), static_cast<int>(r.h)) == kPixelOk;
}

void BlendImageRect(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                    int dstRight, int dstBottom, const uint32_t* src, int srcWidth, int srcHeight,
                    int srcLeft, int srcTop, int srcRight, int srcBottom) {
  blendRect(dst, dstWidth, dstHeight, dstLeft, dstTop, dstRight, dstBottom, src, srcWidth,
            srcHeight, srcLeft, srcTop, srcRight, srcBottom, 255);
}

void BlendImageRectAlpha(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                         int dstRight, int dstBottom, const uint32_t* src, int srcWidth,
                         int srcHeight, int srcLeft, int srcTop, int srcRight, int srcBottom,
                         int opacity) {
  blendRect(dst, dstWidth, dstHeight, dstLeft, dstTop, dstRight, dstBottom, src, srcWidth,
            srcHeight, srcLeft, srcTop, srcRight, srcBottom, static_cast<uint32_t>(opacity) & 0xff);
}

bool BlurImage(uint32_t* buffer, orvella::RectI rect, int width, int height, int radius) {
  if (!validBuffer(buffer, width, height) || radius < 1) return false;
  // The cap also keeps 2 * r from overflowing for a huge radius.
  const int r = std::min(radius, orvella::kMaxBlurRadius);
  // Clipped to the buffer, then shrunk so that the filter reads inside the rectangle alone.
  const int64_t left = std::max<int64_t>(rect.l, 0) + 2 * r;
  const int64_t top = std::max<int64_t>(rect.t, 0) + 2 * r;
  const int64_t right = std::min<int64_t>(rect.r, width) - 2 * r;
  const int64_t bottom = std::min<int64_t>(rect.b, height) - 2 * r;
  // Each side must be longer than 4 * r after clipping, so at the largest radius 508 pixels are
  // still too few.
  if (right <= left || bottom <= top) return false;
  return BoxFilterPixels32(bytesOf(pixelAt(buffer, width, left, top)), stepOf(width),
                           static_cast<int>(right - left), static_cast<int>(bottom - top), 2 * r,
                           2 * r, r, r) == kPixelOk;
}

bool ResizeImage(uint32_t* dst, orvella::RectI dstRect, const uint32_t* src,
                 orvella::RectI srcRect, int mode) {
  const int srcWidth = sideOf(srcRect.l, srcRect.r);
  const int srcHeight = sideOf(srcRect.t, srcRect.b);
  const int dstWidth = sideOf(dstRect.l, dstRect.r);
  const int dstHeight = sideOf(dstRect.t, dstRect.b);
  if (!validBuffer(dst, dstWidth, dstHeight) || !validBuffer(src, srcWidth, srcHeight)) {
    return false;
  }
  // Handled before the cast to ResizeInterpolation below, as this mode belongs to Qt's path.
  if (mode == orvella::kResizeHighQuality) {
    return resizeHighQuality(dst, dstWidth, dstHeight, src, srcWidth, srcHeight);
  }
  const PixelRect region{srcRect.l, srcRect.t, srcWidth, srcHeight};
  // The factors are divided as doubles; in integers, shrinking 200 to 50 would give 0 instead of
  // 0.25.
  return ResizePixels32(bytesOf(src), srcWidth, srcHeight, stepOf(srcWidth), region, bytesOf(dst),
                        stepOf(dstWidth), dstWidth, dstHeight,
                        static_cast<double>(dstWidth) / srcWidth,
                        static_cast<double>(dstHeight) / srcHeight,
                        static_cast<ResizeInterpolation>(mode)) == kPixelOk;
}

void CopyUnderMask(uint32_t* dst, const uint32_t* src, int width, int height, const uint32_t* mask,
                   int maskWidth, int maskHeight, int x, int y) {
  if (!validBuffer(dst, width, height) || !validBuffer(src, width, height) ||
      !validBuffer(mask, maskWidth, maskHeight)) {
    return;
  }
  // The mask takes the source side of the pair, as src shares dst's size and coordinates. With x =
  // -2 and a mask 10 wide, copying starts at mask column 2 and covers at most 8.
  RectPair r{x, y, 0, 0, maskWidth, maskHeight};
  if (!clipToBoth(r, width, height, maskWidth, maskHeight)) return;
  for (int64_t row = 0; row < r.h; ++row) {
    uint32_t* d = pixelAt(dst, width, r.dx, r.dy + row);
    const uint32_t* s = pixelAt(src, width, r.dx, r.dy + row);
    const uint32_t* m = pixelAt(mask, maskWidth, r.sx, r.sy + row);
    for (int64_t c = 0; c < r.w; ++c) {
      // An exact test: a partly set mask value such as 0xfeffffff copies nothing.
      if (m[c] == 0xffffffff) d[c] = s[c];
    }
  }
}

void ClearMaskInterior(uint32_t* dst, const uint32_t* mask, int width, int height) {
  if (!validBuffer(dst, width, height) || !validBuffer(mask, width, height)) return;
  constexpr uint32_t kSet = 0xffffffff;
  // Skipping the outer rows and columns keeps the neighbour reads inside the mask; a buffer under
  // 3 pixels wide or high is left as it is. The mask must not share memory with dst, or pixels
  // cleared in one row would change the test in the next.
  for (int y = 1; y < height - 1; ++y) {
    const uint32_t* m = pixelAt(mask, width, 0, y);
    const uint32_t* above = m - width;
    const uint32_t* below = m + width;
    uint32_t* d = pixelAt(dst, width, 0, y);
    int x = 1;
#if defined(__SSE2__)
    // Four pixels a step; most of a mask is clear or wholly set.
    for (; x + 4 <= width - 1; x += 4) {
      const auto load = [](const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      };
      const __m128i set = _mm_and_si128(_mm_and_si128(load(m + x), load(m + x - 1)),
                                        _mm_and_si128(_mm_and_si128(load(m + x + 1), load(above + x)),
                                                      load(below + x)));
      // A lane becomes all ones only if every bit of the pixel and its four neighbours is set.
      const __m128i all = _mm_cmpeq_epi32(set, _mm_set1_epi32(-1));
      const int bits = _mm_movemask_epi8(all);
      if (bits == 0) continue;
      __m128i* p = reinterpret_cast<__m128i*>(d + x);
      // Zeroes the matching lanes and writes the others back unchanged.
      _mm_storeu_si128(p, _mm_andnot_si128(all, _mm_loadu_si128(p)));
    }
#endif
    // Finishes the columns left over, or does the whole row without SSE2.
    for (; x < width - 1; ++x) {
      if (m[x] == kSet && m[x - 1] == kSet && m[x + 1] == kSet && above[x] == kSet &&
          below[x] == kSet) {
        d[x] = 0;
      }
    }
  }
}

void MergeNonZeroPixels(uint32_t* dst, const uint32_t* src1, const uint32_t* src2, int width,
                        int height) {
  // src2 is left out of the check because null is a legal value for it; when given, it must hold
  // width x height pixels too.
  if (!validBuffer(dst, width, height) || !validBuffer(src1, width, height)) return;
  const ptrdiff_t count = static_cast<ptrdiff_t>(width) * height;
  ptrdiff_t i = 0;
#if defined(__SSE2__)
  // Four pixels a step: src1 where it is not zero, else src2 where that is not, else dst.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src1 + i));
    __m128i b = src2 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src2 + i)) : zero;
    // Empty means all 32 bits are zero, so a transparent pixel with colour left, such as
    // 0x00102030, still replaces dst.
    const __m128i aEmpty = _mm_cmpeq_epi32(a, zero);
    const __m128i bEmpty = _mm_cmpeq_epi32(b, zero);
    // All 16 bytes are empty in both sources, so dst needs no write.
    if (_mm_movemask_epi8(_mm_and_si128(aEmpty, bEmpty)) == 0xffff) continue;
    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
    // Settles src2 against dst first, then lays src1 over the result, which gives src1 priority.
    // Lanes a = 0, b = 5, dst = 9 yield 5; with b = 0 they yield 9.
    b = _mm_or_si128(_mm_and_si128(bEmpty, _mm_loadu_si128(d)), _mm_andnot_si128(bEmpty, b));
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(aEmpty, b), _mm_andnot_si128(aEmpty, a)));
  }
#endif
  // Takes the last pixels by the same rule: of 10, the vector loop does 8 and this one 2.
  for (; i < count; ++i) {
    if (src1[i] != 0) {
      dst[i] = src1[i];
    } else if (src2 && src2[i] != 0) {
      dst[i] = src2[i];
    }
  }
}
