#include "platform/startup_timeline.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvella {

namespace {

// Field 22 of /proc/self/stat: the start time in clock ticks since boot.
double execTicksSinceBoot() {
  char text[1024] = {};
  FILE* file = std::fopen("/proc/self/stat", "r");
  if (!file) return -1;
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = '\0';
  // The command name may hold blanks: count fields from its closing parenthesis.
  const char* p = std::strrchr(text, ')');
  for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
  return p ? std::strtod(p + 1, nullptr) : -1;
}

bool wanted() {
  static const bool on = std::getenv("ORVELLA_STARTUP_TIMES") != nullptr;
  return on;
}

}  // namespace

double msSinceExec() {
  static const double startMs = execTicksSinceBoot() * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - startMs;
}

void markStartup(const char* step) {
  if (!wanted()) return;
  // A few steps only; each is written once however often it is reached.
  static std::array<std::atomic<const char*>, 16> seen{};
  for (auto& slot : seen) {
    const char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, step)) break;
    if (expected == step || std::strcmp(expected, step) == 0) return;
  }
  std::fprintf(stderr, "orvella: start-up %s %.0f ms\n", step, msSinceExec());
}

}  // namespace orvella
