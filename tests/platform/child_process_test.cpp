/*
 * Runs real system programs through runChild and checks how each run is reported: the returned
 * ChildEnd, the captured output and the error text. The cases cover normal and failed exits, the
 * time, output and memory limits, cancelling, and the working directory. Since they start /bin/sh,
 * /bin/echo and the like, they need a Unix-like system.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/process_state.h"

namespace orvella {
namespace {

struct Case {
  const char* name;
  QString program;
  QStringList arguments;
  ChildEnd end;
  QByteArray output;    // Ok only
  const char* errorHas;  // the others
};

TEST(ChildProcess, EndsAsTheProgramDid) {
  const Case cases[] = {
      {"arguments stay whole", "/bin/echo", {"a b", "'c'"}, ChildEnd::Ok, "a b 'c'\n", ""},
      {"exit code and standard error", "/bin/sh", {"-c", "echo oops >&2; exit 3"}, ChildEnd::Failed,
       "", "exit code 3): oops"},
      {"killed by a signal", "/bin/sh", {"-c", "kill -9 $$"}, ChildEnd::Crashed, "", "crashed"},
      {"missing program", "/nonexistent/helper", {}, ChildEnd::NotStarted, "", "cannot start"},
  };
  for (const Case& c : cases) {
    ChildRun run;
    run.program = c.program;
    run.arguments = c.arguments;
    // A marker value: a run that does not end Ok must leave the caller's output as it was.
    QByteArray output = "untouched";
    QString error;
    EXPECT_EQ(runChild(run, &output, &error), c.end) << c.name;
    if (c.end == ChildEnd::Ok) {
      EXPECT_EQ(output, c.output) << c.name;
    } else {
      EXPECT_EQ(output, "untouched") << c.name;
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorHas))) << c.name << ": " << error.toStdString();
    }
  }
}

TEST(ChildProcess, StopsARunThatGoesOnTooLong) {
  ChildRun run;
  run.program = "/bin/sleep";
  run.arguments = {"30"};
  run.timeoutMs = 200;
  QString error;
  EXPECT_EQ(runChild(run, nullptr, &error), ChildEnd::OverLimits);
  EXPECT_TRUE(error.contains("did not finish")) << error.toStdString();

  run.program = "/bin/sh";
  run.arguments = {"-c", "head -c 100000 /dev/zero"};
  // The time limit is raised from 200 ms so that the output limit is what ends this run: 100000
  // bytes against 1000 allowed.
  run.timeoutMs = 10000;
  run.maxOutputBytes = 1000;
  QByteArray output;
  EXPECT_EQ(runChild(run, &output, &error), ChildEnd::OverLimits);
  EXPECT_TRUE(error.contains("printed more than 1000 bytes")) << error.toStdString();
}

TEST(ChildProcess, CancelKillsTheProgramAndSaysSo) {
  // Cancelling must work the same whether the output is collected or thrown away.
  for (bool keepOutput : {true, false}) {
    int asked = 0;
    ChildRun run;
    run.program = "/bin/sleep";
    run.arguments = {"30"};
    // Cancelled on the third question, so the program was running when it was asked.
    run.cancelled = [&asked] { return ++asked >= 3; };
    QByteArray output;
    QString error;
    EXPECT_EQ(runChild(run, keepOutput ? &output : nullptr, &error), ChildEnd::Cancelled);
    // Exactly 3: once the callback has answered true it is not asked again.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(error.contains("cancelled")) << error.toStdString();
  }
}

// A program that starts a helper of its own, as soffice's launcher starts the converter: a
// cancel or a time-out stops the helper too.
TEST(ChildProcess, AStoppedProgramTakesItsHelpersWithIt) {
  for (bool cancel : {true, false}) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath("helper.pid");
    ChildRun run;
    run.program = "/bin/sh";
    // The shell gets pidFile as $0. The pid is written to a .part file and then renamed, so
    // pidFile never exists half written, which matters because the cancel callback fires as soon
    // as it exists. The wait keeps the shell running until it is stopped.
    run.arguments = {"-c", "sleep 60 & echo $! > \"$0.part\"; mv \"$0.part\" \"$0\"; wait", pidFile};
    // When cancelling, the limit is far off so that the cancel comes first; otherwise 1500 ms
    // leaves the shell time to write the pid before it is stopped.
    run.timeoutMs = cancel ? 60000 : 1500;
    if (cancel) run.cancelled = [&pidFile] { return QFile::exists(pidFile); };
    QString error;
    EXPECT_EQ(runChild(run, nullptr, &error), cancel ? ChildEnd::Cancelled : ChildEnd::OverLimits);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the helper started";
    const qint64 helper = file.readAll().trimmed().toLongLong();
    ASSERT_GT(helper, 0);
    // This is the pid of the background sleep, not of the shell that runChild started.
    EXPECT_TRUE(test::waitForProcessEnd(helper)) << (cancel ? "cancelled" : "timed out") << ": helper " << helper;
  }
}

TEST(ChildProcess, ThrownAwayOutputStillEndsOk) {
  ChildRun run;
  run.program = "/bin/echo";
  run.arguments = {"ignored"};
  run.cancelled = [] { return false; };
  EXPECT_EQ(runChild(run, nullptr, nullptr), ChildEnd::Ok);
}

TEST(ChildProcess, TheMemoryLimitHoldsInTheProgramOnly) {
  ChildRun run;
  run.program = "/bin/sh";
  run.arguments = {"-c", "ulimit -v"};
  // 512 MiB is 536870912 bytes; ulimit -v prints it in units of 1024 bytes, hence 524288 below.
  run.memoryLimitBytes = qint64{512} << 20;
  QByteArray output;
  ASSERT_EQ(runChild(run, &output, nullptr), ChildEnd::Ok);
  EXPECT_EQ(output.trimmed(), "524288");  // kilobytes
  // A child inherits its parent's limits, so a limit set in the test process itself would show up
  // again in this second run.
  run.memoryLimitBytes = 0;
  ASSERT_EQ(runChild(run, &output, nullptr), ChildEnd::Ok);
  EXPECT_NE(output.trimmed(), "524288") << "a run without a limit took the last one's";
}

TEST(ChildProcess, WorkingDirectoryIsTheOneGiven) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ChildRun run;
  run.program = "/bin/pwd";
  run.workingDirectory = folder.path();
  QByteArray output;
  ASSERT_EQ(runChild(run, &output, nullptr), ChildEnd::Ok);
  // The temporary folder's path may go through symbolic links, which pwd resolves, so the
  // canonical path is compared.
  EXPECT_EQ(QString::fromLocal8Bit(output).trimmed(), QDir(folder.path()).canonicalPath());
}

}  // namespace
}  // namespace orvella
