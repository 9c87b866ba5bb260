/*
 * Checks how a project name is proposed, which names may become a folder, and how the dialog that
 * asks for one accepts or refuses it. The name and folder functions are tested on their own; the
 * dialog tests then go through prepare(), the name edit and the OK button, and tell refusals apart
 * by the message ids the prompter recorded.
 */
#include "ui/new_project_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "platform/folders.h"
#include "platform/strings.h"
#include "project/settings_files.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Only the last character counts: a digit below 9 goes up by one, a 9 becomes 10, and anything
// else gets a 1 appended. Nothing is carried, so CGProject19 gives CGProject110 and not
// CGProject20.
TEST(ProjectName, ProposalFollowsTheLastCharacter) {
  test::TempHome home;
  const struct {
    const char* last;
    const char* proposed;
  } cases[] = {{"CGProject1", "CGProject2"}, {"CGProject8", "CGProject9"},
               {"CGProject9", "CGProject10"}, {"CGProject19", "CGProject110"},
               {"Show", "Show1"}, {"0", "1"}, {"Show 2024-", "Show 2024-1"}};
  for (const auto& c : cases)
    EXPECT_EQ(proposeProjectName(c.last, home.root()), QString(c.proposed)) << c.last;
}

TEST(ProjectName, EmptyNameProposesTheFirstFreeDefaultName) {
  test::TempHome home;
  EXPECT_EQ(proposeProjectName("", home.root()), "CGProject1");
  ASSERT_TRUE(QDir().mkpath(home.path("CGProject1")));
  ASSERT_TRUE(test::writeFile(home.path("CGProject2"), "a file takes the name too"));
  // A folder holds number 1 and a plain file number 2, so 3 is the first free one. The slash at
  // the end of the location must make no difference.
  EXPECT_EQ(proposeProjectName("", home.root() + "/"), "CGProject3");
}

TEST(ProjectName, OnlyOnePathComponentMakesAFolderInTheLocation) {
  const QString location = "/base/Workspaces";
  EXPECT_EQ(projectFolderIn(location, "Show"), "/base/Workspaces/Show");
  EXPECT_EQ(projectFolderIn(location + "//", "Show"), "/base/Workspaces/Show");
  EXPECT_EQ(projectFolderIn(location, "Show .. two"), "/base/Workspaces/Show .. two");
  // Backslashes and control characters are refused like slashes. Two dots are refused as a whole
  // name but pass inside a longer one, as in "Show .. two" above.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/x", "a\\b", "..\\..\\x", "tab\there",
                          "line\nbreak"})
    EXPECT_TRUE(projectFolderIn(location, QString::fromLatin1(bad)).isEmpty()) << bad;
  // The null character is joined on by hand, because a C string would end at it and test the empty
  // name again.
  EXPECT_TRUE(projectFolderIn(location, QString(QChar(0)) + "x").isEmpty());
  EXPECT_TRUE(projectFolderIn("", "Show").isEmpty());
}

// Members are constructed before SetUp runs, so the temporary home is in place when
// InitFileServices is called. The language is fixed because the tests compare English titles.
class ProjectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    installUiLanguage(kLanguageEnglish);
    InitFileServices();
  }
  test::TempHome home_;
  test::RecordingPrompter prompter_;
};

TEST_F(ProjectDialog, EmptyLocationFallsBackToWorkspaces) {
  CDlgPrj dialog;
  dialog.prepare("", "CGProject1", 1);
  const QString workspaces = QDir::cleanPath(GetProjectsRoot() + "Workspaces");
  EXPECT_EQ(dialog.location(), workspaces);
  EXPECT_EQ(dialog.locationEdit()->text(), workspaces);
  EXPECT_TRUE(dialog.locationEdit()->isReadOnly());
  EXPECT_EQ(dialog.nameEdit()->text(), "CGProject2");
  EXPECT_EQ(dialog.windowTitle(), "New Project");
  // The third argument picks the title: 1 for a new project, 0 for saving under another name.
  dialog.prepare(workspaces, "Show", 0);
  EXPECT_EQ(dialog.windowTitle(), "Save Project As");
}

TEST_F(ProjectDialog, OkRefusesTakenAndMalformedNamesAndStaysOpen) {
  const QString location = home_.path("loc");
  ASSERT_TRUE(QDir().mkpath(location + "/Taken"));
  CDlgPrj dialog;
  dialog.prepare(location, "Show", 1);
  dialog.show();
  const struct {
    const char* name;
    int message;
  } refused[] = {{"Taken", 7117}, {"../Escape", 14603}, {"a/b", 14603}, {"..", 14603},
                 {"", 14603}};
  // All refusals go through one open dialog, so each round also shows that the one before left it
  // usable.
  for (const auto& c : refused) {
    dialog.nameEdit()->setText(c.name);
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    ASSERT_FALSE(prompter_.ids().empty()) << c.name;
    EXPECT_EQ(prompter_.ids().back(), c.message) << c.name;
    EXPECT_TRUE(dialog.projectFolder().isEmpty()) << c.name;
  }
  // "../Escape" seen from the location would have landed here, beside it.
  EXPECT_FALSE(QFileInfo::exists(home_.path("Escape")));

  dialog.nameEdit()->setText("Fresh");
  // The count is taken before the click, so a message on the accepted path would show as a larger
  // size.
  const size_t shown = prompter_.ids().size();
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompter_.ids().size(), shown);
  EXPECT_EQ(dialog.projectFolder(), QDir::cleanPath(location + "/Fresh"));
  EXPECT_EQ(dialog.frameSize(), QSize(1920, 1080));
}

}  // namespace
}  // namespace orvella
