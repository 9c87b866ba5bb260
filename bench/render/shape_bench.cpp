// The path gradient of a shape filling a whole 1920x1080 frame: a rounded rectangle with a
// four-stop gradient from its outline to its centre, built and filled as a shape layer does. The
// anchor is the painter's own radial gradient filling the same path, the nearest job it has.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include "platform/brush.h"
#include "render/shape_path.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

QPainterPath frameShape() {
  QPainterPath path;
  BuildShapePath(0, 0, kWidth, kHeight, &path, 1, QPointF(200, 10));
  return path;
}

QGradientStops fourStops() {
  const float positions[] = {0, 0.3f, 0.7f, 1};
  const uint32_t colors[] = {0xffff0000, 0x8000ff00, 0xff0000ff, 0xffffffff};
  return orvella::gradientStops(positions, colors, 4);
}

void pathGradientOurs(benchmark::State& state) {
  const QPainterPath path = frameShape();
  const QGradientStops stops = fourStops();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(0);
    QPainter p(&image);
    orvella::PathGradient(path, QPointF(kWidth / 2.0, kHeight / 2.0), stops).fill(&p);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void pathGradientQtRadial(benchmark::State& state) {
  const QPainterPath path = frameShape();
  QRadialGradient radial(QPointF(kWidth / 2.0, kHeight / 2.0), kWidth / 2.0);
  radial.setStops(fourStops());
  radial.setInterpolationMode(QGradient::ComponentInterpolation);
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, radial);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(pathGradientOurs)->Name("path_gradient_1080/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pathGradientQtRadial)->Name("path_gradient_1080/qt_radial")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
