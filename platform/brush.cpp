#include "platform/brush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <semaphore>

#include <QColor>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include "platform/gradient_span.h"
#include "platform/render_pool.h"

namespace orvella {
namespace {

QGradientStops transparentStops() {
  return {{0.0, QColor(Qt::transparent)}, {1.0, QColor(Qt::transparent)}};
}

// Exact on the axes, so the common angles put the end points on the rectangle's edges.
QPointF direction(double angle) {
  double a = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
  if (a < 0) a += 360.0;
  if (a == 0) return {1, 0};
  if (a == 90) return {0, 1};
  if (a == 180) return {-1, 0};
  if (a == 270) return {0, -1};
  const double radians = a * M_PI / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (channel((argb >> 16) & 0xff) << 16) | (channel((argb >> 8) & 0xff) << 8) |
         channel(argb & 0xff);
}

// Straight-component interpolation at position q of stops that gradientStops made.
uint32_t colorAt(const QGradientStops& stops, double q) {
  size_t i = 1;
  while (i + 1 < static_cast<size_t>(stops.size()) && stops[i].first < q) ++i;
  const QGradientStop& lo = stops[i - 1];
  const QGradientStop& hi = stops[i];
  const double span = hi.first - lo.first;
  const double f = span > 0 ? std::clamp((q - lo.first) / span, 0.0, 1.0) : 1.0;
  const QRgb a = lo.second.rgba();
  const QRgb b = hi.second.rgba();
  auto mix = [f](int x, int y) { return static_cast<uint32_t>(std::lround(x + (y - x) * f)); };
  return (mix(qAlpha(a), qAlpha(b)) << 24) | (mix(qRed(a), qRed(b)) << 16) |
         (mix(qGreen(a), qGreen(b)) << 8) | mix(qBlue(a), qBlue(b));
}

bool isEllipseAbout(const QPainterPath& path, QPointF centre) {
  const QRectF box = path.boundingRect();
  if (!(box.width() > 0 && box.height() > 0)) return false;
  const double tolerance = 1e-6 * std::max({1.0, box.width(), box.height()});
  if (std::abs(box.center().x() - centre.x()) > tolerance ||
      std::abs(box.center().y() - centre.y()) > tolerance) {
    return false;
  }
  QPainterPath ellipse;
  ellipse.addEllipse(box);
  if (ellipse.elementCount() != path.elementCount()) return false;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element a = path.elementAt(i);
    const QPainterPath::Element b = ellipse.elementAt(i);
    if (a.type != b.type || std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance) {
      return false;
    }
  }
  return true;
}

// The triangle from the centre to one outline edge, as the rows take it, between its top and
// bottom: its sides and the affine ray position t = |P - C| / |B - C| = kx x + ky y + k0.
struct Spoke {
  double field[SpokeLanes::kFields];
  double top;
  double bottom;
};

// The spokes of a path's outline about c, sorted by top.
std::vector<Spoke> spokes(const QPainterPath& path, QPointF c) {
  std::vector<Spoke> out;
  for (const QPolygonF& polygon : path.toFillPolygons()) {
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF a = polygon[i];
      const QPointF b = polygon[(i + 1) % n];
      const double ex = b.x() - a.x();
      const double ey = b.y() - a.y();
      const double d = ex * (c.y() - a.y()) - ey * (c.x() - a.x());
      if (std::abs(d) < 1e-9) continue;  // the edge points at the centre: it covers nothing
      Spoke s{{}, std::min({c.y(), a.y(), b.y()}), std::max({c.y(), a.y(), b.y()})};
      s.field[SpokeLanes::kKx] = ey / d;
      s.field[SpokeLanes::kKy] = -ex / d;
      s.field[SpokeLanes::kK0] = 1.0 + (ex * a.y() - ey * a.x()) / d;
      const QPointF corners[3] = {c, a, b};
      for (int k = 0; k < 3; ++k) {
        const QPointF p = corners[k];
        const QPointF q = corners[(k + 1) % 3];
        double* side = s.field + k * SpokeLanes::kSideFields;
        const bool level = p.y() == q.y();
        side[SpokeLanes::kX0] = p.x();
        side[SpokeLanes::kY0] = p.y();
        side[SpokeLanes::kDx] = level ? 0 : q.x() - p.x();
        side[SpokeLanes::kDy] = level ? 1 : q.y() - p.y();
        side[SpokeLanes::kLow] = level ? INFINITY : std::min(p.y(), q.y());
        side[SpokeLanes::kHigh] = level ? -INFINITY : std::max(p.y(), q.y());
      }
      out.push_back(s);
    }
  }
  // Sorted by top, for RowIndexes.
  std::sort(out.begin(), out.end(), [](const Spoke& a, const Spoke& b) { return a.top < b.top; });
  return out;
}

// The table indexes of the pixel centres of area (in the coordinates of the spokes), row by row
// from the top: -1 where no spoke reaches, on or past the outline.
class RowIndexes {
 public:
  RowIndexes(const std::vector<Spoke>& fan, const QRect& area)
      : fan_(fan),
        area_(area),
        stride_((static_cast<int>(fan.size()) + kSpokeGroup - 1) / kSpokeGroup * kSpokeGroup),
        lanes_(static_cast<size_t>(SpokeLanes::kFields) * stride_),
        bottoms_(fan.size()),
        index_(std::max(0, area.width()) + kSpanSlack) {}

  const int16_t* next() {
    const double y = area_.top() + row_++ + 0.5;
    // Only the spokes that reach a row are taken: they enter by their tops and leave below their
    // bottoms, the last lane moving into the one left.
    while (entering_ < fan_.size() && fan_[entering_].top <= y) {
      const Spoke& s = fan_[entering_++];
      for (int f = 0; f < SpokeLanes::kFields; ++f) lanes_[f * stride_ + reaching_] = s.field[f];
      bottoms_[reaching_++] = s.bottom;
    }
    for (int i = 0; i < reaching_;) {
      if (bottoms_[i] >= y) {
        ++i;
        continue;
      }
      --reaching_;
      for (int f = 0; f < SpokeLanes::kFields; ++f) lanes_[f * stride_ + i] = lanes_[f * stride_ + reaching_];
      bottoms_[i] = bottoms_[reaching_];
    }
    rows_.indexRow({lanes_.data(), stride_, reaching_}, y, area_.left(), area_.width(), index_.data());
    return index_.data();
  }

 private:
  const std::vector<Spoke>& fan_;
  QRect area_;
  const GradientRows& rows_ = gradientRows();
  int stride_;
  std::vector<double> lanes_;
  std::vector<double> bottoms_;
  std::vector<int16_t> index_;
  size_t entering_ = 0;
  int reaching_ = 0;
  int row_ = 0;
};

void colorRow(const int16_t* index, const std::vector<uint32_t>& table, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x) out[x] = gradientColor(table.data(), index[x]);
}

// Calls rows(band) for bands of area's rows on the shared pool's threads. Each band is a rectangle
// of area's width and writes only its own rows, so the pixels do not depend on the split.
// By default enough bands for a thread slowed by other work to leave its share to the others,
// none so thin that finding the spokes that reach it outweighs shading it.
template <class Rows>
void inBands(const QRect& area, const Rows& rows, int bandsPerThread = 4) {
  constexpr int kLeastRows = 16;
  RenderPool& pool = RenderPool::shared();
  const int wanted = pool.size() * bandsPerThread;
  const int height = area.height();
  const int bandRows = std::max(kLeastRows, (height + wanted - 1) / wanted);
  auto band = [&](int i) {
    const int top = area.top() + i * bandRows;
    rows(QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)));
  };
  pool.forEach((height + bandRows - 1) / bandRows, band);
}

// The colour at the centre of each pixel of area into out, of area's size; with a mask of area,
// only where the mask is not zero.
void shadeRows(const std::vector<Spoke>& fan, const std::vector<uint32_t>& table, const QRect& area,
               const QImage* mask, QImage* out) {
  // Taken once here: bits() on the bands' threads would count a detach on each.
  uchar* bits = out->bits();
  inBands(area, [&](const QRect& band) {
    RowIndexes rows(fan, band);
    for (int y = band.top() - area.top(); y <= band.bottom() - area.top(); ++y) {
      auto* pixels = reinterpret_cast<uint32_t*>(bits + y * out->bytesPerLine());
      colorRow(rows.next(), table, area.width(), pixels);
      if (mask != nullptr) {
        const uchar* coverage = mask->constScanLine(y);
        for (int x = 0; x < area.width(); ++x) pixels[x] = coverage[x] != 0 ? pixels[x] : 0;
      }
    }
  });
}

// Calls paint on a thread of Qt's global pool, or on this one when it is such a thread or none is
// free. The raster engine hands each batch of a large fill's spans to that pool and waits for
// them unless it already runs there: for a mask, whose spans cost next to nothing, those hand-offs
// cost more than the painting, and one hand-off for the whole fill replaces them.
void onPainterPool(const std::function<void()>& paint) {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool == nullptr || pool->contains(QThread::currentThread())) {
    paint();
    return;
  }
  std::binary_semaphore painted(0);
  if (!pool->tryStart([&] {
        paint();
        painted.release();
      })) {
    paint();
    return;
  }
  painted.acquire();
}

// The image under the painter when the fill can compose onto it itself, as the painter would:
// premultiplied pixels, source-over at full opacity, no clip.
QImage* composableTarget(QPainter* painter) {
  QPaintDevice* device = painter->device();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const bool plain = painter->paintEngine() != nullptr &&
                     painter->paintEngine()->type() == QPaintEngine::Raster &&
                     painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                     painter->opacity() == 1.0 && !painter->hasClipping();
  return plain && image->format() == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

// The path (device coordinates) filled over area of target with the shaded colours: the painter
// gives each pixel's coverage on a mask of the device's corner down to area, so no pixel needs
// a shaded texture.
bool composeRows(const QPainterPath& path, const std::vector<Spoke>& fan,
                 const std::vector<uint32_t>& table, const QRect& area, QImage* target) {
  // Kept for the thread's next fill of the same extent: a frame's mask is megabytes the system
  // would otherwise map and clear again at every fill. The bands' threads reach it through this
  // reference: by its own name each would find its own.
  thread_local QImage kept;
  QImage& mask = kept;
  // It is clear between fills: each row is cleared as soon as it is composed, while it is still in
  // the cache, rather than the whole mask before painting.
  if (mask.width() != area.right() + 1 || mask.height() != area.bottom() + 1) {
    mask = QImage(area.right() + 1, area.bottom() + 1, QImage::Format_Alpha8);
    mask.fill(0);
  }
  if (mask.isNull()) return false;
  uchar* maskBits = mask.bits();
  // Each band paints its rows of the mask through a painter of its own, clipped to them: the
  // coverage of a pixel does not depend on the clip. The painter rasterizes the whole path for
  // every band, so these bands are one a thread.
  inBands(
      area,
      [&](const QRect& band) {
        onPainterPool([&] {
          QImage rows(maskBits, mask.width(), mask.height(), mask.bytesPerLine(), QImage::Format_Alpha8);
          QPainter p(&rows);
          p.setClipRect(band);
          p.setRenderHint(QPainter::Antialiasing);
          p.fillPath(path, QColor(0, 0, 0, 255));
        });
      },
      1);
  // The painter's buffer, without the detach that bits() could make of a shared image.
  uchar* bits = const_cast<uchar*>(target->constBits());
  const auto compose = gradientRows().composeSourceOver;
  inBands(area, [&](const QRect& band) {
    RowIndexes rows(fan, band);
    for (int y = band.top(); y <= band.bottom(); ++y) {
      uchar* coverage = maskBits + y * mask.bytesPerLine() + area.left();
      compose(rows.next(), table.data(), coverage,
              reinterpret_cast<uint32_t*>(bits + y * target->bytesPerLine()) + area.left(), area.width());
      std::memset(coverage, 0, static_cast<size_t>(area.width()));
    }
  });
  return true;
}

}  // namespace

QGradientStops gradientStops(const float* positions, const uint32_t* colors, int count) {
  if (count < 1 || positions == nullptr || colors == nullptr) return transparentStops();
  const QColor first = QColor::fromRgba(colors[0]);
  if (count == 1) return {{0.0, first}, {1.0, first}};
  std::vector<double> at(count);
  double previous = 0;
  for (int i = 0; i < count; ++i) {
    const double p = std::isfinite(positions[i]) ? positions[i] : previous;
    at[i] = std::clamp(p, previous, 1.0);
    previous = at[i];
  }
  at.front() = 0;
  at.back() = 1;
  // Qt keeps one stop per position, so stops at one position are parted by a hair to keep the
  // step; the ends stay at 0 and 1.
  constexpr double kHair = 1e-6;
  QGradientStops stops;
  for (int i = 0; i < count; ++i) {
    stops.append({at[i] * (1 - (count - 1) * kHair) + i * kHair, QColor::fromRgba(colors[i])});
  }
  return stops;
}

QLinearGradient angledLinearGradient(const QRectF& rect, double angle, const QGradientStops& stops) {
  const QPointF u = direction(angle);
  const double half = (rect.width() * std::abs(u.x()) + rect.height() * std::abs(u.y())) / 2;
  const QPointF c = rect.center();
  QLinearGradient gradient(c - half * u, c + half * u);
  gradient.setSpread(QGradient::RepeatSpread);
  gradient.setInterpolationMode(QGradient::ComponentInterpolation);
  const bool empty = !(rect.width() > 0 && rect.height() > 0);
  gradient.setStops(empty || stops.size() < 2 ? transparentStops() : stops);
  return gradient;
}

PathGradient::PathGradient(const QPainterPath& path, QPointF centre, const QGradientStops& stops)
    : path_(path), centre_(centre), table_(kGradientTableSize) {
  const QGradientStops used = stops.size() < 2 ? transparentStops() : stops;
  for (int i = 0; i < kGradientTableSize; ++i) {
    table_[i] = premultiply(colorAt(used, 1.0 - static_cast<double>(i) / (kGradientTableSize - 1)));
  }
  for (qsizetype i = used.size() - 1; i >= 0; --i) {
    radialStops_.append({1.0 - used[i].first, used[i].second});
  }
  centredEllipse_ = isEllipseAbout(path, centre);
}

void PathGradient::fill(QPainter* painter) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (centredEllipse_) {
    // About its own centre the ray position of an ellipse is its radial distance, which the
    // painter's radial gradient gives exactly.
    const QRectF box = path_.boundingRect();
    QRadialGradient radial(QPointF(0, 0), 1.0);
    radial.setStops(radialStops_);
    radial.setInterpolationMode(QGradient::ComponentInterpolation);
    QBrush b(radial);
    b.setTransform(QTransform(box.width() / 2, 0, 0, box.height() / 2, centre_.x(), centre_.y()));
    painter->fillPath(path_, b);
  } else {
    // The painter gives the coverage: the shaded pixels become a brush for the path's own fill.
    const QTransform toDevice = painter->deviceTransform();
    const QPainterPath path = toDevice.map(path_);
    QRect area = path.boundingRect().toAlignedRect();
    if (const QPaintDevice* device = painter->device()) {
      area &= QRect(0, 0, device->width(), device->height());
    }
    const std::vector<Spoke> fan = spokes(path, toDevice.map(centre_));
    painter->resetTransform();
    QImage* target = composableTarget(painter);
    if (area.isEmpty() || (target != nullptr && composeRows(path, fan, table_, area, target))) {
      // Composed, or nothing to do.
    } else {
      QImage shaded(area.size(), QImage::Format_ARGB32_Premultiplied);
      if (!shaded.isNull()) {
        shadeRows(fan, table_, area, nullptr, &shaded);
        QBrush b(shaded);
        b.setTransform(QTransform::fromTranslate(area.left(), area.top()));
        painter->fillPath(path, b);
      }
    }
  }
  painter->restore();
}

QBrush PathGradient::brush(const QRect& area) const {
  if (area.isEmpty()) return QBrush(Qt::NoBrush);
  QImage mask(area.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return QBrush(Qt::NoBrush);
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-area.topLeft());
    p.fillPath(path_, QColor(0, 0, 0, 255));
  }
  QImage shaded(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (shaded.isNull()) return QBrush(Qt::NoBrush);
  shadeRows(spokes(path_, centre_), table_, area, &mask, &shaded);
  QBrush b(shaded);
  b.setTransform(QTransform::fromTranslate(area.left(), area.top()));
  return b;
}

QBrush wideDownwardDiagonalHatch(uint32_t foreground, uint32_t background) {
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  const uint32_t fore = premultiply(foreground);
  const uint32_t back = premultiply(background);
  for (int y = 0; y < 8; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(tile.scanLine(y));
    for (int x = 0; x < 8; ++x) row[x] = (x - y + 8) % 8 < 3 ? fore : back;
  }
  return QBrush(tile);
}

QBrush dottedDiamondHatch(uint32_t foreground, uint32_t background) {
  static constexpr uint8_t kRows[8] = {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00};
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  const uint32_t fore = premultiply(foreground);
  const uint32_t back = premultiply(background);
  for (int y = 0; y < 8; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(tile.scanLine(y));
    for (int x = 0; x < 8; ++x) row[x] = (kRows[y] >> (7 - x)) & 1 ? fore : back;
  }
  return QBrush(tile);
}

}  // namespace orvella
