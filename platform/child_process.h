#pragma once

#include <functional>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a helper program (mdbtools, the King James text, the presentation converter) and collects
// what it prints. The program gets an argument list, never a shell command line, so a path with
// blanks or quotes stays one argument; its input is empty, and it is killed when it runs too
// long, prints too much or is cancelled.
namespace orvella {

struct ChildRun {
  QString program;
  QStringList arguments;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString workingDirectory;  // empty: the caller's
  int timeoutMs = 120000;
  qint64 maxOutputBytes = 512LL * 1024 * 1024;
  // The address space the program may take; 0: no limit of its own.
  qint64 memoryLimitBytes = 0;
  // Asked every kCancelPollMs while the program runs; true kills it.
  std::function<bool()> cancelled;
};

inline constexpr int kCancelPollMs = 100;

enum class ChildEnd {
  Ok,          // ended normally with exit code 0
  NotStarted,  // the program could not be started
  Cancelled,   // `cancelled` said so; the program was killed
  OverLimits,  // it ran too long or printed too much; the program was killed
  Crashed,     // it ended on a signal (over its memory limit, most likely)
  Failed,      // it ended with another exit code
};

// Ok with the standard output in `output` (null: the output is thrown away); otherwise, in
// `error`, why (it did not start, timed out, printed too much, crashed, or its exit code and the
// start of what it wrote to standard error).
ChildEnd runChild(const ChildRun& run, QByteArray* output, QString* error);

}  // namespace orvella
