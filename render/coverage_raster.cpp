#include "render/coverage_raster.h"

#include "render/path_chords.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orvella {
namespace {

// Coordinates beyond this are refused: the arithmetic below stays exact enough well inside it.
constexpr double kMaxCoordinate = 1.0e7;
// A curve is cut into chords that stray at most this far (in pixels) from it.
constexpr double kFlatness = 0.1;
constexpr int kMaxCurvePieces = 1024;

bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

uint8_t coverageByte(float sum, bool evenOdd) {
  float a = std::fabs(sum);
  if (evenOdd) {
    a = std::fmod(a, 2.0f);
    if (a > 1.0f) a = 2.0f - a;
  }
  if (a >= 1.0f) return 255;
  return static_cast<uint8_t>(a * 255.0f + 0.5f);
}

// Turns the edge to run downwards: its winding, 1 when it did, -1 when it was turned, and 0 for
// a level edge or one with coordinates that are not finite, which adds nothing.
int orderDownwards(double& x0, double& y0, double& x1, double& y1) {
  if (y0 == y1 || !std::isfinite(x0 + y0 + x1 + y1)) return 0;
  if (y0 < y1) return 1;
  std::swap(x0, x1);
  std::swap(y0, y1);
  return -1;
}

}  // namespace

bool CoverageRaster::setArea(const QPainterPath& path, QPointF offset, const QRect& clip) {
  area_ = QRect();
  const QRectF reach = path.controlPointRect().translated(offset);
  if (!usable(reach.left()) || !usable(reach.top()) || !usable(reach.right()) ||
      !usable(reach.bottom())) {
    return false;
  }
  const QRect rounded(QPoint(static_cast<int>(std::floor(reach.left())),
                             static_cast<int>(std::floor(reach.top()))),
                      QPoint(static_cast<int>(std::ceil(reach.right())),
                             static_cast<int>(std::ceil(reach.bottom()))));
  if (!path.isEmpty()) area_ = rounded.intersected(clip);
  return true;
}

template <class LineFn>
void CoverageRaster::walk(const QPainterPath& path, QPointF offset, LineFn&& line) {
  forEachChord(path, offset - QPointF(area_.topLeft()), kFlatness, kMaxCurvePieces, line);
}

bool CoverageRaster::fill(const QPainterPath& path, QPointF offset, const QRect& clip,
                          const RowFn& row) {
  if (!setArea(path, offset, clip)) return false;
  if (area_.isEmpty()) return true;
  columns_ = area_.width() + 2;
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(area_.height());
  if (cells_.size() < cells) cells_.resize(cells, 0.0f);
  rowFirst_.assign(static_cast<size_t>(area_.height()), INT_MAX);
  rowLast_.assign(static_cast<size_t>(area_.height()), -1);
  walk(path, offset, [this](double x0, double y0, double x1, double y1) { addLine(x0, y0, x1, y1); });
  sweep(path.fillRule() == Qt::OddEvenFill, row);
  return true;
}

bool CoverageRaster::fillAliased(const QPainterPath& path, QPointF offset, const QRect& clip,
                                 const RowFn& row) {
  if (!setArea(path, offset, clip)) return false;
  if (area_.isEmpty()) return true;
  if (crossings_.size() < static_cast<size_t>(area_.height())) {
    crossings_.resize(static_cast<size_t>(area_.height()));
  }
  for (std::vector<Crossing>& list : crossings_) list.clear();
  walk(path, offset,
       [this](double x0, double y0, double x1, double y1) { addCrossings(x0, y0, x1, y1); });
  const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
  const int w = area_.width();
  coverage_.resize(static_cast<size_t>(w));
  for (int y = 0; y < area_.height(); ++y) {
    std::vector<Crossing>& list = crossings_[static_cast<size_t>(y)];
    if (list.empty()) continue;
    std::sort(list.begin(), list.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    // Pixel x is inside when its centre x + 0.5 is, a centre on a crossing counting as right of
    // it (as the raster engine takes it): from floor(a + 0.5) where the winding turns inside to
    // floor(b + 0.5) where it turns outside.
    int winding = 0, from = 0, lead = w, end = 0;
    std::fill(coverage_.begin(), coverage_.end(), 0);
    for (const Crossing& c : list) {
      const bool wasInside = evenOdd ? (winding & 1) != 0 : winding != 0;
      winding += c.winding;
      const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
      const int at = std::clamp(static_cast<int>(std::floor(c.x + 0.5f)), 0, w);
      if (!wasInside && inside) {
        from = at;
      } else if (wasInside && !inside && at > from) {
        std::fill(coverage_.begin() + from, coverage_.begin() + at, 255);
        lead = std::min(lead, from);
        end = std::max(end, at);
      }
    }
    if (end > lead) row(area_.top() + y, area_.left() + lead, end - lead, coverage_.data() + lead);
  }
  return true;
}

// Where the edge crosses the centre line of each row, with its direction; left of the area a
// crossing counts at its left border, right of it at its right border.
void CoverageRaster::addCrossings(double x0, double y0, double x1, double y1) {
  const int winding = orderDownwards(x0, y0, x1, y1);
  if (winding == 0) return;
  // Rows whose centre r + 0.5 lies in (y0, y1].
  const int first = std::max(0, static_cast<int>(std::floor(y0 + 0.5)));
  const int last = std::min(area_.height() - 1, static_cast<int>(std::floor(y1 + 0.5)) - 1);
  const double dxdy = (x1 - x0) / (y1 - y0);
  const double w = area_.width();
  for (int r = first; r <= last; ++r) {
    const double x = std::clamp(x0 + (r + 0.5 - y0) * dxdy, -1.0, w + 1.0);
    crossings_[static_cast<size_t>(r)].push_back({static_cast<float>(x), winding});
  }
}

void CoverageRaster::addLine(double x0, double y0, double x1, double y1) {
  const int winding = orderDownwards(x0, y0, x1, y1);
  if (winding == 0) return;
  const double dir = winding;
  const double h = area_.height(), w = area_.width();
  if (y1 <= 0.0 || y0 >= h) return;
  const double dxdy = (x1 - x0) / (y1 - y0);
  if (y0 < 0.0) {
    x0 -= y0 * dxdy;
    y0 = 0.0;
  }
  if (y1 > h) {
    x1 -= (y1 - h) * dxdy;
    y1 = h;
  }
  // Cut where the line crosses the left and right borders: a piece left of the area adds its
  // height to the whole row, as a vertical line on the border would; a piece right of it adds
  // nothing visible. So each piece is clamped into the area.
  double cuts[4] = {y0, y1, y1, y1};
  int n = 1;
  for (const double border : {0.0, w}) {
    if ((x0 < border) != (x1 < border) && dxdy != 0.0) {
      const double y = y0 + (border - x0) / dxdy;
      if (y > y0 && y < y1) cuts[n++] = y;
    }
  }
  if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
  cuts[n++] = y1;
  for (int k = 0; k + 1 < n; ++k) {
    const double ya = cuts[k], yb = cuts[k + 1];
    if (yb <= ya) continue;
    const double xa = std::clamp(x0 + (ya - y0) * dxdy, 0.0, w);
    const double xb = std::clamp(x0 + (yb - y0) * dxdy, 0.0, w);
    const double slope = (xb - xa) / (yb - ya);
    const int first = static_cast<int>(std::floor(ya));
    const int last = std::min(static_cast<int>(std::ceil(yb)) - 1, area_.height() - 1);
    for (int r = std::max(first, 0); r <= last; ++r) {
      const double sy = std::max(ya, static_cast<double>(r));
      const double ey = std::min(yb, static_cast<double>(r + 1));
      if (ey <= sy) continue;
      addRowPiece(r, std::clamp(xa + (sy - ya) * slope, 0.0, w),
                  std::clamp(xa + (ey - ya) * slope, 0.0, w), (ey - sy) * dir);
    }
  }
}

// The piece of an edge within one row, from xa to xb, of signed height d. After the running sum,
// pixel i holds d times the share of it right of the edge; the cells take the differences.
void CoverageRaster::addRowPiece(int row, double xa, double xb, double d) {
  const double lo = std::min(xa, xb), hi = std::max(xa, xb);
  float* c = cells_.data() + static_cast<size_t>(row) * columns_;
  const int left = static_cast<int>(lo);
  int right;
  if (hi - lo < 1e-9) {
    const double f = lo - left;
    c[left] += static_cast<float>(d * (1.0 - f));
    c[left + 1] += static_cast<float>(d * f);
    right = left + 1;
  } else {
    // With the edge's x spread evenly over [lo, hi], R(x) is the mean of max(0, x - X) and the
    // share of pixel i right of the edge is R(i + 1) - R(i).
    const double spread = hi - lo, mean = 0.5 * (lo + hi);
    auto meanRight = [&](double x) {
      if (x <= lo) return 0.0;
      if (x >= hi) return x - mean;
      return (x - lo) * (x - lo) / (2.0 * spread);
    };
    right = static_cast<int>(std::ceil(hi));
    double before = meanRight(left), share = 0.0;
    for (int i = left; i <= right; ++i) {
      const double after = meanRight(i + 1);
      const double next = after - before;
      c[i] += static_cast<float>(d * (next - share));
      share = next;
      before = after;
    }
  }
  rowFirst_[row] = std::min(rowFirst_[row], left);
  rowLast_[row] = std::max(rowLast_[row], right);
}

void CoverageRaster::sweep(bool evenOdd, const RowFn& row) {
  const int w = area_.width();
  coverage_.resize(static_cast<size_t>(w));
  for (int y = 0; y < area_.height(); ++y) {
    if (rowLast_[y] < 0) continue;
    float* c = cells_.data() + static_cast<size_t>(y) * columns_;
    const int first = rowFirst_[y];
    // Past the last cell an edge touched the sum no longer changes.
    const int touched = std::min(rowLast_[y] + 1, w);
    float sum = 0.0f;
    int lead = -1, end = first;
    uint8_t value = 0;
    for (int x = first; x < touched; ++x) {
      // Between edges the sum stays as it is: most cells inside and outside a shape are 0.
      if (const float d = c[x]; d != 0.0f) {
        sum += d;
        c[x] = 0.0f;
        value = coverageByte(sum, evenOdd);
      }
      coverage_[x] = value;
      if (value != 0) {
        if (lead < 0) lead = x;
        end = x + 1;
      }
    }
    for (int x = touched; x < columns_; ++x) c[x] = 0.0f;
    if (value != 0 && touched < w) {
      std::fill(coverage_.begin() + touched, coverage_.begin() + w, value);
      end = w;
    }
    if (lead >= 0) row(area_.top() + y, area_.left() + lead, end - lead, coverage_.data() + lead);
  }
}

}  // namespace orvella
