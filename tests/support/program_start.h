#pragma once

// One start of the program itself, as ./run.sh starts it, in the current HOME with its start-up
// timeline written to stderr, ended from outside once it is up: for the start-up tests and the
// start-up benchmark.

#include <initializer_list>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace orvella::test {

struct ProgramStart {
  bool shown = false;  // its main frame painted and its output ran while it was still running
  // The steps' milliseconds since the program's exec, from its own timeline; -1 when not written.
  double splashMs = -1, frameMs = -1, outputMs = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QString log;  // its stderr
};

// The milliseconds a start-up log gives `step` ("main frame painted", ...); -1 when it has none.
double startupStepMs(const QString& log, const QString& step);

// Starts `program` with this process's environment and `extra` over it, waits until its main frame
// has painted and its output runs, then sends it `endings` and waits for its end.
ProgramStart startAndEnd(const QString& program, std::initializer_list<int> endings,
                         const QProcessEnvironment& extra = {});

}  // namespace orvella::test
