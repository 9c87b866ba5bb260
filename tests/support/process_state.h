#pragma once

// Whether a process the test did not start itself (a helper of a helper) has ended.

#include <QtGlobal>

namespace orvella::test {

// Gone, or a zombie that nobody reaped yet.
bool processEnded(qint64 pid);
// Waits for that until `ms` have passed (a SIGKILL sent is delivered a moment later); true once it
// has ended. A process still running then is killed, so no test leaves one behind.
bool waitForProcessEnd(qint64 pid, int ms = 10000);

}  // namespace orvella::test
