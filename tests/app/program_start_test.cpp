#include "tests/support/program_start.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace orvella {
namespace {

volatile sig_atomic_t g_terminations = 0;
void countTermination(int) { g_terminations = g_terminations + 1; }

// A program that has ended before it is told to end: only the program is ever signalled, never
// the process group the test runs in. The test first takes a group of its own, so that a fault
// here ends this test alone and not the run that started it.
TEST(ProgramStart, EndingAProgramThatHasAlreadyEndedSignalsNobodyElse) {
  const pid_t group = ::getpgrp();
  ASSERT_EQ(::setpgid(0, 0), 0);
  struct sigaction counting = {}, previous = {};
  counting.sa_handler = &countTermination;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &counting, &previous), 0);
  g_terminations = 0;

  const test::ProgramStart s = test::startAndEnd(QStringLiteral("/bin/true"), {SIGTERM, SIGTERM});
  EXPECT_FALSE(s.shown);
  EXPECT_EQ(s.status, QProcess::NormalExit);
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(g_terminations, 0) << "the test's own process group was signalled";

  ::sigaction(SIGTERM, &previous, nullptr);
  ::setpgid(0, group);
}

}  // namespace
}  // namespace orvella
