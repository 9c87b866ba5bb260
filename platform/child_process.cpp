#include "platform/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <QDeadlineTimer>
#include <QProcess>

namespace orvella {

namespace {

constexpr int kStderrShown = 300;

ChildEnd fail(QString* error, const QString& why, ChildEnd end = ChildEnd::Failed) {
  if (error) *error = why;
  return end;
}

}  // namespace

ChildEnd runChild(const ChildRun& run, QByteArray* output, QString* error) {
  QProcess p;
  p.setProgram(run.program);
  p.setArguments(run.arguments);
  p.setProcessEnvironment(run.environment);
  if (!run.workingDirectory.isEmpty()) p.setWorkingDirectory(run.workingDirectory);
  p.setStandardInputFile(QProcess::nullDevice());
  if (!output) p.setStandardOutputFile(QProcess::nullDevice());
  // In the child, before the program runs: only async-signal-safe calls. The program leads a
  // process group of its own, so a kill reaches the helpers it starts (soffice's launcher runs
  // the converter as its child).
  const auto bytes = static_cast<rlim_t>(std::max<qint64>(run.memoryLimitBytes, 0));
  p.setChildProcessModifier([bytes] {
    ::setpgid(0, 0);
    if (bytes > 0) {
      const struct rlimit limit = {bytes, bytes};
      ::setrlimit(RLIMIT_AS, &limit);
    }
  });

  const QDeadlineTimer deadline(run.timeoutMs);
  p.start(QIODevice::ReadOnly);
  if (!p.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0))))
    return fail(error, QStringLiteral("cannot start %1: %2").arg(run.program, p.errorString()),
                ChildEnd::NotStarted);

  QByteArray out;
  // A run that goes wrong is killed and reaped, so it leaves no zombie behind.
  auto stop = [&p, error](const QString& why, ChildEnd end = ChildEnd::Failed) {
    if (const qint64 pid = p.processId(); pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
    p.kill();
    p.waitForFinished(2000);
    return fail(error, why, end);
  };
  const QString tooMuch =
      QStringLiteral("%1 printed more than %2 bytes").arg(run.program).arg(run.maxOutputBytes);
  for (;;) {
    const bool running = p.state() != QProcess::NotRunning;
    if (running && run.cancelled && run.cancelled())
      return stop(QStringLiteral("%1 was cancelled").arg(run.program), ChildEnd::Cancelled);
    if (running && deadline.hasExpired())
      return stop(QStringLiteral("%1 did not finish in %2 ms").arg(run.program).arg(run.timeoutMs),
                  ChildEnd::OverLimits);
    qint64 wait = std::max<qint64>(deadline.remainingTime(), 1);
    if (run.cancelled) wait = std::min<qint64>(wait, kCancelPollMs);
    // Without output to read, waitForFinished is what returns once the program ends.
    if (running && output) p.waitForReadyRead(static_cast<int>(wait));
    else if (running) p.waitForFinished(static_cast<int>(wait));
    if (output) out += p.readAllStandardOutput();
    if (out.size() > run.maxOutputBytes) return stop(tooMuch, ChildEnd::OverLimits);
    if (!running) break;
  }
  if (p.exitStatus() != QProcess::NormalExit)
    return fail(error, QStringLiteral("%1 crashed").arg(run.program), ChildEnd::Crashed);
  if (p.exitCode() != 0) {
    const QString said =
        QString::fromLocal8Bit(p.readAllStandardError().left(kStderrShown)).trimmed();
    return fail(error, QStringLiteral("%1 failed (exit code %2): %3")
                           .arg(run.program)
                           .arg(p.exitCode())
                           .arg(said));
  }
  if (output) *output = std::move(out);
  return ChildEnd::Ok;
}

}  // namespace orvella
