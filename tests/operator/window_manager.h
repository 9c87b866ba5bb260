#pragma once

// A window manager on the test's own display, as an operator's desktop has one: drags, focus and
// window placement then go through it. Started for one test and ended by its process id.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace orvella::test {

class WindowManager {
 public:
  WindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    EXPECT_FALSE(openbox.isEmpty()) << "openbox is one of the packages the tests need";
    if (openbox.isEmpty()) return;
    process_.setProgram(openbox);
    process_.setArguments({QStringLiteral("--sm-disable")});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    EXPECT_TRUE(process_.waitForStarted()) << "openbox did not start";
  }
  ~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
};

}  // namespace orvella::test
