// A worship page turn: from Enter to the preview being ready, the step that lays the next page out
// into buffer B and scales it into the preview picture. Two lines of 72-point Hangul with an edge,
// a soft shadow and edge softness, at 1920 x 1080.

#include <benchmark/benchmark.h>

#include <vector>

#include <QImage>
#include <QPainter>

#include "bench/worship/hangul_page_style.h"
#include "records/page_effect.h"
#include "worship/worship_layout.h"
#include "worship/worship_playout.h"
#include "worship/worship_settings.h"

namespace orvella {
namespace {

class BenchEngine : public WorshipEngineSide {
 public:
  BenchEngine() : a_(size_t(1920) * 1080), b_(1920, 1080, QImage::Format_ARGB32_Premultiplied) {
    painter_.begin(&b_);
  }
  ~BenchEngine() { painter_.end(); }
  bool runFlag() const override { return true; }
  bool quitFlag() const override { return false; }
  QSize outputSize() const override { return {1920, 1080}; }
  uint32_t* bufferA() override { return a_.data(); }
  uint32_t* bufferB() override { return reinterpret_cast<uint32_t*>(b_.bits()); }
  QPainter* surfaceB() override { return &painter_; }
  void pixelAspect(float* sx, float* sy) const override { *sx = *sy = 1.0f; }
  void runEffect(const stPageEffect&, int) override {}
  void setMainFrameMode(int) override {}
  void postWorshipState(uint32_t, int32_t) override {}

 private:
  std::vector<uint32_t> a_;
  QImage b_;
  QPainter painter_;
};

void BM_PageTurn(benchmark::State& state) {
  WorshipSettings settings;
  bench::setHangulPageStyle(&settings);
  Schedule schedule;
  schedule.push_back(makeResultItem(
      {1, {"창", "1", "1", QStringLiteral("태초에 하나님이 천지를 창조하시니라  땅이 혼돈하고 공허하며 흑암이 깊음 위에 있고")}},
      {kWorshipBible, "[KORNKRV]", {}}, 0, 0));
  FontCharMetrics metrics;
  LayoutWorshipItem(schedule.front().get(), settings, WorshipOutput{}, metrics);

  BenchEngine engine;
  std::vector<uint32_t> preview(size_t(300) * 170), program(preview.size());
  WorshipPlayout road(&engine);
  road.setPlayData({&schedule, &settings.play, preview.data(), program.data(), {300, 170}});
  for (auto _ : state) {
    road.SelectItem(0);
    road.ResetState();
    road.PlayWorship();  // state 0: the page into B and the preview
  }
  state.counters["lines"] = schedule.front()->lineCount;
}
BENCHMARK(BM_PageTurn)->Name("worship_page_turn")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvella
