// The project's saves under the power-loss model: a kill leaves every written byte in the kernel's
// cache, a power cut does not. Every prefix of a save's system calls is replayed under the loss
// rules, and each folder that could result must open as the old project or the new one; once the
// save has returned, only as the new one.

#include <gtest/gtest.h>

#include <optional>

#include <QDir>

#include "objects/object_factory.h"
#include "objects/text_object.h"
#include "project/document.h"
#include "project/project_files.h"
#include "tests/support/power_loss_model.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::CrashState;
using test::FolderFiles;


void setHoldEverywhere(CProjectManager& project, int32_t seconds) {
  project.ExecuteCommand(CommandValue{}, kCmdSelectAllOthers);
  project.ApplyEffectCommand(seconds, kCmdHoldSeconds);
}

// Two pages with a text and a shape each, saved and closed: the old state.
FolderFiles makeProject(const QString& folder) {
  QDir().mkpath(folder);
  QString path = folder;
  EXPECT_TRUE(CreateProjectFiles(&path, 1920, 1080));
  HeadlessDocumentShell shell;
  CLumatixDoc doc(&shell);
  EXPECT_TRUE(doc.OnOpenDocument(path));
  CProjectManager& project = *doc.project();
  project.InsertPage(0);
  for (const auto& page : project.pages()) {
    auto text = createObject(kObjectText, page.get());
    static_cast<CLMXObjectText*>(text.get())->SetTextString(QStringLiteral("Closing credits"));
    page->AddObject(std::move(text));
    page->AddObject(createObject(kObjectShape, page.get()));
  }
  setHoldEverywhere(project, 1);
  EXPECT_TRUE(doc.Save() && doc.OnCloseDocument());
  return test::readFolder(folder);
}

enum class Action { AutoSave, Save, Close };

const char* nameOf(Action action) {
  switch (action) {
    case Action::AutoSave: return "auto-save";
    case Action::Save: return "save";
    case Action::Close: break;
  }
  return "close";
}

struct SaveLog {
  FolderFiles before;
  FolderFiles after;
  std::vector<test::RecordedCall> calls;
};

// Changes every page of the old project in `folder` and saves or closes it, recording the writer's
// calls; with `leaveOut` the writer makes none of that kind of flush.
SaveLog recordSave(const QString& folder, const FolderFiles& old, Action action,
                   std::optional<ReplaceCall> leaveOut = std::nullopt) {
  SaveLog log;
  EXPECT_TRUE(test::writeFolder(folder, old));
  log.before = test::readFolder(folder);
  HeadlessDocumentShell shell;
  shell.autoSave = true;  // closing saves without asking
  CLumatixDoc doc(&shell);
  EXPECT_TRUE(doc.OnOpenDocument(folder + u'/' + kProjectFileName));
  // Opening starts a working copy of its own; the log begins with the operator's change.
  log.before = test::readFolder(folder);
  setHoldEverywhere(*doc.project(), 7);
  // Changed pages rewrite their thumbnails too, in the project's Data folder.
  for (const auto& page : doc.project()->pages()) page->SetModified(true);
  {
    test::SaveRecorder recorder(leaveOut);
    EXPECT_TRUE(action == Action::AutoSave ? doc.AutoSave()
                : action == Action::Save   ? doc.Save()
                                           : doc.OnCloseDocument());
    EXPECT_EQ(recorder.flushesNotMade(), 0) << "the writer reported flushes it did not make";
    log.calls = recorder.calls;
  }
  log.after = test::readFolder(folder);
  return log;
}

// The folder's files after the document has opened the project in it, as it opens any project;
// nothing when it does not open.
std::optional<FolderFiles> openedFrom(const QString& scratch, const FolderFiles& files) {
  if (!test::writeFolder(scratch, files)) return std::nullopt;
  HeadlessDocumentShell shell;
  CLumatixDoc doc(&shell);
  if (!doc.OnOpenDocument(scratch + u'/' + kProjectFileName)) return std::nullopt;
  return test::readFolder(scratch);
}

// Empty when every crash state of the log opens as the old or the new project, the state after
// the last call only as the new one; otherwise the first state that does not.
QString powerLossFailure(const QString& root, const QString& scratch, const SaveLog& log) {
  const std::optional<FolderFiles> old = openedFrom(scratch, log.before);
  const std::optional<FolderFiles> fresh = openedFrom(scratch, log.after);
  if (!old || !fresh) return QStringLiteral("the old or the new project does not open");
  if (*old == *fresh) return QStringLiteral("the save changed nothing");
  for (const CrashState& state : test::crashStates(root, log.before, log.calls)) {
    const std::optional<FolderFiles> got = openedFrom(scratch, state.files);
    const bool returned = state.cut == log.calls.size();
    const char* why = !got                    ? "does not open"
                      : returned && *got != *fresh ? "is not the new project after the save returned"
                      : !test::eachFileOldOrNew(*got, *old, *fresh) ? "is neither the old nor the new project"
                                                              : nullptr;
    if (why)
      return QStringLiteral("cut after %1 of %2 calls (%3): %4")
          .arg(state.cut)
          .arg(log.calls.size())
          .arg(state.choice, QLatin1String(why));
  }
  return {};
}

class PowerLoss : public ::testing::Test {
 protected:
  test::TempHome home_;
  const QString folder_ = home_.path("Show");
  const QString scratch_ = home_.path("Replay");
  const FolderFiles old_ = makeProject(home_.path("Show"));
};

TEST_F(PowerLoss, TodaysWriterKeepsTheOldOrTheNewProject) {
  for (const Action action : {Action::AutoSave, Action::Save, Action::Close}) {
    const SaveLog log = recordSave(folder_, old_, action);
    ASSERT_GE(log.calls.size(), 12u) << nameOf(action);  // the project and two thumbnails
    EXPECT_EQ(powerLossFailure(folder_, scratch_, log), QString()) << nameOf(action);
  }
}

// The check sees each flush of the writer: without either one, some power cut loses a save.
TEST_F(PowerLoss, AWriterWithoutEitherFlushFails) {
  for (const ReplaceCall flush : {ReplaceCall::Sync, ReplaceCall::SyncFolder}) {
    for (const Action action : {Action::AutoSave, Action::Save}) {
      const SaveLog log = recordSave(folder_, old_, action, flush);
      EXPECT_NE(powerLossFailure(folder_, scratch_, log), QString())
          << (flush == ReplaceCall::Sync ? "file" : "folder") << " flush left out, "
          << nameOf(action);
    }
  }
}

}  // namespace
}  // namespace orvella
