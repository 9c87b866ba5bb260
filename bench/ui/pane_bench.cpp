// The page-list panes as an operator scrolls them: a full repaint and one 40-pixel scroll step
// of the Slide, Outline, Play and Text panes over projects of 1, 100 and 1,000 pages, at the top
// and at the bottom. Nothing else draws these lists, so there is no anchor: the goal is 5 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>

#include "pixel/pixel.h"
#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "tests/support/null_project_frame.h"
#include "ui/pane_host.h"
#include "ui/pane_outline.h"
#include "ui/pane_play.h"
#include "ui/pane_slide.h"

namespace {

using namespace orvella;

// Answers the panes with fixed values and ignores their commands, so a run needs no main frame.
// transitionIcon and playFrame hand out pointers into this object's own members, so it has to
// outlive the pane that uses it.
class QuietHost : public PaneHost {
 public:
  int32_t mode() const override { return kModeEdit; }
  bool pageListFocus() const override { return true; }
  void SetPageListFocus(bool, bool) override {}
  int runPageCommand(int32_t, int32_t) override { return 0; }
  void runCommand(int32_t) override {}
  int32_t trackPopupMenu(QMenu&, const QPoint&) override { return 0; }
  void ShowEffectTab(int32_t) override {}
  void SelectLayerButton(int32_t) override {}
  void OnPlayMode() override {}
  const QImage* transitionIcon(int32_t) const override { return &icon; }
  const uint32_t* playFrame() const override { return picture.data(); }
  void ClearPlayFrame() override {}

  QImage icon{32, 32, QImage::Format_RGB32};
  std::vector<uint32_t> picture = std::vector<uint32_t>(300 * 170, 0xFF336699u);
};

// A project of `pages` pages, each with a striped thumbnail and a three-line text.
struct Project {
  explicit Project(int pages) {
    project.SetDocView(nullptr, nullptr, &frame);
    project.BuildPageArray();
    while (project.pageCount() < pages) project.InsertNewPage(project.pageCount() - 1);
    for (int i = 0; i < project.pageCount(); ++i) {
      CPageManager& page = *project.GetPage(i);
      auto* pixels = reinterpret_cast<uint32_t*>(page.thumbnailPixels());
      // Treats the thumbnail as tightly packed 32-bit pixels, one colour per row. The page index
      // is added in, so neighbouring pages differ: row 2 of page 5 gets 0x020406 + 5, stored as
      // 0xFF02040B.
      for (int y = 0; y < page.thumbnailHeight(); ++y)
        std::fill_n(pixels + y * page.thumbnailWidth(), page.thumbnailWidth(), 0xFF000000u | (y * 0x010203u + i));
      page.AddTextFromString(QStringLiteral("Line one of page %1\rline two\rthe third line").arg(i + 1), nullptr);
      page.UpdatePageText();
      page.FreeObjectCaches();
    }
  }
  // Declared before the project, which is given its address, so it is destroyed after the project.
  test::NullProjectFrame frame;
  CProjectManager project;
};

// One project per size for every case.
Project& projectOf(int pages) {
  static std::map<int, std::unique_ptr<Project>> projects;
  // The first request for a size leaves an empty slot here and fills it below; later cases of that
  // size reuse the same pages.
  auto& slot = projects[pages];
  if (!slot) slot = std::make_unique<Project>(pages);
  return *slot;
}

// Everything before the state loop is untimed, including building the project on first use. The
// host is declared before the pane, so it is destroyed last.
template <class Pane>
void run(benchmark::State& state, bool scroll) {
  QuietHost host;
  Pane pane(&host);
  // The sizes the frame docks them at.
  constexpr bool playPane = std::is_same_v<Pane, CPlayDlg> || std::is_same_v<Pane, CPlayTextDlg>;
  pane.resize(playPane ? 170 : 260, 900);
  pane.show();
  QApplication::processEvents();
  pane.SetProject(&projectOf(static_cast<int>(state.range(0))).project);
  const bool bottom = state.range(1) != 0;
  // Read only now, because the scroll range depends on both the pane's size and the project's
  // pages.
  pane.setScrollPos(bottom ? pane.scrollBar()->maximum() : 0);
  pane.repaint();
  // The sign flips after each step, so the position swings between two places instead of drifting:
  // 0, 40, 0 from the top, or maximum, maximum - 40, maximum from the bottom.
  int step = bottom ? -40 : 40;
  for (auto _ : state) {
    if (scroll) {
      pane.setScrollPos(pane.scrollPos() + step);
      step = -step;
    } else {
      pane.Refresh();
    }
    // Paints at once instead of queuing an update, so the drawing falls inside the timed
    // iteration.
    pane.repaint();
  }
}

template <class Pane>
void repaint(benchmark::State& state) { run<Pane>(state, false); }
template <class Pane>
void scroll_step(benchmark::State& state) { run<Pane>(state, true); }

// Gives each benchmark six cases, such as pages:100/bottom:1; run reads pages as range(0) and
// bottom as range(1).
void sizes(benchmark::internal::Benchmark* b) {
  for (int pages : {1, 100, 1000})
    for (int bottom : {0, 1}) b->Args({pages, bottom});
  b->ArgNames({"pages", "bottom"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(repaint<CPreviewDlg>)->Name("slide_repaint")->Apply(sizes);
BENCHMARK(scroll_step<CPreviewDlg>)->Name("slide_scroll_step")->Apply(sizes);
BENCHMARK(repaint<CTextDlg>)->Name("outline_repaint")->Apply(sizes);
BENCHMARK(scroll_step<CTextDlg>)->Name("outline_scroll_step")->Apply(sizes);
BENCHMARK(repaint<CPlayDlg>)->Name("play_repaint")->Apply(sizes);
BENCHMARK(scroll_step<CPlayDlg>)->Name("play_scroll_step")->Apply(sizes);
BENCHMARK(repaint<CPlayTextDlg>)->Name("text_repaint")->Apply(sizes);
BENCHMARK(scroll_step<CPlayTextDlg>)->Name("text_scroll_step")->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed. A value already
  // set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  SelectCpuVariant();
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
