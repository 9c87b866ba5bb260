// The page's hot paths: a still frame at output size, one band of a roll, and the editor render.
//
// The page holds stand-in title objects that render as a text object does, through the text
// images of the title renderer: three lines of Korean and Latin at 72 pt with fill, edge, outline
// and a soft shadow. An output frame renders the text from an empty cache, the editor composes it
// from the object's kept cache, and a roll renders its whole text once into a playout image that
// each band draws a part of. No library renders pages this way, so these cases have no anchor:
// they track our own time against the goals.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "objects/lmx_object.h"
#include "pixel/pixel.h"
#include "project/page_host.h"
#include "project/page_manager.h"
#include "records/environment.h"
#include "render/fes_array.h"
#include "render/pixel_buffer.h"
#include "render/text_image.h"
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

// A text-like object: its characters laid out once at (left, top).
class TitleObject : public CLMXObject {
 public:
  TitleObject(orvella::ObjectPage* page, int lines, float left, float top)
      : CLMXObject(page), chars_(titleText(lines)) {
    std::vector<orvella::TextLine> textLines;
    orvella::RectI bounds;
    LayoutTextLines(&positions_, &textLines, left, top, &bounds, chars_, 1, 1);
  }
  ~TitleObject() override { orvella::freeImagePixels(playout_.pixels); }

  int32_t GetType() const override { return orvella::kObjectText; }
  void Draw() override { compose(&editorCache_, page() ? page()->drawingSurface() : nullptr); }
  void RenderOutputFrame(QPainter* a, QPainter* /*b*/, int32_t /*w*/, int32_t /*h*/) override {
    CFESArray cache;
    compose(&cache, a);
  }
  void BeginScrollPlayout(int32_t /*w*/, int32_t /*h*/) override { EndScrollPlayout(); }
  void PrepareScrollImage(int32_t /*w*/, int32_t /*h*/) override {
    EndScrollPlayout();
    CFESArray cache;
    RenderTextImage(chars_, &cache, positions_, &params_, &layers_, 1, 1, 0, &playout_);
  }
  void EndScrollPlayout() override {
    orvella::freeImagePixels(playout_.pixels);
    playout_ = {};
  }
  QSize GetScrollExtent() const override {
    return {playout_.x + playout_.width, playout_.y + playout_.height};
  }
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* /*target*/,
                        int32_t /*extra*/) override {
    if (!playout_.pixels || !surface) return;
    const QImage image = orvella::wrapReadOnlyPixels(playout_.pixels, playout_.width,
                                                     playout_.height,
                                                     orvella::AlphaKind::kPremultiplied);
    const QRect part = QRect(band.l - playout_.x, band.t - playout_.y, band.width(),
                             band.height()).intersected(image.rect());
    if (part.isEmpty()) return;
    surface->drawImage(QPoint(part.x() + playout_.x - band.l, part.y() + playout_.y - band.t),
                       image, part);
  }

 private:
  void compose(CFESArray* cache, QPainter* surface) {
    stImage out{};
    if (RenderTextImage(chars_, cache, positions_, &params_, &layers_, 1, 1, 0, &out))
      DrawImageRecord(&out, surface);
    orvella::freeImagePixels(out.pixels);
  }

  std::vector<stCharAttr> chars_;
  std::vector<QPointF> positions_;
  const stTextParams params_ = orvella::test::titleEffects();
  const stLayerSet layers_ = orvella::test::titleLayers();
  CFESArray editorCache_;
  stImage playout_{};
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

void setUp() {
  SelectCpuVariant();
  orvella::test::pinTestFonts();
}

void stillFrame(benchmark::State& state) {
  setUp();
  CPageManager page;
  page.AddObject(std::make_unique<TitleObject>(&page, 3, 200, 300));
  OutputFrame frame;
  for (auto _ : state) {
    page.RenderPlayoutFrame(frame.painter.get(), frame.pixels(), nullptr, nullptr, kWidth,
                            kHeight);
    benchmark::DoNotOptimize(frame.pixels());
  }
}
BENCHMARK(stillFrame)->Name("page_still_frame/ours")->Unit(benchmark::kMillisecond);

// A roll of 30 lines: the band in the middle, once its playout image is prepared.
void rollBand(benchmark::State& state) {
  setUp();
  CPageManager page;
  page.setPageType(orvella::kPageRoll);
  page.AddObject(std::make_unique<TitleObject>(&page, 30, 200, 100));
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

// The editor's page buffer at 100 % with the colour background, safety zones and centre lines.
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
  void UpdateLayerButtons(int32_t) override {}
  const stEnvironment* environment() const override { return &env_; }

 private:
  stEnvironment env_{};
  stAttribute attributes_{};
};

// Its thumbnail file goes to a temporary folder.
class EditorProject : public orvella::PageProject {
 public:
  QSize thumbnailSize() const override { return {300, 170}; }
  QString dataFolder() const override { return folder_.path(); }
  QString objectFolder() const override { return {}; }
  CLMXObject* lastInsertedObject() const override { return nullptr; }
  void setLastInsertedObject(CLMXObject*) override {}
  void SetModified(bool) override {}
  void PushPageUndo(int32_t, CPageManager*) override {}
  orvella::PageFrame* frame() override { return &frame_; }

 private:
  QTemporaryDir folder_;
  EditorFrame frame_;
};

void editorRender(benchmark::State& state) {
  setUp();
  EditorProject project;
  EditorView view;
  CPageManager page;
  page.Attach(&project, &view);
  page.AddObject(std::make_unique<TitleObject>(&page, 3, 200, 300));
  page.Render();  // the object's cache filled, as on a prepared page
  for (auto _ : state) page.Render();
}
BENCHMARK(editorRender)->Name("page_editor_render/ours")->Unit(benchmark::kMillisecond);

}  // namespace
