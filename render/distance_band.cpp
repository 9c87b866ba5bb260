#include "render/distance_band.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cpu_features.h"
#include "render/distance_row.h"
#if defined(__SSE2__)
#include "render/distance_row_four.h"
#endif
#include "render/path_chords.h"
#include "render/pixel_buffer.h"

namespace orvella {
namespace {

constexpr double kFlatness = 0.05;
constexpr int kMaxCurvePieces = 1024;
constexpr double kMaxCoordinate = 1.0e6;

// The share of a pixel (a unit square about its centre) on the inner side of a straight
// boundary s from the centre.
// a >= b >= 0 are the absolute components of the normal.
float areaInside(float s, float a, float b) {
  const float h = 0.5f * (a + b);
  if (s <= -h) return 0.0f;
  if (s >= h) return 1.0f;
  const float t = s + h;
  if (b < 1e-4f) return std::clamp(s + 0.5f, 0.0f, 1.0f);
  if (t <= b) return t * t / (2.0f * a * b);
  if (t <= a) return (t - 0.5f * b) / a;
  const float r = a + b - t;
  return 1.0f - r * r / (2.0f * a * b);
}

#if defined(__SSE2__)
// The coverage bytes of four pixels wholly inside (bit set) or outside the band.
constexpr auto kWholeBytes = [] {
  std::array<uint32_t, 16> bytes{};
  for (int m = 0; m < 16; ++m) {
    for (int k = 0; k < 4; ++k) bytes[m] |= (m >> k & 1) ? 0xffu << (8 * k) : 0u;
  }
  return bytes;
}();

// areaInside for four pixels, each case computed and the right one picked, in the same float
// operations as the pixel form, so both give the same bits.
inline __m128 pick(__m128 when, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(when, yes), _mm_andnot_ps(when, no));
}

inline __m128 areaInsideFour(__m128 s, __m128 a, __m128 b) {
  const __m128 half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 h = _mm_mul_ps(half, _mm_add_ps(a, b));
  const __m128 t = _mm_add_ps(s, h);
  const __m128 twoAb = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), a), b);
  const __m128 corner = _mm_div_ps(_mm_mul_ps(t, t), twoAb);
  const __m128 side = _mm_div_ps(_mm_sub_ps(t, _mm_mul_ps(half, b)), a);
  const __m128 r = _mm_sub_ps(_mm_add_ps(a, b), t);
  const __m128 farCorner = _mm_sub_ps(one, _mm_div_ps(_mm_mul_ps(r, r), twoAb));
  __m128 v = pick(_mm_cmple_ps(t, b), corner, pick(_mm_cmple_ps(t, a), side, farCorner));
  const __m128 level = _mm_min_ps(_mm_max_ps(_mm_add_ps(s, half), zero), one);
  v = pick(_mm_cmplt_ps(b, _mm_set1_ps(1e-4f)), level, v);
  v = pick(_mm_cmpge_ps(s, h), one, v);
  return pick(_mm_cmple_ps(s, _mm_sub_ps(zero, h)), zero, v);
}
#endif

}  // namespace

#if defined(__SSE2__)
namespace distance_row {

void nearerFour(float* d2, float* vxs, float* vys, int x, int last, float py, const Segment& s) {
  nearerFourSteps(d2, vxs, vys, x, last, py, s);
}

void nearerRowsFour(float* d2, float* vxs, float* vys, size_t stride, int x, int last, int top,
                    int bottom, const Segment& s) {
  overRows(nearerFourSteps, d2, vxs, vys, stride, x, last, top, bottom, s);
}

bool wideRows() { return cpuAllows(CpuLevel::Avx2); }

int bandFour(const float* dist, const float* as, const float* bs, int x, int last, float half,
             float innerAt, float outerAt, float corner, bool antialias, uint8_t* coverage, int* lead,
             int* end) {
  // Four pixels a step where all of them lie wholly inside or wholly outside the band, as all
  // but those at its borders do; a step holding a border pixel takes the share of each.
  const __m128 inner = _mm_set1_ps(innerAt);
  const __m128 outer = _mm_set1_ps(outerAt);
  for (; x <= last - 3; x += 4) {
    const __m128 d4 = _mm_loadu_ps(dist + x);
    const int in = _mm_movemask_ps(_mm_cmple_ps(d4, inner));
    const int out = antialias ? _mm_movemask_ps(_mm_cmpge_ps(d4, outer)) : (~in & 0xf);
    int inked = in;
    if ((in | out) != 0xf) {
      // Border pixels: the share up to the near border, less what lies past the far one.
      const __m128 a4 = _mm_loadu_ps(as + x), b4 = _mm_loadu_ps(bs + x);
      const __m128 vhalf = _mm_set1_ps(half);
      __m128 share = areaInsideFour(_mm_sub_ps(vhalf, d4), a4, b4);
      // Only a band thinner than a pixel's corner reaches past both borders of one.
      const __m128 thin = _mm_cmplt_ps(_mm_add_ps(vhalf, d4), _mm_set1_ps(corner));
      if (_mm_movemask_ps(thin) != 0) {
        const __m128 beyond = areaInsideFour(_mm_sub_ps(_mm_sub_ps(_mm_setzero_ps(), vhalf), d4), a4, b4);
        share = _mm_sub_ps(share, _mm_and_ps(thin, beyond));
      }
      const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_max_ps(share, _mm_setzero_ps()), _mm_set1_ps(255.0f)),
                                       _mm_set1_ps(0.5f));
      __m128i c = _mm_cvttps_epi32(scaled);
      const __m128i inside = _mm_castps_si128(_mm_cmple_ps(d4, inner));
      const __m128i outside = _mm_castps_si128(_mm_cmpge_ps(d4, outer));
      c = _mm_or_si128(_mm_and_si128(inside, _mm_set1_epi32(255)), _mm_andnot_si128(inside, c));
      c = _mm_andnot_si128(outside, c);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c, c), _mm_setzero_si128());
      const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
      std::memcpy(coverage + x, &four, 4);
      inked = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(c, _mm_setzero_si128()))) & 0xf;
    } else {
      const uint32_t four = kWholeBytes[in];
      std::memcpy(coverage + x, &four, 4);
    }
    if (inked != 0) {
      if (*lead < 0) *lead = x + __builtin_ctz(static_cast<unsigned>(inked));
      *end = x + 32 - __builtin_clz(static_cast<unsigned>(inked));
    }
  }
  return x;
}


int finishFour(float* d2, float* vx, float* vy, int x, int last, float limit, int* first,
               int* lastNear) {
  // The arithmetic of the pixel form in DistanceField::finish.
  const __m128 vlimit = _mm_set1_ps(limit), tiny = _mm_set1_ps(1e-6f), one = _mm_set1_ps(1.0f);
  const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
  const __m128 sign = _mm_set1_ps(-0.0f);
  for (; x <= last - 3; x += 4) {
    const __m128 dd = _mm_loadu_ps(d2 + x);
    const __m128 far = _mm_cmpgt_ps(dd, vlimit);
    const int near = ~_mm_movemask_ps(far) & 0xf;
    if (near == 0) {
      _mm_storeu_ps(d2 + x, inf);
      continue;
    }
    if (*first == INT_MAX) *first = x + __builtin_ctz(static_cast<unsigned>(near));
    *lastNear = x + 31 - __builtin_clz(static_cast<unsigned>(near));
    const __m128 d = _mm_sqrt_ps(dd);
    const __m128 apart = _mm_cmpgt_ps(d, tiny);
    const __m128 ax = _mm_div_ps(_mm_andnot_ps(sign, _mm_loadu_ps(vx + x)), d);
    const __m128 ay = _mm_div_ps(_mm_andnot_ps(sign, _mm_loadu_ps(vy + x)), d);
    const __m128 a = _mm_or_ps(_mm_and_ps(apart, _mm_max_ps(ax, ay)), _mm_andnot_ps(apart, one));
    const __m128 b = _mm_and_ps(apart, _mm_min_ps(ax, ay));
    _mm_storeu_ps(d2 + x, _mm_or_ps(_mm_and_ps(far, inf), _mm_andnot_ps(far, d)));
    _mm_storeu_ps(vx + x, _mm_andnot_ps(far, a));
    _mm_storeu_ps(vy + x, _mm_andnot_ps(far, b));
  }
  return x;
}

}  // namespace distance_row
#endif

bool DistanceField::holds(const QPainterPath& path, int width, int height, double reach) const {
  return reach_ >= reach && width_ == width && height_ == height && source_ == path;
}

bool DistanceField::measure(const QPainterPath& path, int width, int height, double reach) {
  reach_ = -1.0;
  width_ = height_ = 0;
  if (!isAllowedImageSize(width, height) || !(reach > 0.0) || reach > kMaxCoordinate) return false;
  const QRectF r = path.controlPointRect();
  for (const double v : {r.left(), r.top(), r.right(), r.bottom()}) {
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  }
  stride_ = (width + 7) & ~3;
  const float limit = static_cast<float>(reach * reach);
  const size_t cells = static_cast<size_t>(stride_) * static_cast<size_t>(height);
  d2_.assign(cells, limit + 1.0f);
  // The vectors are read only where a distance was measured, which writes them, so what an
  // earlier measure left in them needs no clearing.
  if (vx_.size() < cells) {
    vx_.resize(cells);
    vy_.resize(cells);
  }
  rowFirst_.assign(static_cast<size_t>(height), INT_MAX);
  rowLast_.assign(static_cast<size_t>(height), -1);
#if defined(__SSE2__)
  static const bool wide = distance_row::wideRows();
#endif
  const auto segment = [&](double x0, double y0, double x1, double y1) {
    const double ex = x1 - x0, ey = y1 - y0;
    const double length2 = ex * ex + ey * ey;
    if (!(length2 > 0.0)) return;  // a point (or the start of the walk) is no outline
    const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - reach - 0.5)));
    const int right = std::min(width - 1, static_cast<int>(std::ceil(std::max(x0, x1) + reach - 0.5)));
    const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - reach - 0.5)));
    const int bottom = std::min(height - 1, static_cast<int>(std::ceil(std::max(y0, y1) + reach - 0.5)));
    if (left > right || top > bottom) return;
    const float ax = static_cast<float>(x0), ay = static_cast<float>(y0);
    const float fx = static_cast<float>(ex), fy = static_cast<float>(ey);
    const float inverse = static_cast<float>(1.0 / length2);
#if defined(__SSE2__)
    const distance_row::Segment seg{ax, fx, fy, inverse, ay};
    // The rows have room for the columns a step takes past the width.
    if (wide) {
      distance_row::nearerRowsEight(d2_.data(), vx_.data(), vy_.data(), stride_, left, right, top,
                                    bottom, seg);
    } else {
      distance_row::nearerRowsFour(d2_.data(), vx_.data(), vy_.data(), stride_, left, right, top,
                                   bottom, seg);
    }
#else
    for (int y = top; y <= bottom; ++y) {
      const size_t at = static_cast<size_t>(y) * stride_;
      float* d2 = d2_.data() + at;
      float* vxs = vx_.data() + at;
      float* vys = vy_.data() + at;
      const float py = static_cast<float>(y) + 0.5f - ay;
      for (int x = left; x <= right; ++x) {
        const float px = static_cast<float>(x) + 0.5f - ax;
        const float t = std::clamp((px * fx + py * fy) * inverse, 0.0f, 1.0f);
        const float vx = px - t * fx, vy = py - t * fy;
        const float dd = vx * vx + vy * vy;
        if (dd < d2[x]) {
          d2[x] = dd;
          vxs[x] = vx;
          vys[x] = vy;
        }
      }
    }
#endif
    for (int y = top; y <= bottom; ++y) {
      rowFirst_[y] = std::min(rowFirst_[y], left);
      rowLast_[y] = std::max(rowLast_[y], right);
    }
  };
  forEachChord(path, QPointF(), kFlatness, kMaxCurvePieces, segment);
  finish(limit);
  source_ = path;
  width_ = width;
  height_ = height;
  reach_ = reach;
  return true;
}

// Distances and directions, once for all the bands painted from the field.
void DistanceField::finish(float limit) {
#if defined(__SSE2__)
  static const bool wide = distance_row::wideRows();
#endif
  for (size_t y = 0; y < rowFirst_.size(); ++y) {
    if (rowLast_[y] < 0) continue;  // no segment came near the row
    int first = INT_MAX, last = -1;
    int x = rowFirst_[y];
    float* d2s = d2_.data() + y * static_cast<size_t>(stride_);
    float* vxs = vx_.data() + y * static_cast<size_t>(stride_);
    float* vys = vy_.data() + y * static_cast<size_t>(stride_);
#if defined(__SSE2__)
    // Eight or four pixels a step, then the last few one by one.
    if (wide) x = distance_row::finishEight(d2s, vxs, vys, x, rowLast_[y], limit, &first, &last);
    x = distance_row::finishFour(d2s, vxs, vys, x, rowLast_[y], limit, &first, &last);
#endif
    for (; x <= rowLast_[y]; ++x) {
      const float d2 = d2s[x];
      if (d2 > limit) {
        d2s[x] = std::numeric_limits<float>::infinity();
        continue;
      }
      first = std::min(first, x);
      last = x;
      const float d = std::sqrt(d2);
      float a = 1.0f, b = 0.0f;
      if (d > 1e-6f) {
        a = std::fabs(vxs[x]) / d;
        b = std::fabs(vys[x]) / d;
        if (a < b) std::swap(a, b);
      }
      d2s[x] = d;
      vxs[x] = a;
      vys[x] = b;
    }
    // The bands reach no pixel beyond the nearest ones.
    rowFirst_[y] = first;
    rowLast_[y] = last;
  }
}

void DistanceField::paintBand(const DirectTarget& target, double w, QPoint offset,
                              uint32_t colour) const {
  if (reach_ < 0.0 || !target.pixels || !(w > 0.0)) return;
  const float half = static_cast<float>(w);
  // Within kCorner of the band's border a pixel is partly inside; nearer the outline wholly.
  constexpr float kCorner = 0.7072f;
#if defined(__SSE2__)
  static const bool wide = distance_row::wideRows();
#endif
  coverage_.resize(static_cast<size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    const int ty = y + offset.y();
    if (ty < 0 || ty >= target.height || rowLast_[y] < 0) continue;
    const int first = std::max(rowFirst_[y], -offset.x());
    const int last = std::min(rowLast_[y], target.width - 1 - offset.x());
    if (first > last) continue;
    const size_t at = static_cast<size_t>(y) * stride_;
    const float* dist = d2_.data() + at;
    const float* as = vx_.data() + at;
    const float* bs = vy_.data() + at;
    int lead = -1, end = first;
    const auto one = [&](int x) {
      const float d = dist[x];
      uint8_t c;
      if (!target.antialias) {
        c = d <= half ? 255 : 0;
      } else if (d <= half - kCorner) {
        c = 255;
      } else if (d >= half + kCorner) {
        c = 0;
      } else {
        // The share up to the near border, less what lies past the far one when the band is
        // thin enough for both to cross the pixel.
        float share = areaInside(half - d, as[x], bs[x]);
        if (half + d < kCorner) share -= areaInside(-half - d, as[x], bs[x]);
        c = static_cast<uint8_t>(std::max(share, 0.0f) * 255.0f + 0.5f);
      }
      coverage_[static_cast<size_t>(x)] = c;
      if (c != 0) {
        if (lead < 0) lead = x;
        end = x + 1;
      }
    };
    int x = first;
#if defined(__SSE2__)
    const float inner = target.antialias ? half - kCorner : half;
    const float outer = target.antialias ? half + kCorner : half;
    // Eight or four pixels a step, then the last few one by one.
    if (wide) {
      x = distance_row::bandEight(dist, as, bs, x, last, half, inner, outer, kCorner,
                                  target.antialias, coverage_.data(), &lead, &end);
    }
    x = distance_row::bandFour(dist, as, bs, x, last, half, inner, outer, kCorner, target.antialias,
                               coverage_.data(), &lead, &end);
#endif
    for (; x <= last; ++x) one(x);
    if (lead >= 0) {
      paintCoverageRow(target, colour, ty, lead + offset.x(), end - lead, coverage_.data() + lead);
    }
  }
}

}  // namespace orvella
