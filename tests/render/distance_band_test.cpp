#include "render/distance_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "render/direct_paint.h"

namespace orvella {
namespace {

constexpr int kBandW = 96;
constexpr int kBandH = 80;

struct BandDifference {
  int worst = 0;
  int over = 0;   // pixels that differ by more than 8
  int inked = 0;  // pixels either image paints
};

BandDifference compareBands(const QImage& a, const QImage& b) {
  BandDifference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int pa = qAlpha(a.pixel(x, y)), pb = qAlpha(b.pixel(x, y));
      const int c = std::abs(pa - pb);
      d.worst = std::max(d.worst, c);
      d.over += c > 8;
      d.inked += pa != 0 || pb != 0;
    }
  }
  return d;
}

QImage bandCanvas() {
  QImage image(kBandW, kBandH, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  return image;
}

// What Qt paints for the band: the path stroked 2w wide with round joins and caps.
QImage qtBand(const QPainterPath& path, double w, bool antialias) {
  QImage image = bandCanvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.strokePath(path, QPen(Qt::white, 2.0 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  return image;
}

QImage ourBand(const QPainterPath& path, double w, bool antialias, QPoint offset = {}) {
  QImage image = bandCanvas();
  DistanceField field;
  EXPECT_TRUE(field.measure(path, kBandW, kBandH, w + 1.0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  const std::optional<DirectTarget> t = directTarget(&p);
  EXPECT_TRUE(t.has_value());
  if (t) field.paintBand(*t, w, offset, 0xffffffffu);
  return image;
}

QPainterPath glyphLike() {
  // An outer contour with a hole, a curve and sharp corners, like a letter's outline.
  QPainterPath path;
  path.moveTo(20, 70);
  path.lineTo(40, 10);
  path.cubicTo(45, 2, 55, 2, 60, 10);
  path.lineTo(80, 70);
  path.lineTo(66, 70);
  path.lineTo(50, 22);
  path.lineTo(34, 70);
  path.closeSubpath();
  path.addEllipse(QPointF(50, 55), 6, 8);
  return path;
}

QPainterPath letterPolygon() {
  QPainterPath path;
  path.moveTo(20.3, 70.2);
  path.lineTo(40.1, 10.4);
  path.lineTo(60.2, 10.3);
  path.lineTo(80.4, 70.1);
  path.lineTo(66.2, 70.3);
  path.lineTo(50.3, 22.1);
  path.lineTo(34.1, 70.4);
  path.closeSubpath();
  return path;
}

// The true share of each pixel within w of the outline, from 8 x 8 samples a pixel measured
// against the outline cut into very fine chords.
QImage sampledBand(const QPainterPath& path, double w) {
  std::vector<QLineF> lines;
  for (const QPolygonF& polygon : path.toSubpathPolygons(QTransform::fromScale(64, 64))) {
    for (int i = 0; i + 1 < polygon.size(); ++i) lines.emplace_back(polygon[i] / 64, polygon[i + 1] / 64);
  }
  const auto distance = [&lines](QPointF p) {
    double best = 1e9;
    for (const QLineF& l : lines) {
      const QPointF e = l.p2() - l.p1();
      const double length2 = QPointF::dotProduct(e, e);
      const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - l.p1(), e) / length2, 0.0, 1.0) : 0.0;
      const QPointF v = p - (l.p1() + t * e);
      best = std::min(best, std::hypot(v.x(), v.y()));
    }
    return best;
  };
  QImage image = bandCanvas();
  for (int y = 0; y < kBandH; ++y) {
    for (int x = 0; x < kBandW; ++x) {
      // Far from the band's borders a pixel is wholly in or out.
      const double centre = distance(QPointF(x + 0.5, y + 0.5));
      int inside = 0;
      if (centre <= w - 0.75) {
        inside = 64;
      } else if (centre < w + 0.75) {
        for (int k = 0; k < 64; ++k) {
          inside += distance(QPointF(x + (k % 8 + 0.5) / 8, y + (k / 8 + 0.5) / 8)) <= w;
        }
      }
      const int a = (inside * 255 + 32) / 64;
      image.setPixel(x, y, qRgba(a, a, a, a));
    }
  }
  return image;
}

// Antialiased bands agree with the sampled share of each pixel within w of the outline, curves
// and holes included; on straight outlines, antialiased and aliased, they agree with Qt's stroke
// too (on curves Qt's own offset curves stray up to a quarter pixel).
TEST(DistanceBand, BandsAgreeWithTheTrueBandAndWithQtOnStraightOutlines) {
  for (const double w : {0.5, 1.0, 3.0, 7.5}) {
    const std::string what = " w=" + std::to_string(w);
    if (w == 0.5 || w == 3.0) {
      // Where the band's border turns sharply (inside a corner of the letter) a pixel may be
      // off by more, so only the share of such pixels is bounded. In a band one pixel wide both
      // borders turn within the pixels at every corner, and the chords' twentieth of a pixel
      // is some 13 levels on either side.
      const BandDifference truth = compareBands(ourBand(glyphLike(), w, true), sampledBand(glyphLike(), w));
      EXPECT_LE(truth.worst, 96) << "letter with a hole" << what;
      EXPECT_LE(truth.over * (w < 1.0 ? 5 : 20), truth.inked) << "letter with a hole" << what;
    }
    QPainterPath rect;
    rect.addRect(QRectF(20.3, 15.6, 50.5, 40.7));
    for (const auto& [name, path] : {std::pair{"rectangle", rect}, std::pair{"letter", letterPolygon()}}) {
      for (const bool antialias : {true, false}) {
        // Qt draws a pen one pixel wide as a cosmetic line, by other rules.
        if (w < 1.0) continue;
        const BandDifference d = compareBands(ourBand(path, w, antialias), qtBand(path, w, antialias));
        ASSERT_GT(d.inked, 0) << name << what;
        EXPECT_LE(d.over * 20, d.inked) << name << what << (antialias ? " antialiased" : " aliased");
      }
    }
  }
}

// Moved by an offset the band is the same pixels, moved, and cut where the target ends.
TEST(DistanceBand, OffsetMovesTheBandAndTheTargetClipsIt) {
  const QPainterPath path = glyphLike();
  const QImage home = ourBand(path, 3.0, true);
  for (const QPoint offset : {QPoint(7, -4), QPoint(-30, 12), QPoint(60, 50)}) {
    const QImage moved = ourBand(path, 3.0, true, offset);
    int differ = 0;
    for (int y = 0; y < kBandH; ++y) {
      for (int x = 0; x < kBandW; ++x) {
        const int sx = x - offset.x(), sy = y - offset.y();
        const QRgb want = sx >= 0 && sy >= 0 && sx < kBandW && sy < kBandH ? home.pixel(sx, sy) : 0u;
        differ += moved.pixel(x, y) != want;
      }
    }
    EXPECT_EQ(differ, 0) << offset.x() << "," << offset.y();
  }
}

TEST(DistanceBand, UnusablePathsAndSizesAreRefused) {
  DistanceField field;
  QPainterPath broken;
  broken.moveTo(0, 0);
  broken.lineTo(1e12, 5);
  broken.lineTo(3, 9);
  EXPECT_FALSE(field.measure(broken, kBandW, kBandH, 4.0));
  QPainterPath far;
  far.addRect(QRectF(1e9, 0, 10, 10));
  EXPECT_FALSE(field.measure(far, kBandW, kBandH, 4.0));
  EXPECT_FALSE(field.measure(glyphLike(), 0, kBandH, 4.0));
  EXPECT_FALSE(field.holds(glyphLike(), kBandW, kBandH, 4.0));
  // A refused measure leaves nothing to paint.
  QImage image = bandCanvas();
  QPainter p(&image);
  field.paintBand(*directTarget(&p), 3.0, {}, 0xffffffffu);
  p.end();
  EXPECT_EQ(compareBands(image, bandCanvas()).inked, 0);
  ASSERT_TRUE(field.measure(glyphLike(), kBandW, kBandH, 4.0));
  EXPECT_TRUE(field.holds(glyphLike(), kBandW, kBandH, 3.0));
  EXPECT_FALSE(field.holds(glyphLike(), kBandW, kBandH, 6.0));
  EXPECT_FALSE(field.holds(glyphLike().translated(1, 0), kBandW, kBandH, 3.0));
}

// A fill replayed from the coverage of an equal path paints what a fresh fill paints; a path
// changed in one point is rasterised again.
TEST(DistanceBand, RepeatedFillsPaintWhatFreshOnesPaint) {
  QPainterPath ring;
  ring.addEllipse(QPointF(40, 40), 30, 30);
  ring.addEllipse(QPointF(40, 40), 12, 12);
  QPainterPath changed = ring;
  changed.setElementPositionAt(3, changed.elementAt(3).x + 6, changed.elementAt(3).y);
  const auto fill = [](const QPainterPath& path, QRgb background) {
    QImage image = bandCanvas();
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    EXPECT_TRUE(fillPathDirect(*directTarget(&p), path, QPointF(), 0xff3060a0u));
    return image;
  };
  const QImage first = fill(ring, 0);
  const QImage replayed = fill(ring, 0x80402010u);
  // Four other fills push the ring out of the recent ones, so the next is rasterised afresh.
  for (int k = 0; k < 4; ++k) {
    QPainterPath other;
    other.addEllipse(QPointF(20 + 10 * k, 30), 15, 10);
    fill(other, 0);
  }
  const QImage fresh = fill(ring, 0x80402010u);
  EXPECT_EQ(replayed, fresh);
  EXPECT_NE(fill(changed, 0), first);
}

}  // namespace
}  // namespace orvella
