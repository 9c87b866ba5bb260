#pragma once

// A main frame without a board in a fresh home, with its messages answered by a recording
// prompter: the window tests start from it.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/message_bus.h"
#include "platform/main_frame_mode.h"
#include "project/document.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "tests/app/worship_db_seed.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella::test {

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFileServices();
    seedWorshipDatabases(worshipDbFolder());
    setMainFrameMode(kModeEdit);
    frame = std::make_unique<CMainFrame>(app, nullptr);
    ASSERT_TRUE(frame->Create());
    app.m_bStartupDone = 1;
  }
  void TearDown() override {
    frame.reset();
    setMainFrameMode(kModeEdit);
  }

  // A new HD project in its own folder, opened in a tab; null when it could not be.
  CLumatixDoc* openProject(const QString& name) {
    QString path = home.path(name);
    QDir().mkpath(path);
    if (!CreateProjectFiles(&path, 1920, 1080) || !frame->documents().OpenDocument(path)) return nullptr;
    return frame->documents().GetActiveDoc();
  }

  TempHome home;
  RecordingPrompter answers;
  MessageBus bus;
  CLumatixApp app;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace orvella::test
