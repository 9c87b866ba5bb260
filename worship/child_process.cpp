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

  QByteArray out;
  auto stop = [&p](QString* e, const QString& why) {
    p.kill();
    p.waitForFinished(2000);
    return fail(e, why);
  };
  while (p.state() != QProcess::NotRunning) {
    if (deadline.hasExpired())
      return stop(error, QStringLiteral("%1 did not finish in %2 ms").arg(run.program).arg(run.timeoutMs));
    p.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    out += p.readAllStandardOutput();
    if (out.size() > run.maxOutputBytes)
      return stop(error, QStringLiteral("%1 printed more than %2 bytes").arg(run.program).arg(run.maxOutputBytes));
  }
  out += p.readAllStandardOutput();
  if (out.size() > run.maxOutputBytes)
    return fail(error, QStringLiteral("%1 printed more than %2 bytes").arg(run.program).arg(run.maxOutputBytes));
  if (p.exitStatus() != QProcess::NormalExit)
    return fail(error, QStringLiteral("%1 crashed").arg(run.program));
  if (p.exitCode() != 0) {
    const QString said = QString::fromLocal8Bit(p.readAllStandardError().left(kStderrShown)).trimmed();
    return fail(error, QStringLiteral("%1 failed (exit code %2): %3").arg(run.program).arg(p.exitCode()).arg(said));
  }
  *output = std::move(out);
  return true;
}

}  // namespace orvella
