// Title images as the editor and the playout make them: a 72 pt line of 12 Korean characters
// with fill, edge, outline and a soft drop shadow, rendered from an empty cache and composed, and
// composed again from the cache; and a rounded rectangle with a gradient fill and an edge. The
// line from an empty cache has its anchors, Qt's painter and cairo, in title_anchor_bench.cpp;
// the other cases track our own time against the goals.

#include <benchmark/benchmark.h>

#include <vector>

#include "pixel/pixel.h"
#include "render/fes_array.h"
#include "render/pixel_buffer.h"
#include "render/shape_image.h"
#include "render/text_image.h"
#include "render/text_layout.h"
#include "tests/support/test_fonts.h"
#include "tests/support/title_effects.h"

namespace {

constexpr char16_t kLine[] = u"\uac00\ub098\ub2e4\ub77c\ub9c8\ubc14\uc0ac\uc544\uc790\ucc28\uce74\ud0c0";

struct TitleLine {
  TitleLine() {
    SelectCpuVariant();
    orvella::test::pinTestFonts();
    for (const char16_t c : std::u16string_view(kLine)) {
      stCharAttr ch = orvella::blankCharAttr();
      ch.code = c;
      orvella::setFaceName(ch.font.desc, orvella::test::kTestHangul);
      ch.font.desc.charset = 129;
      ch.font.desc.pointSize = 72;
      ch.color = 0xffffffff;
      GetCharMetrics(&ch, true);
      chars.push_back(ch);
    }
    std::vector<orvella::TextLine> lines;
    orvella::RectI bounds;
    LayoutTextLines(&positions, &lines, 100, 200, &bounds, chars, 1, 1);
  }
  void render(CFESArray* cache) {
    stImage out{};
    RenderTextImage(chars, cache, positions, &params, &layers, 1, 1, 0, &out, &orvella::RenderPool::shared());
    benchmark::DoNotOptimize(out.pixels);
    orvella::freeImagePixels(out.pixels);
  }
  std::vector<stCharAttr> chars;
  std::vector<QPointF> positions;
  const stTextParams params = orvella::test::titleEffects();
  const stLayerSet layers = orvella::test::titleLayers();
};

// Every character rendered from an empty cache, then composed.
void textLine(benchmark::State& state) {
  TitleLine line;
  for (auto _ : state) {
    CFESArray cache;
    line.render(&cache);
  }
}
BENCHMARK(textLine)->Name("text_image_72pt_line/ours")->Unit(benchmark::kMillisecond);

// Composed from the characters' cached layers, as every later image of an unchanged text is.
void textLineCached(benchmark::State& state) {
  TitleLine line;
  CFESArray cache;
  line.render(&cache);
  for (auto _ : state) line.render(&cache);
}
BENCHMARK(textLineCached)->Name("text_image_72pt_line_cached/ours")->Unit(benchmark::kMillisecond);

void shape(benchmark::State& state) {
  SelectCpuVariant();
  stTextParams params;
  orvella::zeroFill(params);
  params.settings[stTextParams::kEdgeSize] = 3;
  stLayerSet layers;
  for (stLayer& layer : layers.layers) orvella::zeroFill(layer);
  stLayer& fill = layers.layers[stLayerSet::kFill];
  fill.fillType = 1;
  fill.gradientKind = 0;
  fill.gradientAngle = 30;
  fill.stopCount = 2;
  fill.stopPositions[0] = 0;
  fill.stopPositions[1] = 1;
  fill.stopColors[0] = 0xff2040c0;
  fill.stopColors[1] = 0xffffffff;
  layers.layers[stLayerSet::kEdge].fillType = 0;
  layers.layers[stLayerSet::kEdge].color = 0xff000000;
  for (auto _ : state) {
    stImage out{};
    RenderShapeImage(&out, {100, 100, 500, 260}, &params, &layers, 1, QPointF(30, 0), 1, 1, 0, nullptr);
    benchmark::DoNotOptimize(out.pixels);
    orvella::freeImagePixels(out.pixels);
  }
}
BENCHMARK(shape)->Name("shape_image/ours")->Unit(benchmark::kMillisecond);

}  // namespace
