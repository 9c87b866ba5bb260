/*
 * Runs one program to its end while gathering its standard output in memory, and turns each bad
 * ending into false with a reason. A single deadline covers both the start and the reading, so a
 * slow start leaves less time for the output.
 */
#include "worship/child_process.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QProcess>

namespace orvella {

namespace {

constexpr int kStderrShown = 300;

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool runChild(const ChildRun& run, QByteArray* output, QString* error) {
  QProcess p;
  p.setProgram(run.program);
  p.setArguments(run.arguments);
  p.setProcessEnvironment(run.environment);
  if (!run.workingDirectory.isEmpty()) p.setWorkingDirectory(run.workingDirectory);
  p.setStandardInputFile(QProcess::nullDevice());

  const QDeadlineTimer deadline(run.timeoutMs);
  p.start(QIODevice::ReadOnly);
  if (!p.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0))))
    return fail(error, QStringLiteral("cannot start %1: %2").arg(run.program, p.errorString()));

  // Handed to the caller only on success; after a failure `output` is as it was.
  QByteArray out;
  // A run that goes wrong is killed and reaped, so it leaves no zombie behind.
  auto stop = [&p, error](const QString& why) {
    p.kill();
    p.waitForFinished(2000);
    return fail(error, why);
  };
  const QString tooMuch =
      QStringLiteral("%1 printed more than %2 bytes").arg(run.program).arg(run.maxOutputBytes);
  for (;;) {
    // Read before the wait and the read below, so that after the program is seen to have ended the
    // loop still collects what was left in the pipe before it stops.
    const bool running = p.state() != QProcess::NotRunning;
    if (running && deadline.hasExpired())
      return stop(QStringLiteral("%1 did not finish in %2 ms").arg(run.program).arg(run.timeoutMs));
    if (running) p.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    out += p.readAllStandardOutput();
    // Tested after each read, so the limit itself is still allowed.
    if (out.size() > run.maxOutputBytes) return stop(tooMuch);
    if (!running) break;
  }
  if (p.exitStatus() != QProcess::NormalExit)
    return fail(error, QStringLiteral("%1 crashed").arg(run.program));
  if (p.exitCode() != 0) {
    const QString said =
        QString::fromLocal8Bit(p.readAllStandardError().left(kStderrShown)).trimmed();
    return fail(error, QStringLiteral("%1 failed (exit code %2): %3")
                           .arg(run.program)
                           .arg(p.exitCode())
                           .arg(said));
  }
  *output = std::move(out);
  return true;
}

}  // namespace orvella
