/*
 * Pumps this thread's event queue between checks, so a condition already true returns at once and
 * even a zero deadline gets one check.
 */
#include "tests/support/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace orvella::test {

bool waitForEvents(const std::function<bool()>& done, int deadlineMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > deadlineMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

}  // namespace orvella::test
