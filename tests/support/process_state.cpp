/*
 * Judges from /proc whether a process has ended, and polls that answer until a deadline.
 */
#include "tests/support/process_state.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace orvella::test {

bool processEnded(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  // "pid (name) state ...": the name may hold blanks and parentheses.
  const QByteArray line = stat.readAll();
  // The last ')' ends the name: in "7 (a) b) S 1" it is the one before " S". An empty read has
  // none and counts as ended.
  const qsizetype close = line.lastIndexOf(')');
  return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool waitForProcessEnd(qint64 pid, int ms) {
  const QDeadlineTimer deadline(ms);
  while (!processEnded(pid) && !deadline.hasExpired()) QThread::yieldCurrentThread();
  // The loop may have stopped for either reason, so a process that ended right at the deadline
  // still counts as ended and gets no signal.
  if (processEnded(pid)) return true;
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  return false;
}

}  // namespace orvella::test
