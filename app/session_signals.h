#pragma once

// The end of a session from outside: SIGTERM, SIGINT and SIGHUP (a desktop logging out, a service
// stop, Ctrl+C in the terminal). The signal handler only writes the signal's number into a pipe;
// a socket notifier reads it on the user-interface thread and calls the handler there. Once one
// arrived, a second SIGTERM or SIGINT ends the process at once.

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace orvella {

class SessionSignals : public QObject {
 public:
  // Installs the handlers; `onSignal` runs on this object's thread, once per signal taken.
  explicit SessionSignals(std::function<void(int signal)> onSignal);
  // Puts the handlers back as they were.
  ~SessionSignals() override;
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  bool installed() const { return notifier_ != nullptr; }

 private:
  void readPipe();

  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orvella
