/*
 * Tests a project document against real files in a temporary home: opening, saving, closing,
 * recovery, saving elsewhere and export. The fixture makes a one-page project, while a shell and a
 * prompter stand in for the user interface, giving prepared answers and recording what they were
 * told. A test marks the first page with a tag, drives the document, then opens the files again to
 * see which tag survived. Auto-saved work goes to a working copy beside the project file, and
 * closing commits or drops it. Failed writes come from a replace hook.
 */
#include "project/document.h"

#include <gtest/gtest.h>

#include <deque>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/strings.h"
#include "project/project_files.h"
#include "render/tga_file.h"
#include "resources/string_ids.h"
#include "tests/project/project_fakes.h"
#include "tests/support/power_loss_model.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::ProjectRig;

// Stands in for the windows around a document. A test sets the answers and the frame mode before a
// call and reads the recorded fields after it. Documents are given a pointer to the shell, so it
// has to outlive them.
class RecordingShell : public HeadlessDocumentShell {
 public:
  int32_t mode() const override { return frame.frameMode; }
  void ShowSavedMessage(const QString& text) override { saved.push_back(text); }
  void addOpenProject(const QString& path) override { open.push_back(path); }
  // Takes out each entry for the path, so entries added by earlier openings of the same project go
  // with it.
  void removeOpenProject(const QString& path) override { open.removeAll(path); }
  void setLastProject(const QString& path, const QString& workspace) override {
    lastProject = path;
    lastWorkspace = workspace;
  }
  std::optional<QString> askSaveAsFolder(const QString& location,
                                         const QString& proposedName) override {
    asked = {location, proposedName};
    return saveAsAnswer;
  }
  std::optional<QString> askExportPath(const QString& /*title*/) override {
    // The first call returns exportAnswer. Later calls take the front of the queue and store it,
    // so the last answer repeats once the queue is empty: "a.png" with a queue of {nullopt} gives
    // "a.png", nullopt, nullopt. A test with a filled queue must set exportAsked back to 0 before
    // a new export, or its first answer comes from the queue.
    if (++exportAsked == 1 || laterExportAnswers.empty()) return exportAnswer;
    exportAnswer = laterExportAnswers.front();
    laterExportAnswers.pop_front();
    return exportAnswer;
  }
  bool renderForExport(CPageManager& /*page*/, uint32_t* pixels, int width, int height) override {
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, 0xFF112233u);
    return true;
  }
  ProjectFrame* projectFrame() override { return &frame; }
  PageView* pageView() override { return &view; }

  test::FakeView view;
  test::FakeProjectFrame frame;
  QStringList saved;
  QStringList open;
  QString lastProject;
  QString lastWorkspace;
  std::pair<QString, QString> asked;
  std::optional<QString> saveAsAnswer;
  std::optional<QString> exportAnswer;
  // Taken one by one after the first answer, for a dialog shown again.
  std::deque<std::optional<QString>> laterExportAnswers;
  int exportAsked = 0;
};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    QDir().mkpath(folder);
    // CreateProjectFiles is given the folder in `path` and leaves the path of the project file
    // there.
    QString path = folder;
    EXPECT_TRUE(CreateProjectFiles(&path, 1920, 1080));
    projectFile = path;
    workingCopy = projectFile + ".backup";
  }
  // The hook is not tied to one test, so a test that ends early would otherwise hand its failing
  // writes to the next.
  ~DocumentTest() override { setReplaceHook(nullptr); }

  // Opens the project in a new document.
  std::unique_ptr<CLumatixDoc> open() {
    auto doc = std::make_unique<CLumatixDoc>(&shell);
    EXPECT_TRUE(doc->OnOpenDocument(projectFile));
    return doc;
  }
  // The page has to be marked as modified as well, because Save and AutoSave write nothing for a
  // project without changes.
  static void change(CLumatixDoc& doc, int32_t tag) {
    CPageManager* page = doc.project()->GetPage(0);
    ProjectRig::setTag(*page, tag);
    page->SetModified(true);
  }
  // The first page's tag as the file at `path` holds it; -1 when it does not open.
  int32_t tagIn(const QString& path) {
    // A shell of its own keeps the calls recorded in `shell` as they were. This is a full opening:
    // a readable working copy beside `path` is restored in preference to the file, and one is
    // started if there is none. Tests that expect no working copy therefore check that before they
    // call this.
    RecordingShell other;
    CLumatixDoc doc(&other);
    if (!doc.OnOpenDocument(path)) return -1;
    return ProjectRig::tag(*doc.project()->GetPage(0));
  }

  test::TempHome home;
  test::RecordingPrompter prompter;
  RecordingShell shell;
  QString folder = home.path("Workspaces/Show");
  QString projectFile;
  QString workingCopy;
};

TEST_F(DocumentTest, OpeningSetsThePathsAndStartsAWorkingCopy) {
  auto doc = open();
  EXPECT_EQ(doc->GetTitle(), "Show");
  EXPECT_EQ(doc->GetWorkspace(), home.path("Workspaces"));
  EXPECT_EQ(doc->GetProjectFolder(), folder + "/");
  EXPECT_EQ(doc->dataFolder(), folder + "/Data/");
  EXPECT_EQ(doc->objectFolder(), folder + "/Object/");
  EXPECT_TRUE(QFile::exists(workingCopy));
  EXPECT_FALSE(doc->IsRecovered());
  EXPECT_EQ(doc->project()->pageCount(), 1);
  EXPECT_EQ(shell.open, QStringList{projectFile});
  EXPECT_EQ(shell.lastProject, projectFile);
  EXPECT_EQ(shell.lastWorkspace, home.path("Workspaces"));

  // A project without changes is not written and nothing is shown.
  const QByteArray before = test::readFile(workingCopy);
  // False here means that there was nothing to write. A failed save returns false too, so the
  // texts shown by the shell and the prompter tell the two apart.
  EXPECT_FALSE(doc->Save());
  EXPECT_FALSE(doc->AutoSave());
  EXPECT_EQ(test::readFile(workingCopy), before);
  EXPECT_TRUE(shell.saved.isEmpty());
}

TEST_F(DocumentTest, SaveWritesTheWorkingCopyAndTheProjectFile) {
  auto doc = open();
  change(*doc, 5);
  EXPECT_TRUE(doc->Save());
  EXPECT_FALSE(doc->project()->IsModified());
  EXPECT_EQ(shell.saved, QStringList{"Show" + loadString(kMsgSaved)});
  EXPECT_EQ(tagIn(projectFile), 5);
}

// Three states are kept apart: 5 is saved, 9 is only auto-saved and 11 is only in memory. No has
// to drop both 9 and 11, while a new page's tag of 1 would mean a return to the opening.
TEST_F(DocumentTest, NoAtClosingGoesBackToTheLastSaveNotToTheOpening) {
  auto doc = open();
  change(*doc, 5);
  doc->Save();
  change(*doc, 9);
  EXPECT_TRUE(doc->AutoSave());
  // Without this change no question would come: after AutoSave the project counts as unchanged,
  // and closing would commit the 9.
  change(*doc, 11);
  // The recording prompter answers No.
  EXPECT_TRUE(doc->OnCloseDocument());
  ASSERT_EQ(prompter.ids(), std::vector<int>{kMsgSaveChanges});
  EXPECT_EQ(prompter.messages()[0].text, "Show " + loadString(kMsgSaveChanges) + "\n");
  EXPECT_EQ(doc->project(), nullptr);
  EXPECT_FALSE(QFile::exists(workingCopy));
  EXPECT_TRUE(shell.open.isEmpty());
  EXPECT_EQ(tagIn(projectFile), 5);
}

TEST_F(DocumentTest, ClosingCommitsTheChanges) {
  struct Case {
    const char* name;
    bool autoSave;
    bool autoSavedFirst;  // the timer saved, so the project is unchanged at closing
    int reply;            // to the question, when it is asked
    int questions;
  } const cases[] = {{"auto-save on never asks", true, false, kReplyNo, 0},
                     {"Yes saves", false, false, kReplyYes, 1},
                     {"an unchanged project is not asked about", false, true, kReplyNo, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingPrompter answers;
    answers.queueReply(c.reply);
    shell.autoSave = c.autoSave;
    auto doc = open();
    change(*doc, 21);
    // AutoSave leaves the project unmodified, so closing has nothing to ask, yet the work in the
    // working copy must still reach the project file.
    if (c.autoSavedFirst) doc->AutoSave();
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(static_cast<int>(answers.messages().size()), c.questions);
    EXPECT_FALSE(QFile::exists(workingCopy));
    EXPECT_EQ(tagIn(projectFile), 21);
  }
}

TEST_F(DocumentTest, ClosingInPlayModeIsRefused) {
  auto doc = open();
  // Set after the opening; shell.mode() hands it to the document. A refused close must leave the
  // project loaded.
  shell.frame.frameMode = kModePlay;
  EXPECT_FALSE(doc->OnCloseDocument());
  EXPECT_EQ(prompter.ids(), std::vector<int>{kMsgExitPlayMode});
  EXPECT_NE(doc->project(), nullptr);
}

// Recovery ---------------------------------------------------------------------------------------

TEST_F(DocumentTest, AWorkingCopyLeftBehindIsRestored) {
  {
    auto doc = open();
    change(*doc, 8);
    doc->AutoSave();
  }  // gone without closing, as in a crash
  auto doc = open();
  EXPECT_TRUE(doc->IsRecovered());
  EXPECT_EQ(ProjectRig::tag(*doc->project()->GetPage(0)), 8);

  // Even when the project file itself is gone.
  doc.reset();
  // The second document was dropped unclosed as well, so from here the 8 can come from the working
  // copy alone.
  ASSERT_TRUE(QFile::remove(projectFile));
  EXPECT_EQ(tagIn(projectFile), 8);
}

// A working copy cut short holds work the operator may believe is there: they are told, with
// both files named, and either open the last saved state (the copy kept aside) or nothing.
TEST_F(DocumentTest, AnUnreadableWorkingCopyIsReportedAndTheOperatorChooses) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  {
    auto doc = open();
    change(*doc, 4);
    doc->Save();
  }
  const QByteArray project = test::readFile(projectFile);
  // left() returns a shorter array whole, so this is a cut only while the project file is longer
  // than 150 bytes.
  const QByteArray half = project.left(150);
  const QString aside = projectFile + ".backup.damaged";
  for (const bool openSaved : {true, false}) {
    SCOPED_TRACE(openSaved ? "Yes" : "No");
    ASSERT_TRUE(test::writeFile(workingCopy, half));
    test::RecordingPrompter asked;
    asked.queueReply(openSaved ? kReplyYes : kReplyNo);
    CLumatixDoc doc(&shell);
    EXPECT_EQ(doc.OnOpenDocument(projectFile), openSaved);
    EXPECT_EQ(doc.OpenDeclined(), !openSaved) << "No is the operator's choice, not a failure";

    ASSERT_EQ(asked.ids(), std::vector<int>{kMsgWorkingCopyUnreadable});
    const test::ShownMessage& shown = asked.messages().front();
    EXPECT_EQ(shown.buttons, Buttons::YesNo);
    EXPECT_TRUE(shown.text.contains(workingCopy)) << shown.text.toStdString();
    // The comma matters: the names of the working copy and the file set aside both begin with the
    // project file's path, so without it they would satisfy this check.
    EXPECT_TRUE(shown.text.contains(projectFile + ","));
    EXPECT_TRUE(shown.text.contains(aside));
    EXPECT_FALSE(doc.IsRecovered());
    EXPECT_EQ(test::readFile(projectFile), project);
    if (openSaved) {
      EXPECT_EQ(test::readFile(aside), half);
      EXPECT_EQ(ProjectRig::tag(*doc.project()->GetPage(0)), 4);
      EXPECT_EQ(tagIn(workingCopy), 4);  // a fresh copy of what was opened
      // The No pass expects an empty shell.open and no file set aside, so this pass closes its
      // document and removes the file.
      doc.OnCloseDocument();
      ASSERT_TRUE(QFile::remove(aside));
    } else {
      EXPECT_EQ(doc.project(), nullptr);
      EXPECT_EQ(test::readFile(workingCopy), half);
      EXPECT_FALSE(QFile::exists(aside));
      EXPECT_TRUE(shell.open.isEmpty());
    }
  }
}

// Yes, but the project file does not load either: nothing opens and nothing is moved.
TEST_F(DocumentTest, AnUnreadableCopyBesideAnUnreadableProjectLeavesBothFiles) {
  const QByteArray cut = test::readFile(projectFile).left(20);
  ASSERT_TRUE(test::writeFile(projectFile, cut));
  ASSERT_TRUE(test::writeFile(workingCopy, cut));
  // Yes rules out a refusal by the operator, so the opening fails on the project file itself. The
  // copy may be put aside only when there is a project to open in its place, which the last check
  // confirms.
  prompter.queueReply(kReplyYes);
  CLumatixDoc doc(&shell);
  EXPECT_FALSE(doc.OnOpenDocument(projectFile));
  EXPECT_FALSE(doc.OpenDeclined()) << "a failure, to be reported";
  EXPECT_EQ(prompter.ids(), std::vector<int>{kMsgWorkingCopyUnreadable});
  EXPECT_EQ(test::readFile(projectFile), cut);
  EXPECT_EQ(test::readFile(workingCopy), cut);
  EXPECT_FALSE(QFile::exists(projectFile + ".backup.damaged"));
}

TEST_F(DocumentTest, AnUnreadableProjectIsNotOpenedAndStaysAsItIs) {
  const QByteArray cut = test::readFile(projectFile).left(20);
  ASSERT_TRUE(test::writeFile(projectFile, cut));
  CLumatixDoc doc(&shell);
  EXPECT_FALSE(doc.OnOpenDocument(projectFile));
  EXPECT_EQ(doc.project(), nullptr);
  EXPECT_EQ(test::readFile(projectFile), cut);
  // A failed opening must not start a working copy, as the next one would take it for work left
  // behind by a crash.
  EXPECT_FALSE(QFile::exists(workingCopy));
  EXPECT_TRUE(shell.open.isEmpty());
}

// A project folder holding a symbolic link anywhere (the working copy, Data, Object, a file in
// them) is not opened: nothing is read, written or deleted through the link.
TEST_F(DocumentTest, AProjectHoldingASymbolicLinkIsRefusedAndNothingBeyondItChanges) {
  const QString other = home.path("Workspaces/Other");
  QDir().mkpath(other);
  QString otherProject = other;
  ASSERT_TRUE(CreateProjectFiles(&otherProject, 1920, 1080));
  // Written before the snapshot below, so that a deletion or overwrite through one of the links
  // shows up in the comparison.
  ASSERT_TRUE(test::writeFile(other + "/Data/.orvella-tmp-0123456789abcdef", "theirs"));
  const test::FolderFiles otherBefore = test::readFolder(other);
  const test::FolderFiles ownBefore = test::readFolder(folder);
  struct Case {
    const char* name;
    QString link;    // made in the project folder
    QString target;  // outside it
  };
  const Case cases[] = {
      {"working copy", workingCopy, otherProject},
      {"Data folder", folder + "/Data", other + "/Data"},
      {"Object folder", folder + "/Object", other + "/Object"},
      {"a picture in Object", folder + "/Object/photo.png", otherProject},
      {"a thumbnail in Data", folder + "/Data/thumb.bmp", other + "/Data/.orvella-tmp-0123456789abcdef"},
  };
  for (const Case& c : cases) {
    // Whatever stands at the link's place is moved away and put back after the case, so the folder
    // holds one link at a time.
    const QString aside = c.link + ".aside";
    const bool existed = QFileInfo::exists(c.link);
    if (existed) {
      ASSERT_TRUE(QDir().rename(c.link, aside)) << c.name;
    }
    ASSERT_TRUE(QFile::link(c.target, c.link)) << c.name;
    test::RecordingPrompter shown;
    CLumatixDoc doc(&shell);
    EXPECT_FALSE(doc.OnOpenDocument(projectFile)) << c.name;
    EXPECT_EQ(doc.project(), nullptr) << c.name;
    EXPECT_EQ(shown.ids(), std::vector<int>{18301}) << c.name;
    EXPECT_EQ(test::readFolder(other), otherBefore) << c.name;
    // This removes the link and not its target. It has to go before the next case, which would
    // otherwise be refused because of this one.
    ASSERT_TRUE(QFile::remove(c.link)) << c.name;
    if (existed) {
      ASSERT_TRUE(QDir().rename(aside, c.link)) << c.name;
    }
    EXPECT_EQ(test::readFolder(folder), ownBefore) << c.name;
  }
}

// Failed saves -----------------------------------------------------------------------------------

bool failEveryReplace(ReplaceStep /*step*/, const QString& /*path*/) { return false; }

// A save that fails says so, and the status bar keeps no "is saved." from an earlier save.
TEST_F(DocumentTest, AFailedSaveIsReportedAndClearsTheSavedText) {
  auto doc = open();
  for (bool explicitSave : {true, false}) {
    change(*doc, 5);
    ASSERT_TRUE(doc->AutoSave());
    ASSERT_EQ(shell.saved.back(), "Show" + loadString(kMsgSaved));
    // The project must be changed again: after the good save above, Save would return false just
    // for having nothing to write.
    change(*doc, 6);
    setReplaceHook(&failEveryReplace);
    test::RecordingPrompter shown;
    EXPECT_FALSE(explicitSave ? doc->Save() : doc->AutoSave()) << explicitSave;
    setReplaceHook(nullptr);
    EXPECT_EQ(shell.saved.back(), "") << explicitSave;
    EXPECT_TRUE(doc->project()->IsModified()) << explicitSave;
    // The timer's save is tried again at its next tick; only the operator's own is answered.
    EXPECT_EQ(shown.ids(), explicitSave ? std::vector<int>{kMsgCopyFailed} : std::vector<int>{}) << explicitSave;
    if (explicitSave) {
      EXPECT_EQ(shown.messages().front().text, "Show\n" + loadString(kMsgCopyFailed));
    }
  }
}

TEST_F(DocumentTest, AFailedSaveAtClosingIsRetriedOrLeavesBothFilesAsTheyAre) {
  // With auto-save on, closing does not ask whether to save, so both messages expected below come
  // from failed writes.
  shell.autoSave = true;
  auto doc = open();
  change(*doc, 6);
  const QByteArray copyBefore = test::readFile(workingCopy);
  setReplaceHook(&failEveryReplace);
  prompter.queueReply(kReplyYes);  // retry, fails again
  prompter.queueReply(kReplyNo);   // give up
  // Giving up still closes the document and returns true, although the change to 6 has reached
  // neither file.
  EXPECT_TRUE(doc->OnCloseDocument());
  setReplaceHook(nullptr);
  EXPECT_EQ(prompter.ids(), (std::vector<int>{kMsgCopyFailed, kMsgCopyFailed}));
  EXPECT_EQ(tagIn(projectFile), 1);  // a new page's hold
  EXPECT_EQ(test::readFile(workingCopy), copyBefore) << "kept for the next opening";
}

// Save as ----------------------------------------------------------------------------------------

TEST_F(DocumentTest, SaveAsGoesOnInTheNewFolder) {
  auto doc = open();
  change(*doc, 12);
  const QString copy = home.path("Workspaces/Show copy");
  shell.saveAsAnswer = copy;
  EXPECT_TRUE(doc->SaveAs());
  EXPECT_EQ(shell.asked, std::make_pair(home.path("Workspaces"), QString("Show")));
  EXPECT_EQ(doc->GetProjectPath(), copy + "/project.lmxprj");
  EXPECT_EQ(doc->GetTitle(), "Show copy");
  EXPECT_TRUE(QFile::exists(copy + "/project.lmxprj.backup"));
  // The old project is left as after a close: no working copy, the 12 in its file, and no entry in
  // the shell's list. This check comes before the tagIn calls, which open both projects again.
  EXPECT_FALSE(QFile::exists(workingCopy));
  EXPECT_EQ(shell.open, QStringList{copy + "/project.lmxprj"});
  EXPECT_EQ(tagIn(projectFile), 12);
  EXPECT_EQ(tagIn(copy + "/project.lmxprj"), 12);
}

TEST_F(DocumentTest, SaveAsIntoAFolderThatExistsIsRefused) {
  auto doc = open();
  change(*doc, 12);
  const QString taken = home.path("Workspaces/Taken");
  QDir().mkpath(taken);
  shell.saveAsAnswer = taken;
  EXPECT_FALSE(doc->SaveAs());
  EXPECT_EQ(prompter.ids(), std::vector<int>{kMsgCopyFailed});
  EXPECT_EQ(doc->GetProjectPath(), projectFile);
  EXPECT_TRUE(QFile::exists(workingCopy));
  EXPECT_TRUE(doc->project()->IsModified());
}

// Returning false makes the step fail. A working copy's path ends in ".lmxprj.backup" and passes,
// so only the replacing of a project file fails.
bool failProjectFileReplace(ReplaceStep /*step*/, const QString& path) {
  return !path.endsWith(".lmxprj");
}

TEST_F(DocumentTest, AFailedSaveAsKeepsAWorkingCopyAndTheChangesReachTheClose) {
  auto doc = open();
  change(*doc, 13);
  shell.saveAsAnswer = home.path("Workspaces/Elsewhere");
  setReplaceHook(&failProjectFileReplace);
  EXPECT_FALSE(doc->SaveAs());
  setReplaceHook(nullptr);
  EXPECT_EQ(prompter.ids(), std::vector<int>{kMsgCopyFailed});
  EXPECT_EQ(doc->GetProjectPath(), projectFile);
  EXPECT_TRUE(QFile::exists(workingCopy));
  // No reply is queued and the prompter answers No by default, so 13 in the project file shows
  // that the changes were committed without needing a Yes.
  EXPECT_TRUE(doc->OnCloseDocument());
  EXPECT_EQ(tagIn(projectFile), 13);
}

// Export -----------------------------------------------------------------------------------------

TEST_F(DocumentTest, ExportedPagesAlwaysEndInTga) {
  auto doc = open();
  // The dot in the folder's name shows whether only the file name loses its extension: cutting
  // "out.files/page" at the last dot of the path would give "out.tga".
  const QString dir = home.path("out.files");
  QDir().mkpath(dir);
  // A leading dot does not start an extension, so ".hidden" keeps its name and gains ".tga", while
  // "title.TGA" comes out in lower case.
  const struct {
    QString chosen;
    QString written;
  } cases[] = {
      {dir + "/page", dir + "/page.tga"},
      {dir + "/page.png", dir + "/page.tga"},
      {dir + "/.hidden", dir + "/.hidden.tga"},
      {dir + "/title.TGA", dir + "/title.tga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    shell.exportAnswer = c.chosen;
    EXPECT_TRUE(doc->ExportPageToImage());
    EXPECT_EQ(ReadTgaSize(c.written), QSize(1920, 1080));
    QFile::remove(c.written);  // the next name would replace it
  }
  shell.exportAnswer.reset();
  EXPECT_FALSE(doc->ExportPageToImage());
}

// The file written is the .tga one, so that is the one asked about, whatever was typed; No goes
// back to the dialog and leaves the file as it was.
TEST_F(DocumentTest, ExportAsksBeforeReplacingTheTgaFileItWrites) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));  // the question names the file
  auto doc = open();
  const QString dir = home.path("out.files");
  const QString target = dir + "/title.tga";
  // In the No case the first dialog gives title.png, title.tga exists, No brings the dialog back
  // and the queued nullopt cancels it: one question, two dialogs, and "old" still in the file.
  const struct {
    const char* name;
    QString typed;
    bool exists;
    std::vector<int> replies;  // to the question
    bool written;
    int dialogs;  // times the dialog was shown
  } cases[] = {
      {"another extension, yes", dir + "/title.png", true, {kReplyYes}, true, 1},
      {"another extension, no, then cancel", dir + "/title.png", true, {kReplyNo}, false, 2},
      {"no extension, yes", dir + "/title", true, {kReplyYes}, true, 1},
      {"a new name is not asked about", dir + "/title.png", false, {}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A title.tga written by an earlier case would bring up the question in the last one, which
    // expects none.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    if (c.exists) {
      ASSERT_TRUE(writeNewFile(target, QByteArray("old")));
    }
    test::RecordingPrompter answers;
    for (int reply : c.replies) answers.queueReply(reply);
    shell.exportAnswer = c.typed;
    shell.laterExportAnswers = {std::nullopt};
    shell.exportAsked = 0;
    EXPECT_EQ(doc->ExportPageToImage(), c.written);
    EXPECT_EQ(shell.exportAsked, c.dialogs);
    ASSERT_EQ(answers.ids().size(), c.replies.size());
    if (!c.replies.empty()) {
      EXPECT_EQ(answers.ids()[0], kMsgReplaceFile);
      EXPECT_TRUE(answers.messages()[0].text.contains("title.tga")) << answers.messages()[0].text.toStdString();
    }
    if (c.written) {
      EXPECT_EQ(ReadTgaSize(target), QSize(1920, 1080));
    } else {
      EXPECT_EQ(test::readFile(target), QByteArray("old"));
    }
  }
}

}  // namespace
}  // namespace orvella
