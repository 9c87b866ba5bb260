// A Bible search that matches most of the King James text ("the"), from the keyword to a list on
// screen: the tab's search over its recordset into the result model and the table view painted.
// The anchor fills a QStandardItemModel with the same rows for the same view, the usual way a Qt
// list is filled; the ratio shows what the model over the recordset's rows saves.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include "ui/combo_history.h"
#include "ui/worship_tab_panel.h"
#include "worship/result_model.h"
#include "worship/schedule_model.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

struct BenchTab {
  QTemporaryDir dir;
  WorshipDb db;
  ScheduleModel schedule;
  std::unique_ptr<WorshipTabPanel> tab;
  std::string error;

  BenchTab() {
    for (const WorshipDbSetup& s : prepareWorshipDatabases(dir.path())) {
      if (s.action == WorshipDbSetup::Action::Failed) error += s.error.toStdString() + "; ";
    }
    db.open(dir.path());
    tab = std::make_unique<WorshipTabPanel>(kWorshipBible, &db, schedule);
    tab->resize(900, 600);
    tab->show();
    tab->setBibleVersion(8);
    QApplication::processEvents();
  }
};

// Made at the first case and dropped before the application goes: widgets must not outlive it.
std::unique_ptr<BenchTab> gBench;

BenchTab& bench() {
  if (!gBench) gBench = std::make_unique<BenchTab>();
  return *gBench;
}

void shown(QTableView* view) {
  // Layout and paint of what is visible, as the first frame after the search shows it.
  view->viewport()->repaint();
  QApplication::processEvents();
}

void ours(benchmark::State& state) {
  BenchTab& b = bench();
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  for (auto _ : state) {
    b.tab->searchBox()->setEditText(QStringLiteral("the"));
    if (!b.tab->Search()) return state.SkipWithError("search failed");
    shown(b.tab->resultView());
  }
  state.counters["rows"] = b.tab->resultModel()->rowCount();
}

void standardModel(benchmark::State& state) {
  BenchTab& b = bench();
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  QTableView view;
  view.resize(900, 560);
  view.show();
  int rows = 0;
  for (auto _ : state) {
    if (b.db.BibleKeywordSearch(QStringLiteral("the"), std::nullopt) != DbStatus::Ok)
      return state.SkipWithError("search failed");
    const WorshipRows& r = *b.db.bible().rows();
    auto model = std::make_unique<QStandardItemModel>(r.size(), 4);
    for (int i = 0; i < r.size(); ++i) {
      model->setItem(i, 0, new QStandardItem(r.book(i)));
      model->setItem(i, 1, new QStandardItem(QString::number(r.chapter(i))));
      model->setItem(i, 2, new QStandardItem(QString::number(r.verse(i))));
      model->setItem(i, 3, new QStandardItem(r.content(i)));
    }
    view.setModel(model.get());
    shown(&view);
    view.setModel(nullptr);
    rows = r.size();
  }
  state.counters["rows"] = rows;
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("search_the_shown/ours", ours)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("search_the_shown/standard_model", standardModel)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace orvella

namespace orvella {
void dropBench() { gBench.reset(); }
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  orvella::dropBench();
  return 0;
}
