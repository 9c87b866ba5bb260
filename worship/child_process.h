#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a helper program (mdbtools, the King James text) and collects what it prints. The program
// gets an argument list, never a shell command line, so a path with blanks or quotes stays one
// argument; its input is empty, and it is killed when it runs too long or prints too much.
namespace orvella {

struct ChildRun {
  QString program;
  QStringList arguments;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QString workingDirectory;  // empty: the caller's
  int timeoutMs = 120000;
  qint64 maxOutputBytes = 512LL * 1024 * 1024;
};

// The standard output of a run that ended normally with exit code 0; otherwise false and, in
// `error`, why (it did not start, timed out, printed too much, crashed, or its exit code and the
// start of what it wrote to standard error).
bool runChild(const ChildRun& run, QByteArray* output, QString* error);

}  // namespace orvella
