#include "platform/brush.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygonF>

namespace orvella {
namespace {

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kBlue = 0xff0000ff;

QGradientStops redToBlue() {
  const float positions[] = {0, 1};
  const uint32_t colors[] = {kRed, kBlue};
  return gradientStops(positions, colors, 2);
}

QImage cleared(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  return image;
}

uint32_t at(const QImage& image, int x, int y) {
  return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// Premultiplied pixels equal within tolerance in every channel.
::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xff);
    const int b = static_cast<int>((want >> shift) & 0xff);
    if (std::abs(a - b) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "got %08x, want %08x", got, want);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// Red to blue, opaque, by fraction f of the way.
uint32_t redBlue(double f) {
  const uint32_t r = static_cast<uint32_t>(std::lround(255 * (1 - f)));
  const uint32_t b = static_cast<uint32_t>(std::lround(255 * f));
  return 0xff000000 | (r << 16) | b;
}

void fillRect(QImage* image, const QBrush& brush) {
  QPainter p(image);
  p.fillRect(image->rect(), brush);
}

TEST(GradientStops, MadeTheWayTheGradientsNeedThem) {
  struct Case {
    std::string name;
    std::vector<float> positions;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"already whole", {0, 0.25f, 1}, {0, 0.25, 1}},
      {"ends moved to 0 and 1", {0.2f, 0.5f, 0.8f}, {0, 0.5, 1}},
      {"out of order and range", {0, 0.6f, 0.3f, 1.5f, 0.9f}, {0, 0.6, 0.6, 1, 1}},
      {"not a number", {0, NAN, 0.4f, 1}, {0, 0, 0.4, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> colors(c.positions.size());
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = 0xff000000 | static_cast<uint32_t>(i);
    const QGradientStops stops =
        gradientStops(c.positions.data(), colors.data(), static_cast<int>(colors.size()));
    ASSERT_EQ(stops.size(), static_cast<qsizetype>(c.want.size())) << c.name;
    EXPECT_EQ(stops.front().first, 0.0) << c.name;
    EXPECT_EQ(stops.back().first, 1.0) << c.name;
    for (qsizetype i = 0; i < stops.size(); ++i) {
      EXPECT_NEAR(stops[i].first, c.want[i], 1e-4) << c.name << " stop " << i;
      EXPECT_EQ(stops[i].second.rgba(), colors[i]) << c.name << " stop " << i;
      if (i > 0) {
        EXPECT_GT(stops[i].first, stops[i - 1].first) << c.name << " stop " << i;
      }
    }
  }
}

TEST(GradientStops, FewStopsAndHardSteps) {
  const float one[] = {0.3f};
  const uint32_t green[] = {0xff00ff00};
  QImage image = cleared(20, 1);
  fillRect(&image, angledLinearGradient(QRectF(0, 0, 20, 1), 0, gradientStops(one, green, 1)));
  EXPECT_EQ(at(image, 0, 0), 0xff00ff00u);
  EXPECT_EQ(at(image, 19, 0), 0xff00ff00u);

  image = cleared(20, 1);
  fillRect(&image, angledLinearGradient(QRectF(0, 0, 20, 1), 0, gradientStops(nullptr, nullptr, 0)));
  EXPECT_EQ(at(image, 10, 0), 0u);

  // Red to green to the left of 0.5, blue to white to the right: both stops at 0.5 count.
  const float positions[] = {0, 0.5f, 0.5f, 1};
  const uint32_t colors[] = {kRed, 0xff00ff00, kBlue, 0xffffffff};
  image = cleared(100, 1);
  fillRect(&image, angledLinearGradient(QRectF(0, 0, 100, 1), 0, gradientStops(positions, colors, 4)));
  EXPECT_TRUE(near(at(image, 49, 0), 0xff03fc00));
  EXPECT_TRUE(near(at(image, 50, 0), 0xff0303ff));
}

TEST(LinearGradient, EndPointsFollowTheAngleAcrossTheRectangle) {
  const QRectF rect(0, 0, 100, 20);
  const double s = std::sqrt(0.5);
  const double span = (100 + 20) * s;  // w |cos| + h |sin|
  struct Case { double angle; QPointF start; QPointF end; };
  const Case cases[] = {
      {0, {0, 10}, {100, 10}},
      {360, {0, 10}, {100, 10}},
      {90, {50, 0}, {50, 20}},
      {180, {100, 10}, {0, 10}},
      {270, {50, 20}, {50, 0}},
      {-90, {50, 20}, {50, 0}},
      {45, {50 - span / 2 * s, 10 - span / 2 * s}, {50 + span / 2 * s, 10 + span / 2 * s}},
  };
  for (const Case& c : cases) {
    const QLinearGradient g = angledLinearGradient(rect, c.angle, redToBlue());
    EXPECT_NEAR(g.start().x(), c.start.x(), 1e-9) << c.angle;
    EXPECT_NEAR(g.start().y(), c.start.y(), 1e-9) << c.angle;
    EXPECT_NEAR(g.finalStop().x(), c.end.x(), 1e-9) << c.angle;
    EXPECT_NEAR(g.finalStop().y(), c.end.y(), 1e-9) << c.angle;
    EXPECT_EQ(g.spread(), QGradient::RepeatSpread) << c.angle;
  }
}

TEST(LinearGradient, CornersTakeTheEndStopsAt45Degrees) {
  QImage image = cleared(100, 20);
  fillRect(&image, angledLinearGradient(QRectF(0, 0, 100, 20), 45, redToBlue()));
  // Along 45 degrees the pixel centre (x, y) lies at (x + y) / 120 of the way: the outermost
  // corners are the end stops (less the pixel centre's offset), the other two corners lie on one
  // line across the direction.
  EXPECT_TRUE(near(at(image, 0, 0), redBlue(1 / 120.0)));
  EXPECT_TRUE(near(at(image, 99, 19), redBlue(119 / 120.0)));
  EXPECT_TRUE(near(at(image, 99, 0), redBlue(100 / 120.0)));
  EXPECT_TRUE(near(at(image, 80, 19), redBlue(100 / 120.0)));
}

TEST(LinearGradient, RunsLeftToRightAndRepeatsBeyondTheRectangle) {
  // The rectangle is 100 wide; the image goes on 50 pixels past its right edge.
  QImage image = cleared(150, 4);
  fillRect(&image, angledLinearGradient(QRectF(0, 0, 100, 4), 0, redToBlue()));
  EXPECT_TRUE(near(at(image, 0, 0), redBlue(0.005)));
  EXPECT_TRUE(near(at(image, 99, 3), redBlue(0.995)));
  for (int x = 1; x < 100; ++x) ASSERT_LE(qRed(at(image, x, 0)), qRed(at(image, x - 1, 0))) << x;
  // Past the end the stops start again from red instead of staying blue.
  EXPECT_TRUE(near(at(image, 110, 2), redBlue(0.105)));
  EXPECT_TRUE(near(at(image, 149, 2), redBlue(0.495)));
}

// The straight mix of two straight colours at fraction f, premultiplied.
uint32_t premultipliedMix(uint32_t from, uint32_t to, double f) {
  auto mix = [f](int a, int b) { return a + (b - a) * f; };
  const double a = mix(qAlpha(from), qAlpha(to));
  auto channel = [a](double c) { return static_cast<uint32_t>(std::lround(c * a / 255)); };
  return (static_cast<uint32_t>(std::lround(a)) << 24) | (channel(mix(qRed(from), qRed(to))) << 16) |
         (channel(mix(qGreen(from), qGreen(to))) << 8) | channel(mix(qBlue(from), qBlue(to)));
}

TEST(Gradients, TranslucentStopsMixStraightColours) {
  // Transparent red to opaque blue: half way is half-opaque purple, where mixing premultiplied
  // colours would give half-opaque blue with no red at all.
  const float positions[] = {0, 1};
  const uint32_t colors[] = {0x00ff0000, kBlue};
  const QGradientStops stops = gradientStops(positions, colors, 2);
  EXPECT_EQ(premultipliedMix(colors[0], colors[1], 0.5), 0x80400040u);

  QImage linear = cleared(101, 1);
  fillRect(&linear, angledLinearGradient(QRectF(0, 0, 101, 1), 0, stops));
  EXPECT_TRUE(near(at(linear, 50, 0), premultipliedMix(colors[0], colors[1], 0.5)));

  // Pixel (25, 20) lies 25 / 50.5 of the way out from the centre of both outlines.
  QPainterPath rect;
  rect.addRect(0, 0, 101, 41);
  QPainterPath ellipse;
  ellipse.addEllipse(0, 0, 101, 41);
  for (const QPainterPath& path : {rect, ellipse}) {
    QImage image = cleared(101, 41);
    QPainter p(&image);
    PathGradient(path, QPointF(50.5, 20.5), stops).fill(&p);
    p.end();
    EXPECT_TRUE(near(at(image, 25, 20), premultipliedMix(colors[0], colors[1], 1 - 25 / 50.5)));
  }
}

// A five-pointed star about (100, 100): tips at radius 90, inner corners at radius 36.
QPainterPath star() {
  QPolygonF polygon;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 90 : 36;
    const double a = (-90 + 36 * i) * M_PI / 180;
    polygon << QPointF(100 + r * std::cos(a), 100 + r * std::sin(a));
  }
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return path;
}

QImage filled(const PathGradient& gradient, int width, int height) {
  QImage image = cleared(width, height);
  QPainter p(&image);
  gradient.fill(&p);
  return image;
}

TEST(PathGradient, StarRunsFromItsOutlineToItsCentre) {
  const QImage image = filled(PathGradient(star(), QPointF(100.5, 100.5), redToBlue()), 200, 200);
  // The last stop at the centre, the first at the tips and at the inner corners alike.
  EXPECT_TRUE(near(at(image, 100, 100), kBlue));
  // Below the top tip, where the outline is 89.06 from the centre.
  EXPECT_TRUE(near(at(image, 100, 16), redBlue(1 - 84 / 89.06)));
  // Near the inner corner right of the top tip, which is only 36 from the centre.
  const double inner = -54 * M_PI / 180;
  const int ix = static_cast<int>(100 + 34 * std::cos(inner));
  const int iy = static_cast<int>(100 + 34 * std::sin(inner));
  EXPECT_GT(at(image, ix, iy) & 0xff0000, 0xc00000u) << ix << ", " << iy;
  // Half way from the centre to a tip.
  EXPECT_TRUE(near(at(image, 100, 55), redBlue(1 - 45 / 89.06)));
  EXPECT_EQ(at(image, 5, 5), 0u);
  EXPECT_EQ(at(image, 100, 195), 0u);
}

TEST(PathGradient, RectangleKeepsRectangularRings) {
  // 101 x 41 about the centre of pixel (50, 20): the ray position is the larger of the two
  // distances, each over its half side.
  QPainterPath rect;
  rect.addRect(0, 0, 101, 41);
  const QImage image = filled(PathGradient(rect, QPointF(50.5, 20.5), redToBlue()), 101, 41);
  struct Probe { int x; int y; double t; };
  const Probe probes[] = {
      {50, 20, 0}, {25, 20, 25 / 50.5}, {50, 10, 10 / 20.5}, {25, 10, 25 / 50.5},
      {75, 35, 15 / 20.5}, {0, 20, 50 / 50.5}, {100, 40, 50 / 50.5}, {10, 38, 18 / 20.5},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(at(image, p.x, p.y), redBlue(1 - p.t), 3)) << p.x << ", " << p.y;
  }
}

TEST(PathGradient, EdgePixelsTakeTheirCoverage) {
  // The right edge halves column 10; the bottom edge a quarter of row 10.
  QPainterPath rect;
  rect.addRect(0, 0, 10.5, 10.25);
  const QImage image = filled(PathGradient(rect, QPointF(5.25, 5.125), redToBlue()), 12, 12);
  EXPECT_TRUE(near(at(image, 10, 5), 0x80800000, 3));
  EXPECT_TRUE(near(at(image, 5, 10), 0x40400000, 3));
  EXPECT_EQ(at(image, 11, 5), 0u);
  EXPECT_EQ(at(image, 5, 11), 0u);
}

TEST(PathGradient, EllipseMatchesTheOutlineShader) {
  QPainterPath ellipse;
  ellipse.addEllipse(QRectF(10, 20, 160, 80));
  const QPointF centre(90, 60);
  // The ellipse goes through the radial gradient; the same outline as a polygon through the shader.
  QPainterPath polygon;
  polygon.addPolygon(ellipse.toFillPolygon());
  const QImage radial = filled(PathGradient(ellipse, centre, redToBlue()), 180, 120);
  const QImage shaded = filled(PathGradient(polygon, centre, redToBlue()), 180, 120);
  EXPECT_TRUE(near(at(radial, 89, 59), kBlue, 4));
  EXPECT_TRUE(near(at(radial, 11, 60), redBlue(1 - 78.5 / 80)));
  EXPECT_TRUE(near(at(radial, 130, 60), redBlue(1 - 40.5 / 80), 3));
  // The colours agree wherever both cover the pixel whole; the covered areas within 1 %.
  int64_t radialArea = 0;
  int64_t shadedArea = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 180; ++x) {
      const uint32_t a = at(radial, x, y);
      const uint32_t b = at(shaded, x, y);
      radialArea += qAlpha(a);
      shadedArea += qAlpha(b);
      if (qAlpha(a) == 255 && qAlpha(b) == 255) {
        ASSERT_TRUE(near(a, b, 3)) << x << ", " << y;
      }
    }
  }
  EXPECT_NEAR(static_cast<double>(shadedArea), static_cast<double>(radialArea), radialArea * 0.01);
}

TEST(PathGradient, BrushPaintsOnlyWhereThePathIs) {
  const PathGradient gradient(star(), QPointF(100.5, 100.5), redToBlue());
  const QImage direct = filled(gradient, 200, 200);
  const QBrush brush = gradient.brush(QRect(0, 0, 200, 200));

  // Filling the path with the brush gives the direct fill.
  QImage through = cleared(200, 200);
  {
    QPainter p(&through);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(star(), brush);
  }
  for (int y = 0; y < 200; y += 3) {
    for (int x = 0; x < 200; x += 3) {
      ASSERT_TRUE(near(at(through, x, y), at(direct, x, y), 3)) << x << ", " << y;
    }
  }
  // Painting everywhere with it leaves everything outside the path clear.
  QImage everywhere = cleared(200, 200);
  fillRect(&everywhere, brush);
  EXPECT_TRUE(near(at(everywhere, 100, 100), kBlue));
  EXPECT_EQ(at(everywhere, 5, 5), 0u);
  EXPECT_EQ(at(everywhere, 100, 195), 0u);
}

TEST(PathGradient, FillFollowsThePainterTransform) {
  QPainterPath rect;
  rect.addRect(0, 0, 40, 20);
  QImage moved = cleared(80, 50);
  {
    QPainter p(&moved);
    p.translate(30, 25);
    PathGradient(rect, QPointF(20, 10), redToBlue()).fill(&p);
  }
  const QImage plain = filled(PathGradient(rect, QPointF(20, 10), redToBlue()), 40, 20);
  EXPECT_EQ(at(moved, 29, 24), 0u);
  EXPECT_EQ(at(moved, 30, 25), at(plain, 0, 0));
  EXPECT_EQ(at(moved, 50, 35), at(plain, 20, 10));
  EXPECT_EQ(at(moved, 69, 44), at(plain, 39, 19));
}

// FNV-1a over the rows of an image.
uint64_t pixelHash(const QImage& image) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (qsizetype i = 0; i < image.bytesPerLine(); ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

// The shading as it was first written, pixel for pixel: odd sizes, a centre off the middle and
// close to an outline (spokes nearly along their edge), many stops and an area cut by the device.
TEST(PathGradient, KeepsItsPixelsOnOddShapes) {
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0.5, 1.25, 1001, 403), 97, 41);
  const auto closed = [](const QPolygonF& polygon) {
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
  };
  const QPainterPath triangle = closed({{3, 2}, {250.3, 17.9}, {41, 199.5}});
  const QPainterPath wide = closed({{3, 2}, {1700.3, 97.9}, {41, 299.5}});
  const float positions[] = {0, 0.1f, 0.35f, 0.35f, 0.8f, 1};
  const uint32_t colors[] = {0xffff0000, 0x8000ff00, 0xff0000ff, 0x20ffffff, 0xff123456, 0xfffedcba};
  const QGradientStops many = gradientStops(positions, colors, 6);
  struct Case {
    const char* name;
    QPainterPath path;
    QPointF centre;
    QGradientStops stops;
    QSize device;
    uint64_t filled;
    uint64_t brushed;
  };
  const Case cases[] = {
      {"rounded rectangle", rounded, {501, 202.75}, many, {1003, 405}, 3911760233756253873u,
       13896039709190768067u},
      {"rounded rectangle off centre, cut", rounded, {873.3, 51.1}, redToBlue(), {777, 301},
       11692964160179350141u, 6850980597758597297u},
      {"star", star(), {100.5, 100.5}, many, {201, 199}, 9539736259667256423u, 7682467349140950558u},
      {"triangle, centre near an edge", triangle, {40.7, 190.1}, many, {251, 201}, 534448111869081815u,
       6402241852525771013u},
      {"wide triangle", wide, {600.2, 120.7}, many, {1703, 301}, 644944160079816509u,
       10152593035366616663u},
  };
  for (const Case& c : cases) {
    const PathGradient gradient(c.path, c.centre, c.stops);
    const QImage image = filled(gradient, c.device.width(), c.device.height());
    const QImage shaded = gradient.brush(QRect(QPoint(0, 0), c.device)).textureImage();
    EXPECT_EQ(pixelHash(image), c.filled) << c.name;
    EXPECT_EQ(pixelHash(shaded), c.brushed) << c.name;
  }
}

// Premultiplied noise: every channel at most its alpha, some pixels clear and some opaque.
QImage noise(int width, int height, uint32_t seed) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  uint32_t state = seed;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int y = 0; y < height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const uint32_t r = next() >> 8;
      const uint32_t a = r % 5 == 0 ? 0 : r % 5 == 1 ? 255 : (next() >> 24);
      const auto channel = [&](int shift) { return (a == 0 ? 0 : (next() >> 24) % (a + 1)) << shift; };
      row[x] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
  }
  return image;
}

// The fill composes onto a plain premultiplied image by itself; the painter's own fill of the
// gradient's brush is the reference, over noise, at odd sizes, and in the painter states where the
// fill leaves the composing to the painter.
TEST(PathGradient, FillComposesAsThePainterDoes) {
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(3.3, 2.5, 291, 117.75), 40, 21);
  QPainterPath moved = star();
  moved.translate(13.25, -7.5);
  const float positions[] = {0, 0.3f, 0.7f, 1};
  const uint32_t colors[] = {0xffff0000, 0x8000ff00, 0xff0000ff, 0x00ffffff};
  const QGradientStops stops = gradientStops(positions, colors, 4);
  struct Shape {
    const char* name;
    QPainterPath path;
    QPointF centre;
    QSize device;
  };
  const Shape shapes[] = {
      {"rounded rectangle", rounded, {150.1, 60.7}, {301, 123}},
      {"star past the edges", moved, {110.2, 95.3}, {203, 179}},
  };
  struct State {
    const char* name;
    std::function<void(QPainter&)> set;
  };
  const State states[] = {
      {"plain", [](QPainter&) {}},
      {"translucent", [](QPainter& p) { p.setOpacity(0.6); }},
      {"destination over", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_DestinationOver); }},
      {"clipped", [](QPainter& p) { p.setClipRect(QRect(20, 10, 101, 77)); }},
  };
  for (const Shape& shape : shapes) {
    const PathGradient gradient(shape.path, shape.centre, stops);
    for (const State& state : states) {
      QImage got = noise(shape.device.width(), shape.device.height(), 5);
      QImage want = got.copy();
      {
        QPainter p(&got);
        state.set(p);
        gradient.fill(&p);
      }
      {
        QPainter p(&want);
        state.set(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape.path, gradient.brush(want.rect()));
      }
      for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
          ASSERT_EQ(at(got, x, y), at(want, x, y)) << shape.name << ", " << state.name << " at " << x << ", " << y;
        }
      }
    }
  }
}

// The fill keeps its coverage mask for the thread's next fill of the same extent: a fill right
// after another, both cut by the device's bottom right corner, shows nothing of the first.
TEST(PathGradient, FillShowsNothingOfTheFillBefore) {
  QPainterPath wide;
  wide.addPolygon(QPolygonF({{-20, 30}, {250, -10}, {230, 220}, {10, 200}}));
  wide.closeSubpath();
  QPainterPath moved = star();
  moved.translate(40, 20);
  const QGradientStops stops = redToBlue();
  QImage before = noise(203, 179, 3);
  {
    QPainter p(&before);
    PathGradient(wide, QPointF(110.5, 95.2), stops).fill(&p);
  }
  const PathGradient gradient(moved, QPointF(140.3, 120.6), stops);
  QImage got = noise(203, 179, 9);
  QImage want = got.copy();
  {
    QPainter p(&got);
    gradient.fill(&p);
  }
  {
    QPainter p(&want);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(moved, gradient.brush(want.rect()));
  }
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) ASSERT_EQ(at(got, x, y), at(want, x, y)) << x << ", " << y;
  }
}

TEST(Hatch, WideDownwardDiagonalRepeatsEveryEightPixels) {
  QImage image = cleared(90, 48);
  fillRect(&image, wideDownwardDiagonalHatch(0xff808080, 0xff0000ff));
  for (int y = 0; y < 48; ++y) {
    int band = 0;
    for (int x = 0; x < 90; ++x) {
      const uint32_t p = at(image, x, y);
      ASSERT_TRUE(p == 0xff808080u || p == 0xff0000ffu) << x << ", " << y;
      if (x < 8 && p == 0xff808080u) ++band;
      const QPoint next[] = {{x + 8, y}, {x, y + 8}, {x + 1, y + 1}};  // the band runs down to the right
      for (const QPoint q : next) {
        if (image.rect().contains(q)) {
          ASSERT_EQ(p, at(image, q.x(), q.y())) << x << ", " << y << " to " << q.x() << ", " << q.y();
        }
      }
    }
    EXPECT_EQ(band, 3) << y;
  }
}

TEST(Hatch, DottedDiamondMatchesItsTileAndRepeatsFromTheOrigin) {
  // The tile drawn by hand: '#' foreground, '.' background.
  const char* const tile[8] = {
      "#.......",
      "........",
      "..#...#.",
      "........",
      "....#...",
      "........",
      "..#...#.",
      "........",
  };
  constexpr uint32_t kFore = 0xff2c99ff;
  constexpr uint32_t kBack = 0xffffffff;
  QImage image = cleared(21, 19);
  {
    QPainter p(&image);
    p.translate(3, 2);
    p.fillRect(QRect(-3, -2, 21, 19), dottedDiamondHatch(kFore, kBack));
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int tx = ((x - 3) % 8 + 8) % 8;
      const int ty = ((y - 2) % 8 + 8) % 8;
      ASSERT_EQ(at(image, x, y), tile[ty][tx] == '#' ? kFore : kBack) << x << ", " << y;
    }
  }
  // Translucent colours come out premultiplied.
  QImage half = cleared(8, 8);
  fillRect(&half, dottedDiamondHatch(0x80ff0000, 0x00000000));
  EXPECT_EQ(at(half, 0, 0), 0x80800000u);
  EXPECT_EQ(at(half, 1, 0), 0u);
}

}  // namespace
}  // namespace orvella
