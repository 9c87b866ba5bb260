/*
 * Turns three signals into ordinary calls outside the signal handler. The handler writes the
 * number into two pipes: one feeds readPipe on the object's thread, the other wakes the watch
 * thread, which waits the grace time for readPipe to set taken_ and otherwise runs the busy
 * handler. The pipes are process-wide, so one installed object at a time can use them.
 */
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
constexpr unsigned char kStopWatch = 0;  // no signal has this number

// What the handler touches: only these, and only with async-signal-safe calls.
int g_pipe[2] = {-1, -1};
int g_watch[2] = {-1, -1};
volatile sig_atomic_t g_taken = 0;
// Same order as kSignals: entry i is put back for signal i, so both arrays must grow together.
struct sigaction g_previous[3];

void writeByte(int fd, unsigned char byte) {
  [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // a full pipe already holds one
}

void onSignal(int signal) {
  if (g_taken && (signal == SIGTERM || signal == SIGINT)) {
    // Asked twice: the default action ends the process now.
    ::signal(signal, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raised one ends the process once
    // this returns.
    raise(signal);
    return;
  }
  g_taken = 1;
  const int saved = errno;
  writeByte(g_pipe[1], static_cast<unsigned char>(signal));
  writeByte(g_watch[1], static_cast<unsigned char>(signal));
  errno = saved;
}

void closePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace

SessionSignals::SessionSignals(std::function<void(int)> onSignal, std::function<void()> onBusy,
                               std::chrono::milliseconds grace)
    : onSignal_(std::move(onSignal)), onBusy_(std::move(onBusy)), grace_(grace) {
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(g_watch, O_CLOEXEC) != 0) {
    std::perror("orvella: no session signals");
    // When another object holds the pipes, g_watch is open and both stay; when only the second
    // pipe2 failed, the first pipe is closed again.
    if (g_watch[0] < 0) closePipe(g_pipe);
    return;
  }
  fcntl(g_watch[1], F_SETFL, O_NONBLOCK);  // the handler never blocks; the watchdog's end may
  g_taken = 0;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
  watchdog_ = std::thread([this] { watch(); });
  struct sigaction action = {};
  action.sa_handler = &orvella::onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

SessionSignals::~SessionSignals() {
  if (!notifier_) return;
  // The handlers go back first, so that none writes into a pipe closed below.
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  takenOrStopped_.notify_all();
  // The watchdog may sit in read or in the grace wait: this byte ends the first, the notification
  // the second.
  writeByte(g_watch[1], kStopWatch);
  watchdog_.join();
  delete notifier_;
  closePipe(g_pipe);
  closePipe(g_watch);
}

void SessionSignals::readPipe() {
  {
    std::lock_guard lock(mutex_);
    // Set before onSignal_ runs, so a slow handler there does not count as busy.
    taken_ = true;
  }
  takenOrStopped_.notify_all();
  unsigned char number = 0;
  // Drains the non-blocking pipe: SIGTERM followed by SIGHUP gives two calls, with 15 and then 1.
  while (read(g_pipe[0], &number, 1) == 1)
    if (onSignal_) onSignal_(number);
}

void SessionSignals::watch() {
  unsigned char number = kStopWatch;
  for (;;) {
    const ssize_t n = read(g_watch[0], &number, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
  if (number == kStopWatch) return;
  std::unique_lock lock(mutex_);
  if (takenOrStopped_.wait_for(lock, grace_, [this] { return taken_ || stopping_; })) return;
  // Lets readPipe and the destructor take the mutex while the busy handler runs.
  lock.unlock();
  std::fprintf(stderr, "orvella: signal %d not taken within %lld ms: the program is busy\n", number,
               static_cast<long long>(grace_.count()));
  if (onBusy_) onBusy_();
}

}  // namespace orvella
