// The program started as the operator starts it, to its main frame painted, by the times its own
// start-up timeline writes (from the exec): ten warm starts in a home that a first, cold start has
// filled (its plugin registry and settings; cold_ms is that start's main frame). Each start is
// ended with SIGTERM once its output runs. Nothing else starts this program, so there is no
// anchor: the goal is a warm start's main frame within 2 s. splash_ms and output_ms are the
// splash painted and the output running, best_ms the fastest warm start's main frame.

#include <signal.h>

#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/smoke_iterations.h"
#include "tests/support/program_start.h"
#include "tests/support/temp_home.h"

namespace {

using namespace orvella;

// The means of the steps over the starts, and the fastest main frame.
struct Steps {
  void add(const test::ProgramStart& s) {
    splash += s.splashMs;
    output += s.outputMs;
    best = std::min(best, s.frameMs);
    ++n;
  }
  void report(benchmark::State& state) const {
    if (n == 0) return;
    state.counters["splash_ms"] = splash / n;
    state.counters["output_ms"] = output / n;
    state.counters["best_ms"] = best;
  }
  double splash = 0, output = 0, best = 1e9;
  int n = 0;
};

// One start ended with SIGTERM; false, with the run marked failed, when it did not come up or end cleanly.
bool startOnce(benchmark::State& state, test::ProgramStart* s) {
  *s = test::startAndEnd(QStringLiteral(ORVELLA_PROGRAM), {SIGTERM});
  if (s->shown && s->status == QProcess::NormalExit && s->code == 0 && s->frameMs >= 0 && s->splashMs >= 0 &&
      s->outputMs >= 0)
    return true;
  state.SkipWithError(("the start failed (exit " + std::to_string(s->code) + "):\n" + s->log.toStdString()).c_str());
  return false;
}

void warmStartToMainFrame(benchmark::State& state) {
  test::TempHome home;
  test::ProgramStart s;
  if (!startOnce(state, &s)) return;
  const double cold = s.frameMs;
  Steps steps;
  for (auto _ : state) {
    if (!startOnce(state, &s)) break;
    state.SetIterationTime(s.frameMs / 1000);
    steps.add(s);
  }
  steps.report(state);
  state.counters["cold_ms"] = cold;
  state.SetLabel("goal 2000 ms");
}
BENCHMARK(warmStartToMainFrame)
    ->Name("warm_start_to_main_frame/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterationsOrOneInSmoke(10));

}  // namespace

int main(int argc, char** argv) {
  // QProcess and the waits for the program's log lines want an event loop.
  QCoreApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
