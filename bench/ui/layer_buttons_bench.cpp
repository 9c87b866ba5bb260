// The four layer buttons refreshed after a selection change when every layer is a 4K picture:
// cold (each picture decoded) and warm (the previews kept by file). The anchor is Qt's image
// reader decoding straight to the preview size, the best a decoder offers for the cold case.
// Names follow <case>/ours and <case>/<anchor>, as the ratio report pairs them.

#include <array>
#include <cstring>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include "pixel/pixel.h"
#include "render/layer_brush.h"
#include "ui/fill_texture_cache.h"
#include "ui/radio_fill_color.h"

namespace {

using namespace orvella;

// Four 3840 x 2160 PNG textures, made once.
struct Textures {
  Textures() {
    for (int i = 0; i < 4; ++i) {
      QImage image(3840, 2160, QImage::Format_ARGB32);
      QPainter p(&image);
      QLinearGradient g(0, 0, 3840, 2160);
      g.setColorAt(0, QColor::fromHsv(i * 80, 255, 255));
      g.setColorAt(1, QColor::fromHsv(i * 80 + 40, 200, 120));
      p.fillRect(image.rect(), g);
      for (int y = 0; y < 2160; y += 24) p.fillRect(0, y, 3840, 3, QColor(255, 255, 255, 90));
      p.end();
      paths[i] = dir.filePath(QStringLiteral("texture%1.png").arg(i));
      image.save(paths[i], "PNG");
      std::memset(&layers[i], 0, sizeof layers[i]);
      layers[i].fillType = kBrushTexture;
      setTexturePath(layers[i], paths[i]);
    }
  }
  QTemporaryDir dir;
  std::array<QString, 4> paths;
  std::array<stLayer, 4> layers;
};

Textures& textures() {
  static Textures t;
  return t;
}

struct Buttons {
  Buttons() {
    for (int i = 0; i < 4; ++i) {
      buttons[i].SetLayer(260 + i);
      buttons[i].setTextureCache(&cache);
    }
  }
  // As the main frame updates them.
  void update() {
    CRadioFillColor::PrepareTextures(textures().layers.data(), 4, &cache);
    for (int i = 0; i < 4; ++i) buttons[i].SetFill(&textures().layers[i]);
  }
  FillTextureCache cache;
  std::array<CRadioFillColor, 4> buttons;
};

void UpdateLayerButtons_cold_ours(benchmark::State& state) {
  textures();
  Buttons b;
  for (auto _ : state) {
    b.cache.clear();
    b.update();
  }
}
BENCHMARK(UpdateLayerButtons_cold_ours)->Name("UpdateLayerButtons_cold/ours")->Unit(benchmark::kMillisecond);

void UpdateLayerButtons_cold_qimagereader(benchmark::State& state) {
  textures();
  for (auto _ : state) {
    for (const QString& path : textures().paths) {
      QImageReader reader(path);
      reader.setScaledSize(QSize(CRadioFillColor::kWidth, CRadioFillColor::kHeight));
      QImage image = reader.read();
      benchmark::DoNotOptimize(image.constBits());
    }
  }
}
BENCHMARK(UpdateLayerButtons_cold_qimagereader)->Name("UpdateLayerButtons_cold/qimagereader")->Unit(benchmark::kMillisecond);

void UpdateLayerButtons_warm_ours(benchmark::State& state) {
  textures();
  Buttons b;
  b.update();
  for (auto _ : state) b.update();
}
BENCHMARK(UpdateLayerButtons_warm_ours)->Name("UpdateLayerButtons_warm/ours")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  SelectCpuVariant();
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
