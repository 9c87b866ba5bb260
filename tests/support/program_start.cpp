#include "tests/support/program_start.h"

#include <signal.h>
#include <sys/types.h>

#include <QObject>
#include <QStringList>
#include <QtCore/qtestsupport_core.h>

namespace orvella::test {

double startupStepMs(const QString& log, const QString& step) {
  const QString mark = QStringLiteral("start-up %1 ").arg(step);
  const qsizetype at = log.indexOf(mark);
  if (at < 0) return -1;
  const QString rest = log.mid(at + mark.size());
  return rest.left(rest.indexOf(u' ')).toDouble();
}

ProgramStart startAndEnd(const QString& path, std::initializer_list<int> endings, const QProcessEnvironment& extra) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORVELLA_STARTUP_TIMES", "1");
  // Its own plugin registry in the fresh home, as a new user's first start builds it.
  env.remove("GST_REGISTRY");
  const QStringList names = extra.keys();
  for (const QString& name : names) env.insert(name, extra.value(name));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  ProgramStart s;
  QObject::connect(&program, &QProcess::readyReadStandardError,
                   [&] { s.log += QString::fromLocal8Bit(program.readAllStandardError()); });
  program.start(path, {});
  if (!program.waitForStarted(30000)) return s;
  s.shown = QTest::qWaitFor(
                [&] {
                  return program.state() != QProcess::Running ||
                         (s.log.contains("start-up main frame painted") && s.log.contains("start-up output running"));
                },
                120000) &&
            program.state() == QProcess::Running;
  // Signals are not queued: each one after the first waits until the program has taken the one
  // before, so two are never merged into one.
  int taken = 0;
  for (int ending : endings) {
    // Once the program has ended its number reads 0, and kill(0) would signal this whole process
    // group, the test runner with it.
    const qint64 pid = program.processId();
    if (pid <= 0 || program.state() != QProcess::Running) break;
    ::kill(static_cast<pid_t>(pid), ending);
    ++taken;
    if (taken < static_cast<int>(endings.size()))
      (void)QTest::qWaitFor([&] { return s.log.contains(QStringLiteral("signal %1: closing").arg(ending)); }, 30000);
  }
  if (!program.waitForFinished(60000)) {
    program.kill();
    program.waitForFinished();
  }
  s.log += QString::fromLocal8Bit(program.readAllStandardError());
  s.status = program.exitStatus();
  s.code = program.exitCode();
  s.splashMs = startupStepMs(s.log, "splash painted");
  s.frameMs = startupStepMs(s.log, "main frame painted");
  s.outputMs = startupStepMs(s.log, "output running");
  return s;
}

}  // namespace orvella::test
