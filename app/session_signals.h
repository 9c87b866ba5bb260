#pragma once

// The end of a session from outside: SIGTERM, SIGINT and SIGHUP (a desktop logging out, a service
// stop, Ctrl+C in the terminal). The signal handler only writes the signal's number into a pipe;
// a socket notifier reads it on the user-interface thread and calls the handler there. Once one
// arrived, a second SIGTERM or SIGINT ends the process at once.
//
// A user-interface thread that is busy does not read the pipe: a watchdog thread hears the same
// signal and, when the user-interface thread has not taken it within the grace time, runs the
// busy handler on the watchdog thread (which saves what it can and ends the process).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QObject>

class QSocketNotifier;

namespace orvella {

class SessionSignals : public QObject {
 public:
  // Installs the handlers; `onSignal` runs on this object's thread, once per signal taken;
  // `onBusy`, when given, on the watchdog thread once a signal was not taken within `grace`.
  explicit SessionSignals(std::function<void(int signal)> onSignal, std::function<void()> onBusy = {},
                          std::chrono::milliseconds grace = std::chrono::seconds(10));
  // Puts the handlers back as they were and stops the watchdog.
  ~SessionSignals() override;
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  bool installed() const { return notifier_ != nullptr; }

 private:
  void readPipe();
  void watch();

  std::function<void(int)> onSignal_;
  std::function<void()> onBusy_;
  std::chrono::milliseconds grace_;
  QSocketNotifier* notifier_ = nullptr;
  std::mutex mutex_;
  std::condition_variable takenOrStopped_;
  bool taken_ = false;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace orvella
