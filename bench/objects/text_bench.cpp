// Typing into a text at the editor (one keystroke: the new character rendered, the others drawn
// from their cache) against rendering every character again, and a text rendered at output size.
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "objects/text_object.h"
#include "pixel/pixel.h"
#include "platform/font_match.h"
#include "platform/virtual_keys.h"

namespace {

using orvella::RectI;

const QString kFace = QStringLiteral("Bench Sans");

// A still page at zoom 100 over a 1920 x 1080 surface.
class BenchPage : public orvella::ObjectPage, public orvella::EditorContext {
 public:
  BenchPage() : surface_(1920, 1080, QImage::Format_ARGB32_Premultiplied), painter_(&surface_) {
    orvella::setFaceName(attributes_.font.desc, kFace);
    attributes_.font.desc.pointSize = 72;
    attributes_.font.widthPercent = 100;
    stTextParams& p = attributes_.textParams;
    p.settings[stTextParams::kEdgeSize] = 30;
    p.settings[stTextParams::kOutlineSize] = 30;
    p.settings[stTextParams::kShadowOffsetX] = 10;
    p.settings[stTextParams::kShadowOffsetY] = 10;
    p.settings[stTextParams::kShadowSoftness] = 20;
    attributes_.layerSet.layers[0].color = 0xFFFFFFFF;
  }
  QPoint scrollOffset() const override { return {}; }
  RectI pageRect() const override { return {0, 0, 1920, 1080}; }
  QPoint origin() const override { return {}; }
  float zoom() const override { return 100.0f; }
  bool IsRectVisible(const RectI& r) const override { return orvella::intersects(r, pageRect()); }
  QPainter* drawingSurface() override { return &painter_; }
  void invalidate(const RectI&) override {}
  orvella::EditorContext* editor() override { return this; }
  QString objectFolder() const override { return {}; }
  bool importMediaFile(const QString&, QString*) override { return false; }

  int32_t toolMode() const override { return mode_; }
  void setToolMode(int32_t mode) override { mode_ = mode; }
  const stAttribute& defaultAttributes() const override { return attributes_; }
  stAttribute& selectionAttributes() override { return selection_; }
  void attributesChanged() override {}

 private:
  QImage surface_;
  QPainter painter_;
  stAttribute attributes_{};
  stAttribute selection_{};
  int32_t mode_ = 0;
};

// A text of n characters in lines of 20, being edited with the caret at its end.
std::unique_ptr<CLMXObjectText> typedText(BenchPage& page, int n) {
  auto t = std::make_unique<CLMXObjectText>(&page);
  t->BeginEditing(40, 120, false);
  QString s;
  for (int i = 0; i < n; ++i) s.append(i % 20 == 19 ? QChar(u'\r') : QChar(u'a' + i % 26));
  t->InsertString(s);
  t->Draw();
  return t;
}

void setUp() {
  static int argc = 1;
  static char name[] = "bench_objects";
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

void text_keystroke_ours(benchmark::State& state) {
  setUp();
  BenchPage page;
  auto t = typedText(page, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    t->OnChar(u'x');
    t->Draw();
    t->OnKeyDown(VK_BACK, false);
    t->Draw();
  }
  t->EndEditing();
}
BENCHMARK(text_keystroke_ours)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same keystroke with every character rendered again, as without the cache.
void text_keystroke_full_render(benchmark::State& state) {
  setUp();
  BenchPage page;
  auto t = typedText(page, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    t->OnChar(u'x');
    t->ApplyCommand(t->textParams(), orvella::kCmdEdgeSize);  // drops every cached character
    t->Draw();
    t->OnKeyDown(VK_BACK, false);
    t->Draw();
  }
  t->EndEditing();
}
BENCHMARK(text_keystroke_full_render)->Arg(200)->Unit(benchmark::kMillisecond);

void text_output_frame_ours(benchmark::State& state) {
  setUp();
  BenchPage page;
  auto t = typedText(page, static_cast<int>(state.range(0)));
  t->EndEditing();
  QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&frame);
  for (auto _ : state) {
    t->RenderScaled(&painter, nullptr, 1920, 1080, 1.0f, 1.0f);
  }
}
// A lower third (one line) and a full page of lines.
BENCHMARK(text_output_frame_ours)->Arg(19)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
