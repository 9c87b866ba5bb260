// The text import dialog's preview, redrawn on every slider release: 15 lines of "A" with every
// layer on (fill, edge, outline, soft shadow) on an HD page, scaled to the thumbnail. Target: under
// 100 ms a redraw. The anchor draws the same column with Qt's painter alone: glyph paths filled,
// stroked twice and a shadow offset, then the same scaling.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "pixel/pixel.h"
#include "platform/font_match.h"
#include "records/attribute_records.h"
#include "ui/text_import_preview.h"

namespace {

constexpr QSize kPage(1920, 1080);
constexpr QSize kThumb(300, 170);
constexpr int kLines = 15;
constexpr float kX = 192.0f;
constexpr float kY = 993.6f;

const QString kFace = QStringLiteral("Orvella Bench Sans");

void setUp() {
  static int argc = 1;
  static char name[] = "bench_ui";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  // As the program does at the top of main(): without it every pixel kernel runs its plain form.
  SelectCpuVariant();
  orvella::pinFontFace(kFace, QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
}

stAttribute everyLayer() {
  stAttribute block{};
  stFontDesc& desc = block.font.desc;
  desc.pointSize = 48;
  const QString face = kFace;
  for (qsizetype i = 0; i < face.size(); ++i) desc.faceName[i] = face[i].unicode();
  block.font.widthPercent = 100;
  const uint32_t colours[] = {0xFFFFFFFFu, 0xFF2060C0u, 0xFF000000u, 0xA0000000u, 0xFF000000u, 0xFF000000u};
  for (int i = 0; i < stLayerSet::kLayerCount; ++i) {
    block.layerSet.layers[i].fillType = 0;
    block.layerSet.layers[i].color = colours[i];
  }
  block.textParams.settings[stTextParams::kEdgeSize] = 6;
  block.textParams.settings[stTextParams::kOutlineSize] = 4;
  block.textParams.settings[stTextParams::kEdgeSoftness] = 3;
  block.textParams.settings[stTextParams::kShadowOffsetX] = 6;
  block.textParams.settings[stTextParams::kShadowOffsetY] = 6;
  block.textParams.settings[stTextParams::kShadowSoftness] = 4;
  return block;
}

void BM_TextImportPreview_ours(benchmark::State& state) {
  setUp();
  const stAttribute block = everyLayer();
  for (auto _ : state) {
    orvella::TextImportPreview preview = orvella::renderTextImportPreview(kPage, kThumb, block, kLines, kX, kY);
    benchmark::DoNotOptimize(preview.thumbnail.constBits());
  }
}
BENCHMARK(BM_TextImportPreview_ours)->Name("text_import_preview/ours")->Unit(benchmark::kMillisecond);

void BM_TextImportPreview_qpainter(benchmark::State& state) {
  setUp();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(64);
  QPainterPath glyph;
  glyph.addText(0, 0, font, QStringLiteral("A"));
  QPainterPathStroker edge, outline;
  edge.setWidth(12);
  outline.setWidth(20);
  const QPainterPath edgePath = edge.createStroke(glyph).united(glyph);
  const QPainterPath outlinePath = outline.createStroke(glyph).united(glyph);
  for (auto _ : state) {
    QImage work(kPage, QImage::Format_ARGB32_Premultiplied);
    work.fill(0xFF000000u);
    {
      QPainter p(&work);
      p.setRenderHint(QPainter::Antialiasing);
      for (int i = 0; i < kLines; ++i) {
        const QPointF at(kX, kY - (kLines - 1 - i) * 75.0);
        p.save();
        p.translate(at + QPointF(6, 6));
        p.fillPath(outlinePath, QColor(0, 0, 0, 160));
        p.restore();
        p.save();
        p.translate(at);
        p.fillPath(outlinePath, Qt::black);
        p.fillPath(edgePath, QColor(0x20, 0x60, 0xC0));
        p.fillPath(glyph, Qt::white);
        p.restore();
      }
    }
    QImage thumb = work.scaled(kThumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    benchmark::DoNotOptimize(thumb.constBits());
  }
}
BENCHMARK(BM_TextImportPreview_qpainter)->Name("text_import_preview/qpainter")->Unit(benchmark::kMillisecond);

}  // namespace
