// The page's hot paths: a still frame at output size, one band of a roll, and the editor render.
//
// The pages hold text objects of Korean and Latin lines at 72 pt with fill, edge, outline and a
// soft shadow: three lines on the still page and in the editor, thirty on the roll, whose whole
// text is rendered once into a playout image that each band draws a part of. No library renders
// pages this way, so these cases have no anchor: they track our own time against the goals.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "objects/drag_tracker.h"
#include "objects/lmx_object.h"
#include "objects/shape_object.h"
#include "objects/text_object.h"
#include "pixel/pixel.h"
#include "project/page_host.h"
#include "project/page_manager.h"
#include "records/environment.h"
#include "render/pixel_buffer.h"
#include "render/text_layout.h"
#include "tests/support/test_fonts.h"
#include "tests/support/title_effects.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

constexpr char16_t kKorean[] = u"\uac00\ub098\ub2e4\ub77c \ub9c8\ubc14\uc0ac\uc544";
constexpr char16_t kLatin[] = u"Orvella Title 2026";

void appendLine(std::vector<stCharAttr>* chars, std::u16string_view text, const QString& face,
                uint8_t charset) {
  for (const char16_t c : text) {
    stCharAttr ch = orvella::blankCharAttr();
    ch.code = c;
    orvella::setFaceName(ch.font.desc, face);
    ch.font.desc.charset = charset;
    ch.font.desc.pointSize = 72;
    ch.color = 0xffffffff;
    GetCharMetrics(&ch, true);
    chars->push_back(ch);
  }
}

// `lines` lines, Korean and Latin in turn.
std::vector<stCharAttr> titleText(int lines) {
  std::vector<stCharAttr> chars;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) appendLine(&chars, u"\r", orvella::test::kTestSans, 0);
    if (i % 2 == 0)
      appendLine(&chars, kKorean, orvella::test::kTestHangul, 129);
    else
      appendLine(&chars, kLatin, orvella::test::kTestSans, 0);
  }
  return chars;
}

// The editor's side: a view whose page buffer is an HD frame at 100 %, a main frame whose
// default attributes give new texts their effects and whose options draw the colour background
// and both safety zones, and a project with its Data folder in a temporary folder.
class EditorView : public orvella::PageView {
 public:
  EditorView() : image_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
    painter_ = CreateHQGraphics(&image_, true);
  }
  bool isLayoutDone() const override { return true; }
  orvella::RectI pageRect() const override { return {0, 0, kWidth, kHeight}; }
  QPainter* drawingSurface() override { return painter_.get(); }
  void SetPageLayout(int32_t, bool) override {}
  int32_t SetVertScroll(int32_t position, int32_t) override { return position; }
  int32_t SetHorzScroll(int32_t position, int32_t) override { return position; }
  void invalidate(const orvella::RectI&) override {}
  void invalidateAll() override {}

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};

class EditorFrame : public orvella::PageFrame {
 public:
  EditorFrame() {
    attributes_.layerSet = orvella::test::titleLayers();
    attributes_.textParams = orvella::test::titleEffects();
    env_.backgroundColor = 0xff404040;
    env_.safetyZonesOn = 1;
    env_.safetyZone1Margin = 6;
    env_.safetyZone2Margin = 11;
  }
  int32_t toolMode() const override { return 0; }
  void setToolMode(int32_t) override {}
  const stAttribute& defaultAttributes() const override { return attributes_; }
  stAttribute& selectionAttributes() override { return attributes_; }
  void attributesChanged() override {}
  float zoom() const override { return 100.0f; }
  const stEnvironment* environment() const override { return &env_; }

 private:
  stEnvironment env_{};
  stAttribute attributes_{};
};

class EditorProject : public orvella::PageProject {
 public:
  QSize thumbnailSize() const override { return {300, 170}; }
  QString dataFolder() const override { return folder_.path(); }
  QString objectFolder() const override { return folder_.path(); }
  CLMXObject* lastInsertedObject() const override { return nullptr; }
  void setLastInsertedObject(CLMXObject*) override {}
  void SetModified(bool) override {}
  void PushPageUndo(int32_t, CPageManager*) override {}
  orvella::PageFrame* frame() override { return &frame_; }

 private:
  QTemporaryDir folder_;
  EditorFrame frame_;
};

// A page of one text object of `lines` lines from `top` down, prepared as the editor prepares
// its page.
struct TitlePage {
  TitlePage(int32_t type, int lines, float top) {
    SelectCpuVariant();
    orvella::test::pinTestFonts();
    page.setPageType(type);
    auto text = std::make_unique<CLMXObjectText>(&page);
    text->SetCharacters(titleText(lines), 200, 0);
    page.AddObject(std::move(text))->LogicalToDisplay();
    // The text's top edge at `top`, whatever its number of lines.
    CLMXObjectText* placed = static_cast<CLMXObjectText*>(page.objects().back().get());
    placed->moveBy(0, static_cast<int32_t>(top) - placed->GetBoundingRect().t);
    page.PrepareObjects(false);
  }
  EditorProject project;
  EditorView view;
  CPageManager page{&project, &view};
};

// Output buffers as the play engine keeps them.
struct OutputFrame {
  OutputFrame() : image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
    image.fill(0);
    painter = CreateHQGraphics(&image, true);
  }
  uint32_t* pixels() { return reinterpret_cast<uint32_t*>(image.bits()); }
  QImage image;
  std::unique_ptr<QPainter> painter;
};

void stillFrame(benchmark::State& state) {
  TitlePage title(orvella::kPageStill, 3, 300);
  OutputFrame frame;
  for (auto _ : state) {
    title.page.RenderPlayoutFrame(frame.painter.get(), frame.pixels(), nullptr, nullptr, kWidth,
                                  kHeight);
    benchmark::DoNotOptimize(frame.pixels());
  }
}
BENCHMARK(stillFrame)->Name("page_still_frame/ours")->Unit(benchmark::kMillisecond);

// A roll of 30 lines: the band in the middle, once the playout image is made.
void rollBand(benchmark::State& state) {
  TitlePage title(orvella::kPageRoll, 30, 100);
  CPageManager& page = title.page;
  page.BeginScrollPlayout(kWidth, kHeight);
  const auto start = std::chrono::steady_clock::now();
  page.RenderPlayoutFrame(nullptr, nullptr, nullptr, nullptr, kWidth, kHeight);
  const std::chrono::duration<double, std::milli> prepare = std::chrono::steady_clock::now() - start;
  int32_t padding = 0;
  const int32_t bands = page.GetScrollBandCount(&padding, kWidth, kHeight);
  OutputFrame frame;
  for (auto _ : state) {
    frame.image.fill(0);
    page.RenderScrollBand(bands / 2, frame.painter.get(), frame.pixels(), kWidth, kHeight,
                          padding);
    benchmark::DoNotOptimize(frame.pixels());
  }
  page.EndScrollPlayout();
  state.counters["bands"] = bands;
  // The playout image is made once, before the roll starts to move.
  state.counters["prepare_ms"] = prepare.count();
}
BENCHMARK(rollBand)->Name("page_roll_band/ours")->Unit(benchmark::kMillisecond);

// The editor's page buffer at 100 %: background, the text from its cache, the guides.
void editorRender(benchmark::State& state) {
  TitlePage title(orvella::kPageStill, 3, 300);
  title.page.Render();
  for (auto _ : state) title.page.Render();
}
BENCHMARK(editorRender)->Name("page_editor_render/ours")->Unit(benchmark::kMillisecond);

// The thumbnail every page change renders again: the page scaled into 300 x 170.
void thumbnail(benchmark::State& state) {
  TitlePage title(orvella::kPageStill, 3, 300);
  for (auto _ : state) title.page.RenderThumbnail();
}
BENCHMARK(thumbnail)->Name("page_thumbnail/ours")->Unit(benchmark::kMillisecond);

// One mouse move of a drag of `n` selected shapes: the outlines follow the cursor and the view
// paints them over its picture of the page.
void dragStep(benchmark::State& state) {
  SelectCpuVariant();
  EditorProject project;
  EditorView view;
  CPageManager page(&project, &view);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto shape = std::make_unique<CLMXObjectShape>(&page, i % 4);
    const int32_t x = 40 + (i % 10) * 180;
    const int32_t y = 40 + (i / 10) * 100;
    shape->TrackResize(orvella::RectI{x, y, x + 150, y + 80});
    page.AddObject(std::move(shape));
  }
  page.PrepareObjects(false);
  page.SelectAll();
  QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  overlay.fill(0xFF808080u);
  const QPoint press{115, 80};
  page.OnLButtonDown({press, Qt::LeftButton, Qt::NoModifier});
  state.counters["dragged"] = page.IsTracking() ? static_cast<double>(page.selection().size()) : 0;
  int step = 0;
  for (auto _ : state) {
    ++step;
    page.OnMouseMove({press + QPoint(step % 40, step % 30), Qt::LeftButton, Qt::NoModifier});
    page.PaintTrackingOverlay(&overlay);
  }
  page.CancelTracking();
}
BENCHMARK(dragStep)->Name("page_drag_step/ours")->Arg(1)->Arg(20)->Arg(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
