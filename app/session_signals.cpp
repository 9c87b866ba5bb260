#include "app/session_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QSocketNotifier>

namespace orvella {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler touches: only these, and only with async-signal-safe calls.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_taken = 0;
struct sigaction g_previous[3];

void onSignal(int signal) {
  if (g_taken && (signal == SIGTERM || signal == SIGINT)) {
    // Asked twice: the default action ends the process now.
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  g_taken = 1;
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = write(g_pipe[1], &number, 1);  // a full pipe already holds one
  errno = saved;
}

}  // namespace

SessionSignals::SessionSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("orvella: no session signals");
    return;
  }
  g_taken = 0;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
  struct sigaction action = {};
  action.sa_handler = &orvella::onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

SessionSignals::~SessionSignals() {
  if (!notifier_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  delete notifier_;
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void SessionSignals::readPipe() {
  unsigned char number = 0;
  while (read(g_pipe[0], &number, 1) == 1)
    if (onSignal_) onSignal_(number);
}

}  // namespace orvella
