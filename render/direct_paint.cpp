/*
 * Fills paths and blends blocks of pixels straight into the memory of a premultiplied 32-bit
 * QImage, leaving QPainter to handle what this cannot. fillPathWith asks directTarget whether the
 * painter's state is plain enough, then fillPathDirect turns the path into rows of coverage bytes,
 * rasterised or replayed from a small cache, and paintCoverageRow applies each row to the pixels.
 * blendOverDirect is a separate way in, for ready-made premultiplied pixels. The rasteriser and
 * the cache are kept per thread and reused between calls. Colours must be premultiplied
 * throughout, since the additions rely on no channel exceeding its alpha.
 */
#include "render/direct_paint.h"

#include "platform/cpu_features.h"
#include "render/blend_over.h"
#include "render/coverage_raster.h"

#include <algorithm>
#include <array>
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
  // Two channels share one word, 16 bits apart. The largest sum in a half is 65025 + 254 + 128 =
  // 65407, so nothing carries into its neighbour. For example 128 * 128 = 16384, plus 64 and 128
  // gives 16576, and the shift leaves 64.
  uint32_t t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  // These two channels already end up in the high byte of their halves, where the result needs
  // them, so they are masked and not shifted back.
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

#if defined(__SSE2__)
// x * a / 255 in each 16-bit lane, rounded as byteMul rounds.
inline __m128i mul255(__m128i x, __m128i a) {
  // The product can exceed 32767 but stays below 65536, so the lanes hold it as unsigned and the
  // shifts must be logical ones.
  const __m128i t = _mm_mullo_epi16(x, a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// The alpha lane of each of the two pixels in x, in all four of its lanes.
inline __m128i spreadAlpha(__m128i x) {
  // Pixels lie in memory as B, G, R, A, so alpha is lane 3 of each half, and 0xff selects lane 3
  // four times.
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff);
}

// Two pixels' colour (16-bit lanes) over two target pixels (16-bit lanes).
inline __m128i over2(__m128i src, __m128i dst) {
  // With premultiplied input a source channel is at most alpha and the scaled target at most 255 -
  // alpha, so a lane never passes 255.
  return _mm_add_epi16(src, mul255(dst, _mm_sub_epi16(_mm_set1_epi16(255), spreadAlpha(src))));
}

// Four pixels of the target painted with colour (unpacked to 16-bit lanes, twice) by four
// coverage bytes.
inline void paintFour(uint32_t* dst, __m128i colour16, uint32_t coverage4) {
  const __m128i zero = _mm_setzero_si128();
  __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(coverage4)), zero);
  c = _mm_unpacklo_epi16(c, c);  // c0 c0 c1 c1 c2 c2 c3 c3
  // Each coverage value now fills the four channel lanes of its pixel: c01 serves the two low
  // pixels, c23 the two high ones.
  const __m128i c01 = _mm_unpacklo_epi32(c, c), c23 = _mm_unpackhi_epi32(c, c);
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i lo = over2(mul255(colour16, c01), _mm_unpacklo_epi8(old, zero));
  const __m128i hi = over2(mul255(colour16, c23), _mm_unpackhi_epi8(old, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}
#endif

// keep is 255 minus the colour's own alpha, worked out once by the caller; it holds only at full
// coverage, as partial coverage lowers the alpha too.
inline void paintOne(uint32_t* dst, uint32_t colour, uint32_t keep, uint32_t c) {
  if (c == 0) return;
  if (c == 255) {
    *dst = keep == 0 ? colour : colour + byteMul(*dst, keep);
    return;
  }
  // Opaque black at coverage 128 becomes 0x80000000, so the target keeps 127/255: white turns into
  // 0xff7f7f7f. The alphas 128 and 127 add up to 255 again, so an opaque target stays opaque.
  const uint32_t src = byteMul(colour, c);
  *dst = src + byteMul(*dst, 255u - (src >> 24));
}

}  // namespace

void paintCoverageRow(const DirectTarget& t, uint32_t colour, int y, int x, int n,
                      const uint8_t* coverage) {
  // A row that does not fit the target whole is dropped, not trimmed. fillPathDirect meets this by
  // giving the rasteriser the target's bounds as its clip.
  if (y < 0 || y >= t.height || x < 0 || n < 1 || x + n > t.width) return;
  uint32_t* dst = t.pixels + static_cast<ptrdiff_t>(y) * t.stride + x;
  // In this mode coverage is only a yes or no: any value but 0 stores the colour as it is, alpha
  // included, without blending.
  if (t.replace) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i with = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 16 <= n; i += 16) {
      const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
      // The mask is 0xff where coverage is 0, that is, where the old pixel must survive. Unpacking
      // it twice with itself repeats each byte four times, giving one full mask per pixel.
      const __m128i none = _mm_cmpeq_epi8(c16, _mm_setzero_si128());
      if (_mm_movemask_epi8(none) == 0xffff) continue;
      const __m128i low = _mm_unpacklo_epi8(none, none), high = _mm_unpackhi_epi8(none, none);
      const __m128i keep[4] = {_mm_unpacklo_epi16(low, low), _mm_unpackhi_epi16(low, low),
                               _mm_unpacklo_epi16(high, high), _mm_unpackhi_epi16(high, high)};
      for (int k = 0; k < 4; ++k) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i + 4 * k);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(keep[k], _mm_loadu_si128(p)),
                                         _mm_andnot_si128(keep[k], with)));
      }
    }
#endif
    for (; i < n; ++i) {
      if (coverage[i] != 0) dst[i] = colour;
    }
    return;
  }
  // Clearing ignores the colour and scales all four channels by 255 - coverage, so coverage 255
  // leaves 0 and coverage 0 leaves the pixel alone.
  if (t.clear) {
    int i = 0;
#if defined(__SSE2__)
    // Aliased clears come as runs of wholly covered and uncovered pixels.
    for (; i + 16 <= n; i += 16) {
      const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
      const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(c16, _mm_setzero_si128()));
      if (none == 0xffff) continue;
      const int whole = _mm_movemask_epi8(_mm_cmpeq_epi8(c16, _mm_set1_epi8(-1)));
      // A partly covered pixel among the sixteen sends the whole group through the scalar steps,
      // because the masks below can only keep or erase.
      if ((whole | none) != 0xffff) {
        for (int k = i; k < i + 16; ++k) {
          if (coverage[k] == 255) {
            dst[k] = 0;
          } else if (coverage[k] != 0) {
            dst[k] = byteMul(dst[k], 255u - coverage[k]);
          }
        }
        continue;
      }
      // Each pixel wholly covered or not at all: the covered ones become clear.
      const __m128i low = _mm_unpacklo_epi8(c16, c16), high = _mm_unpackhi_epi8(c16, c16);
      const __m128i masks[4] = {_mm_unpacklo_epi16(low, low), _mm_unpackhi_epi16(low, low),
                                _mm_unpacklo_epi16(high, high), _mm_unpackhi_epi16(high, high)};
      for (int k = 0; k < 4; ++k) {
        __m128i* p = reinterpret_cast<__m128i*>(dst + i + 4 * k);
        _mm_storeu_si128(p, _mm_andnot_si128(masks[k], _mm_loadu_si128(p)));
      }
    }
#endif
    for (; i < n; ++i) {
      if (coverage[i] == 255) {
        dst[i] = 0;
      } else if (coverage[i] != 0) {
        dst[i] = byteMul(dst[i], 255u - coverage[i]);
      }
    }
    return;
  }
  const uint32_t keep = 255u - (colour >> 24);
  int i = 0;
#if defined(__SSE2__)
  const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
  const __m128i solid = _mm_set1_epi32(static_cast<int>(colour));
  // What a see-through colour leaves on clear pixels it wholly covers, as paintFour gives it.
  uint32_t overClear[4] = {};
  // An opaque colour never needs this value, since the test for keep == 0 comes first in the loop
  // below.
  if (keep != 0) paintFour(overClear, colour16, 0xffffffffu);
  const __m128i tinted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(overClear));
  const auto isClear = [](const uint32_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff;
  };
  for (; i + 16 <= n; i += 16) {
    // The inside and the outside of a shape come in long runs: sixteen pixels at once.
    const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(c16, _mm_setzero_si128()));
    if (none == 0xffff) continue;
    // Only an opaque colour may be stored without reading the target; a see-through one needs the
    // old pixels even at full coverage.
    if (keep == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(c16, _mm_set1_epi8(-1))) == 0xffff) {
      for (int k = 0; k < 16; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), solid);
      continue;
    }
    for (int k = 0; k < 16; k += 4) {
      uint32_t c4;
      // memcpy reads the four bytes without demanding alignment, and keeps them in pixel order for
      // paintFour.
      std::memcpy(&c4, coverage + i + k, 4);
      if (c4 == 0) continue;
      if (c4 == 0xffffffffu && keep == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), solid);
      } else if (c4 == 0xffffffffu && isClear(dst + i + k)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), tinted);
      } else {
        paintFour(dst + i + k, colour16, c4);
      }
    }
  }
  for (; i + 4 <= n; i += 4) {
    uint32_t c4;
    std::memcpy(&c4, coverage + i, 4);
    if (c4 != 0) paintFour(dst + i, colour16, c4);
  }
#endif
  // paintOne rounds as paintFour does, so a pixel's result does not depend on where in the row it
  // falls.
  for (; i < n; ++i) paintOne(dst + i, colour, keep, coverage[i]);
}

namespace {

// The coverage of the last few fills, so a path filled again at the same place (the same glyph
// on the mask, then on the work surface, then cleared out of the shadow) is painted from its
// coverage without being rasterised again.
class RecentFills {
 public:
  struct Fill {
    QPainterPath path;
    QPointF offset;
    QRect clip;
    bool antialias = true;
    struct Row {
      int y, x, n;
      // An index into coverage, not a pointer, because the vector may move its storage while rows
      // are still being added.
      size_t at;
    };
    std::vector<Row> rows;
    std::vector<uint8_t> coverage;
    // The clock value of the last use. 0 marks an entry that is empty or still being recorded,
    // which find skips and recordInto takes first.
    uint64_t used = 0;
  };

  const Fill* find(const QPainterPath& path, QPointF offset, const QRect& clip, bool antialias) {
    for (Fill& f : fills_) {
      // The cheap fields are compared before the path, whose elements may all have to be walked.
      // Colour and mode are not part of the key, as only coverage is stored.
      if (f.used != 0 && f.antialias == antialias && f.offset == offset && f.clip == clip &&
          f.path == path) {
        f.used = ++clock_;
        return &f;
      }
    }
    return nullptr;
  }

  // The entry the next fill is recorded into: the one used longest ago.
  Fill* recordInto(const QPainterPath& path, QPointF offset, const QRect& clip, bool antialias) {
    // The returned entry loses its old contents at once. If the fill then fails and complete is
    // not called, the entry stays at 0 and is the next to be reused.
    Fill* f = &fills_[0];
    for (Fill& e : fills_) {
      if (e.used < f->used) f = &e;
    }
    f->path = path;
    f->offset = offset;
    f->clip = clip;
    f->antialias = antialias;
    f->rows.clear();
    f->coverage.clear();
    f->used = 0;  // not found until the fill is complete
    return f;
  }

  void complete(Fill* f) { f->used = ++clock_; }

  // Small fills are cheaper to rasterise than to compare; big ones are not worth the memory.
  static bool worthKeeping(const QPainterPath& path, const QRect& clip) {
    const QRectF r = path.controlPointRect();
    return path.elementCount() >= 16 && r.width() * r.height() <= 1024.0 * 1024.0 &&
           clip.width() * static_cast<int64_t>(clip.height()) > 0;
  }

 private:
  std::array<Fill, 4> fills_;
  uint64_t clock_ = 0;
};

}  // namespace

std::optional<DirectTarget> directTarget(QPainter* painter) {
  if (!painter || !painter->isActive()) return std::nullopt;
  QPaintDevice* device = painter->device();
  // The device type must be known before the cast below, which checks nothing itself.
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const auto* image = static_cast<const QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0) {
    return std::nullopt;
  }
  const QPainter::CompositionMode mode = painter->compositionMode();
  // Clipping, opacity and transforms would be applied by the painter but not by the direct code,
  // so any of them rules the direct way out.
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
  // Counted in pixels, not bytes, and possibly larger than the width when rows are padded.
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
  // Both keep their buffers between calls, and one set per thread means no locking is needed.
  thread_local CoverageRaster raster;
  thread_local RecentFills recent;
  // The clip carries the target's size into the cache key, so rows recorded for one size are not
  // replayed on a target of another.
  const QRect clip(0, 0, target.width, target.height);
  const bool keep = RecentFills::worthKeeping(path, clip);
  if (keep) {
    if (const RecentFills::Fill* f = recent.find(path, offset, clip, target.antialias)) {
      for (const RecentFills::Fill::Row& r : f->rows) {
        paintCoverageRow(target, premultipliedColour, r.y, r.x, r.n, f->coverage.data() + r.at);
      }
      return true;
    }
  }
  RecentFills::Fill* into = keep ? recent.recordInto(path, offset, clip, target.antialias) : nullptr;
  const auto paint = [&target, premultipliedColour, into](int y, int x, int n,
                                                          const uint8_t* coverage) {
    paintCoverageRow(target, premultipliedColour, y, x, n, coverage);
    if (into) {
      // The row's start is the size before its bytes are appended, so this line must come before
      // the insert.
      into->rows.push_back({y, x, n, into->coverage.size()});
      into->coverage.insert(into->coverage.end(), coverage, coverage + n);
    }
  };
  // False means unusable coordinates, found before any row is reported, so the target is still
  // untouched.
  const bool done = target.antialias ? raster.fill(path, offset, clip, paint)
                                     : raster.fillAliased(path, offset, clip, paint);
  if (done && into) recent.complete(into);
  return done;
}

void fillPathWith(QPainter* painter, const QPainterPath& path, const QBrush& brush,
                  QPointF offset) {
  if (!painter) return;
  // Clearing does not depend on the brush's colour, so other brush styles may take the direct way
  // in that mode.
  if (brush.style() == Qt::SolidPattern || painter->compositionMode() == QPainter::CompositionMode_Clear) {
    if (const std::optional<DirectTarget> t = directTarget(painter)) {
      // When the direct fill refuses the path, nothing has been painted yet and the painter can do
      // the whole fill below.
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

#if defined(__SSE2__)
// Source-over of four premultiplied pixels: transparent ones leave the target, opaque ones are
// copied, the rest blended with the same rounding as byteMul.
inline void blendFour(uint32_t* d, __m128i src) {
  const __m128i zero = _mm_setzero_si128();
  // The whole pixel is tested, not only its alpha, matching blendOverPixel, which skips only a
  // pixel of 0.
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xffff) return;
  __m128i* dst = reinterpret_cast<__m128i*>(d);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xffff) {
    _mm_storeu_si128(dst, src);
    return;
  }
  const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
  const __m128i half = _mm_set1_epi16(0x80);
  // 255 - alpha is copied into both 16-bit halves of each pixel, so one multiply serves two
  // channels.
  __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
  keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
  const __m128i old = _mm_loadu_si128(dst);
  __m128i rb = _mm_mullo_epi16(_mm_and_si128(old, lowBytes), keep);
  __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(old, 8), keep);
  rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
  // Alpha and green stay in the high bytes of their lanes, ready to be joined with red and blue,
  // which saves a shift down and back.
  ag = _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
  _mm_storeu_si128(dst, _mm_add_epi32(src, _mm_or_si128(rb, ag)));
}
#endif

// Source-over of n premultiplied pixels, sixteen and four at a time where the processor allows,
// so the transparent margins of glyph images cost little.
void blendOverRow(uint32_t* d, const uint32_t* s, int64_t n) {
  int64_t i = 0;
#if defined(__SSE2__)
  static const bool eight = blendOverEightRuns();
  // The value returned is taken as the number of pixels already done; the loops below carry on
  // from there.
  if (eight) i = blendOverEight(d, s, n);
  for (; i + 16 <= n; i += 16) {
    const __m128i* p = reinterpret_cast<const __m128i*>(s + i);
    const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
    const __m128i c = _mm_loadu_si128(p + 2), e = _mm_loadu_si128(p + 3);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, e));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xffff) continue;
    blendFour(d + i, a);
    blendFour(d + i + 4, b);
    blendFour(d + i + 8, c);
    blendFour(d + i + 12, e);
  }
  for (; i + 4 <= n; i += 4) blendFour(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
  for (; i < n; ++i) blendOverPixel(d + i, s[i]);
}

}  // namespace

#if defined(__SSE2__)
bool blendOverEightRuns() { return cpuAllows(CpuLevel::Avx2); }
#else
bool blendOverEightRuns() { return false; }
#endif

// Any bit set counts, even colour bits under zero alpha. An empty row gives false.
bool anyInk(const uint32_t* row, int64_t n) {
  int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i* p = reinterpret_cast<const __m128i*>(row + i);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                     _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xffff) return true;
  }
#endif
  uint32_t any = 0;
  for (; i < n; ++i) any |= row[i];
  return any != 0;
}

void blendOverDirect(const DirectTarget& target, const uint32_t* src, int x, int y, int width,
                     int height) {
  if (!target.pixels || !src || width < 1 || height < 1) return;
  // 64-bit sums keep x + width and y + height from overflowing int for positions far outside the
  // target.
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(int64_t{x} + width, target.width);
  const int64_t b = std::min<int64_t>(int64_t{y} + height, target.height);
  for (int64_t row = t; row < b; ++row) {
    // Source rows are packed, width pixels apart. With x = -3, width 10 and a target 5 wide, l is
    // 0 and r is 5, so five pixels are blended starting at source column 3.
    blendOverRow(target.pixels + row * target.stride + l, src + (row - y) * width + (l - x), r - l);
  }
}

}  // namespace orvella
