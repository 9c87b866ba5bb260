#include "render/direct_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace orvella {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

int channelDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct Difference {
  int worst = 0;
  int over = 0;  // pixels that differ by more than 2
};

Difference compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int c = channelDistance(a.pixel(x, y), b.pixel(x, y));
      d.worst = std::max(d.worst, c);
      d.over += c > 2;
    }
  }
  return d;
}

QImage canvas(QRgb fill = 0) {
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

struct PathCase {
  const char* name;
  QPainterPath path;
  bool curved;
};

std::vector<PathCase> pathCases() {
  std::vector<PathCase> cases;
  QPainterPath rect;
  rect.addRect(QRectF(5.25, 4.5, 30.5, 20.75));
  cases.push_back({"fractional rectangle", rect, false});

  QPainterPath triangle;
  triangle.moveTo(3.3, 40.1);
  triangle.lineTo(60.7, 2.2);
  triangle.lineTo(50.2, 45.9);
  cases.push_back({"open triangle (closed by the fill)", triangle, false});

  // A star whose middle is wound twice: filled by winding, a hole by odd-even.
  QPainterPath star;
  const QPointF points[5] = {{32, 2}, {50, 44}, {6, 16}, {58, 16}, {14, 44}};
  star.moveTo(points[0]);
  for (int i = 1; i < 5; ++i) star.lineTo(points[i]);
  star.closeSubpath();
  star.setFillRule(Qt::WindingFill);
  cases.push_back({"star by winding", star, false});
  QPainterPath starOddEven = star;
  starOddEven.setFillRule(Qt::OddEvenFill);
  cases.push_back({"star by odd-even", starOddEven, false});

  QPainterPath outside;
  outside.addRect(QRectF(-20.5, -10.25, 50, 30));
  outside.addRect(QRectF(40.5, 30.5, 50, 40));
  cases.push_back({"rectangles over the edges", outside, false});

  QPainterPath ellipse;
  ellipse.addEllipse(QRectF(8.5, 6.25, 44, 34));
  cases.push_back({"ellipse", ellipse, true});

  QPainterPath ring;
  ring.addEllipse(QPointF(32, 24), 20, 20);
  ring.addEllipse(QPointF(32, 24), 10, 10);
  cases.push_back({"ring (odd-even hole)", ring, true});
  return cases;
}

void paintWithQt(QImage* image, const QPainterPath& path, QRgb colour, bool antialias,
                 QPainter::CompositionMode mode) {
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setCompositionMode(mode);
  p.fillPath(path, QColor::fromRgba(colour));
}

void paintDirect(QImage* image, const QPainterPath& path, QRgb colour, bool antialias,
                 QPainter::CompositionMode mode) {
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setCompositionMode(mode);
  const std::optional<DirectTarget> t = directTarget(&p);
  ASSERT_TRUE(t.has_value());
  ASSERT_TRUE(fillPathDirect(*t, path, QPointF(), qPremultiply(colour)));
}

// The fills agree with Qt's raster engine, one after another on the same thread (so nothing of
// one fill leaks into the next), over a background and over clear pixels, antialiased and
// aliased, painted and cleared. Straight edges agree to the rounding (aliased rectangles
// exactly); curves may differ a little more, since Qt cuts them into coarser chords.
TEST(DirectPaint, FillsAgreeWithTheRasterEngine) {
  // Premultiplied: half transparent, and clear.
  for (const QRgb kBackground : {0x80204060u, 0x00000000u})
  for (const bool antialias : {true, false}) {
    for (const auto mode : {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Clear}) {
      for (const QRgb colour : {0xffffffffu, 0x80402000u}) {
        for (const PathCase& c : pathCases()) {
          QImage want = canvas(kBackground), got = canvas(kBackground);
          paintWithQt(&want, c.path, colour, antialias, mode);
          paintDirect(&got, c.path, colour, antialias, mode);
          const Difference d = compare(got, want);
          const std::string what = std::string(c.name) + (antialias ? ", antialiased" : ", aliased") +
                                   (mode == QPainter::CompositionMode_Clear ? ", clear" : "") +
                                   (kBackground == 0 ? ", over clear pixels" : "");
          if (!antialias) {
            // A pixel whose centre lies on a slanted edge may fall either way.
            EXPECT_LE(d.over * 100, kW * kH) << what;
            if (!c.curved && c.path.elementCount() == 5) {
              EXPECT_EQ(d.worst, 0) << what;
            }
          } else if (c.curved) {
            EXPECT_LE(d.worst, 40) << what;
            EXPECT_LE(d.over * 20, kW * kH) << what;
          } else {
            EXPECT_LE(d.worst, 6) << what;
          }
        }
      }
    }
  }
}

// A cut clears exactly the pixels the same fill would touch and leaves the rest as they were.
TEST(DirectPaint, CutClearsEveryPixelTheFillTouches) {
  const QRgb kBackground = 0x80204060;
  for (const bool antialias : {true, false}) {
    for (const PathCase& c : pathCases()) {
      QImage painted = canvas(0), cut = canvas(kBackground);
      paintDirect(&painted, c.path, 0xffffffffu, antialias, QPainter::CompositionMode_SourceOver);
      {
        QPainter p(&cut);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        std::optional<DirectTarget> t = directTarget(&p);
        ASSERT_TRUE(t.has_value());
        t->replace = true;
        ASSERT_TRUE(fillPathDirect(*t, c.path, QPointF(), 0));
      }
      int wrong = 0;
      for (int y = 0; y < kH; ++y) {
        const auto* touched = reinterpret_cast<const uint32_t*>(painted.constScanLine(y));
        const auto* left = reinterpret_cast<const uint32_t*>(cut.constScanLine(y));
        for (int x = 0; x < kW; ++x) wrong += left[x] != (touched[x] != 0 ? 0 : kBackground);
      }
      EXPECT_EQ(wrong, 0) << c.name << (antialias ? ", antialiased" : ", aliased");
    }
  }
}

TEST(DirectPaint, OffsetMovesThePathAndBadCoordinatesAreRefused) {
  QPainterPath path;
  path.addRect(QRectF(2, 3, 10, 8));
  QImage moved = canvas(), want = canvas();
  paintWithQt(&want, path.translated(7, 5), 0xff00ff00, true, QPainter::CompositionMode_SourceOver);
  {
    QPainter p(&moved);
    p.setRenderHint(QPainter::Antialiasing);
    ASSERT_TRUE(fillPathDirect(*directTarget(&p), path, QPointF(7, 5), 0xff00ff00));
    QPainterPath broken;
    broken.moveTo(0, 0);
    broken.lineTo(1e12, 5);
    broken.lineTo(3, 9);
    EXPECT_FALSE(fillPathDirect(*directTarget(&p), broken, QPointF(), 0xff00ff00));
  }
  EXPECT_EQ(compare(moved, want).worst, 0);
}

// Painters that do not paint plainly go through Qt, and fillPathWith then gives Qt's pixels.
TEST(DirectPaint, OtherPaintersAndBrushesFallBackToQt) {
  QPainterPath path;
  path.addEllipse(QRectF(4, 4, 50, 36));
  QLinearGradient gradient(0, 0, kW, 0);
  gradient.setColorAt(0, Qt::red);
  gradient.setColorAt(1, Qt::blue);
  struct Case {
    const char* name;
    void (*setUp)(QPainter*);
    QBrush brush;
    bool plainPainter;
  };
  const Case cases[] = {
      {"gradient brush", [](QPainter*) {}, QBrush(gradient), true},
      {"transformed", [](QPainter* p) { p->translate(3.5, 2); }, QBrush(Qt::green), false},
      {"clipped", [](QPainter* p) { p->setClipRect(10, 10, 20, 20); }, QBrush(Qt::green), false},
      {"half opacity", [](QPainter* p) { p->setOpacity(0.5); }, QBrush(Qt::green), false},
  };
  for (const Case& c : cases) {
    QImage want = canvas(), got = canvas();
    {
      QPainter p(&want);
      p.setRenderHint(QPainter::Antialiasing);
      c.setUp(&p);
      EXPECT_EQ(directTarget(&p).has_value(), c.plainPainter) << c.name;
      p.fillPath(path, c.brush);
    }
    {
      QPainter p(&got);
      p.setRenderHint(QPainter::Antialiasing);
      c.setUp(&p);
      fillPathWith(&p, path, c.brush);
    }
    EXPECT_EQ(compare(got, want).worst, 0) << c.name;
  }
  QImage straight(8, 8, QImage::Format_ARGB32);
  QPainter p(&straight);
  EXPECT_FALSE(directTarget(&p).has_value());
}

// Source-over of premultiplied pixels gives the raster engine's bytes exactly, clipped at every
// edge, for transparent, opaque and partly transparent pixels, alone and in runs that fill whole
// steps of the wide forms (odd widths reach the tail that is not done in steps).
TEST(DirectPaint, BlendOverMatchesDrawImage) {
  std::mt19937 random(7);
  const int w = 23, h = 17;
  std::vector<uint32_t> src(static_cast<size_t>(w) * h);
  uint32_t kind = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    if (i % 9 == 0) kind = random() % 5;  // 4: each pixel its own kind
    const uint32_t own = kind == 4 ? random() % 4 : kind;
    const uint32_t alpha = own == 0 ? 0 : own == 1 ? 255 : random() % 256;
    src[i] = qPremultiply(qRgba(random() % 256, random() % 256, random() % 256, static_cast<int>(alpha)));
  }
  const QImage source(reinterpret_cast<const uchar*>(src.data()), w, h, w * 4,
                      QImage::Format_ARGB32_Premultiplied);
  for (const QPoint at : {QPoint(5, 3), QPoint(-7, -4), QPoint(kW - 10, kH - 6), QPoint(kW, 0)}) {
    QImage want = canvas(0x80204060), got = canvas(0x80204060);
    {
      QPainter p(&want);
      p.drawImage(at, source);
    }
    {
      QPainter p(&got);
      blendOverDirect(*directTarget(&p), src.data(), at.x(), at.y(), w, h);
    }
    EXPECT_EQ(compare(got, want).worst, 0) << at.x() << "," << at.y();
  }
}

}  // namespace
}  // namespace orvella
