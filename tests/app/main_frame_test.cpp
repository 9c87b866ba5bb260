#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/editor_view.h"
#include "app/frame_status_bar.h"
#include "app/message_bus.h"
#include "app/project_tabs.h"
#include "objects/command_ids.h"
#include "platform/key_state.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "project/page_manager.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/shot_languages.h"
#include "ui/new_project_dialog.h"
#include "ui/ribbon_bar.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/combo_history.h"
#include "ui/worship_tab_panel.h"

namespace orvella {
namespace {

class MainFrameTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    installUiLanguage(kLanguageEnglish);  // the status texts come from the string table
    test::FrameFixture::SetUp();
    frame->resize(1200, 800);
  }
};

TEST_F(MainFrameTest, AutoSaveWritesModifiedProjectsInEditModeOnly) {
  frame->environmentBlock().autoBackup = 1;
  CLumatixDoc* first = openProject("first");
  CLumatixDoc* second = openProject("second");
  ASSERT_TRUE(first && second);
  const QDateTime untouched = QFileInfo(first->GetWorkingCopyPath()).lastModified();
  second->project()->SetModified(true);

  // Not while a long command, a modal loop or a drag runs, and not in play mode or on air.
  frame->setLongCommand(true);
  frame->OnAutoSaveTimer();
  bus.flush();
  EXPECT_TRUE(second->project()->IsModified());
  frame->setLongCommand(false);
  for (int mode : {kModePlay, kModeOutput}) {
    setMainFrameMode(mode);
    frame->OnAutoSaveTimer();
    bus.flush();
    EXPECT_TRUE(second->project()->IsModified()) << mode;
  }
  setMainFrameMode(kModeEdit);
  frame->OnAutoSaveTimer();
  bus.flush();
  EXPECT_FALSE(second->project()->IsModified()) << "the tick saved the modified project";
  EXPECT_EQ(QFileInfo(first->GetWorkingCopyPath()).lastModified(), untouched)
      << "an unchanged project writes nothing";

  // Auto-save off: the timer still ticks and nothing is saved.
  frame->environmentBlock().autoBackup = 0;
  second->project()->SetModified(true);
  frame->OnAutoSaveTimer();
  bus.flush();
  EXPECT_TRUE(second->project()->IsModified());
}

TEST_F(MainFrameTest, ClosingWhileOutputRunsIsRefused) {
  ASSERT_NE(openProject("p"), nullptr);
  setMainFrameMode(kModeOutput);
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(answers.ids(), std::vector<int>{7107});
  EXPECT_EQ(mainFrameMode(), kModeOutput);
  EXPECT_EQ(frame->children().size(), 1u);

  // In play mode the window closes, leaving play mode first.
  setMainFrameMode(kModePlay);
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_TRUE(frame->children().empty());
}

TEST_F(MainFrameTest, PlayModeClosesThePlayPanesAndGivesBackWhatItClosed) {
  ASSERT_NE(openProject("p"), nullptr);
  frame->panes().OpenPlayPanes();
  frame->OnPlayMode();
  EXPECT_EQ(mainFrameMode(), kModePlay);
  EXPECT_FALSE(frame->panes().ArePlayPanesOpen());
  frame->OnPlayMode();
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_TRUE(frame->panes().ArePlayPanesOpen());

  frame->panes().ClosePlayPanes();
  frame->OnPlayMode();
  frame->OnPlayMode();
  EXPECT_FALSE(frame->panes().ArePlayPanesOpen()) << "closed before, closed after";
}

TEST_F(MainFrameTest, LeavingPlayModeOnAirStopsTheEngineAndTheEngineCannotUndoIt) {
  ASSERT_NE(openProject("p"), nullptr);
  frame->playMode().CreatePlayEngine();
  frame->OnPlayMode();
  // The engine puts a page on air...
  frame->playMode().setMode(kModeOutput);
  EXPECT_EQ(mainFrameMode(), kModeOutput);
  // ...and the operator leaves play mode meanwhile: the engine is stopped first.
  frame->OnPlayMode();
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_FALSE(frame->playMode().engine()->stepping());
  // The engine's late "output ended" leaves edit mode alone.
  frame->playMode().setMode(kModePlay);
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  frame->playMode().setMode(kModeOutput);
  EXPECT_EQ(mainFrameMode(), kModeEdit);
}

TEST_F(MainFrameTest, AProjectOpenedInPlayModeIsThePlayPagesFromThen) {
  CLumatixDoc* first = openProject("a");
  ASSERT_NE(first, nullptr);
  CLumatixDoc* second = openProject("b");
  ASSERT_NE(second, nullptr);
  second->project()->InsertPage(1);
  second->project()->InsertPage(2);
  frame->documents().OpenDocument(first->GetProjectPath());
  frame->OnPlayMode();
  CPropAutoWS* page = frame->playMode().autoDialog()->page();
  ASSERT_EQ(page->controller().playList().pageCount(), 1);

  // Opening a project that is open already activates it, play mode stays.
  ASSERT_TRUE(frame->documents().OpenDocument(second->GetProjectPath()));
  ASSERT_EQ(frame->documents().GetActiveDoc(), second);
  EXPECT_EQ(mainFrameMode(), kModePlay);
  EXPECT_EQ(page->controller().playList().pageCount(), 3) << "the play page plays the project now shown";
  EXPECT_EQ(second->project()->currentPage(), nullptr) << "no page of it is edited";
  frame->OnPlayMode();
  EXPECT_EQ(page->controller().playList().pageCount(), 0);
  EXPECT_NE(second->project()->currentPage(), nullptr);
}

TEST_F(MainFrameTest, WithoutTheAutomationDialogPlayModeIsNotEntered) {
  ASSERT_NE(openProject("p"), nullptr);
  delete frame->playMode().autoDialog();
  ASSERT_EQ(frame->playMode().autoDialog(), nullptr);
  frame->OnPlayMode();
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_NE(frame->GetCurrentPage(), nullptr) << "the page stays in the editor";
}

TEST_F(MainFrameTest, TheAutomationDialogLiesOverTheViewFollowsItAndTakesTheFramesKeys) {
  ASSERT_NE(openProject("p"), nullptr);
  frame->show();
  QApplication::setActiveWindow(frame.get());
  frame->OnPlayMode();
  QApplication::processEvents();
  CAutoDlg* dialog = frame->playMode().autoDialog();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isWindow()) << "a window of its own falls behind the main window";
  CLumatixView* view = frame->documents().GetActiveView();
  auto overView = [&] {
    return QRect(view->mapTo(frame.get(), QPoint(0, 0)) + QPoint(2, 1), view->size() - QSize(4, 2));
  };
  EXPECT_EQ(dialog->geometry(), overView());
  frame->resize(1000, 640);
  QApplication::processEvents();
  EXPECT_EQ(dialog->geometry(), overView()) << "after the frame's size changed";

  // Ctrl+M from a field of the play page leaves play mode.
  QWidget* field = dialog->page()->tab(kWorshipBible)->searchBox();
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_FALSE(dialog->isVisible());
}

// The dialog covers the view in play mode: the keys go to the dialog, also after the view took
// the focus for a moment or another project was brought up, and back to the view afterwards.
TEST_F(MainFrameTest, InPlayModeTheDialogHasTheFocusNotTheViewItCovers) {
  CLumatixDoc* first = openProject("a");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(openProject("b"), nullptr);
  frame->show();
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  CAutoDlg* dialog = frame->playMode().autoDialog();
  auto inDialog = [&] { return QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()); };
  frame->documents().GetActiveView()->setFocus();
  frame->OnPlayMode();
  ASSERT_EQ(mainFrameMode(), kModePlay);
  EXPECT_TRUE(inDialog()) << "the focus stayed on the covered view";

  // The view that gets the focus gives it to the dialog when it loses it.
  frame->documents().GetActiveView()->setFocus();
  frame->documents().GetActiveView()->clearFocus();
  EXPECT_TRUE(inDialog()) << "after the view lost the focus";
  ASSERT_TRUE(frame->documents().OpenDocument(first->GetProjectPath()));
  EXPECT_TRUE(inDialog()) << "after the other project came up";

  frame->OnPlayMode();
  ASSERT_EQ(mainFrameMode(), kModeEdit);
  EXPECT_TRUE(frame->documents().GetActiveView()->hasFocus());
}

TEST_F(MainFrameTest, StatusBarTexts) {
  frame->status().SetZoomIndicator(960, 540, 1920, 1080);
  EXPECT_FLOAT_EQ(frame->zoom(), 50.0f);
  EXPECT_EQ(frame->status().text(0), "960 x 540");
  EXPECT_EQ(frame->status().text(1), "50%");
  frame->status().SetPageIndicator(3, 12);
  EXPECT_EQ(frame->status().text(2), "Page 3/12");

  frame->status().SetFormatIndicator(nullptr);
  EXPECT_EQ(frame->status().text(6), "");
  CProjectManager hd, sd;
  ASSERT_TRUE(sd.setFrameSize(QSize(640, 480)));
  frame->status().SetFormatIndicator(&hd);
  EXPECT_EQ(frame->status().text(6), "HD 1920 x 1080");
  frame->status().SetFormatIndicator(&sd);
  EXPECT_EQ(frame->status().text(6), "NTSC 720 x 480");
}

// Coming back to a project gives the zoom its page is shown at, whatever the page type: a crawl's
// page rectangle spans the whole width, its page does not.
TEST_F(MainFrameTest, AProjectSwitchKeepsTheZoomOfTheShownPageForEveryPageType) {
  frame->show();
  ASSERT_NE(openProject("a"), nullptr);
  CChildFrame* a = frame->documents().activeChild();
  ASSERT_NE(openProject("b"), nullptr);
  CChildFrame* b = frame->documents().activeChild();
  for (const int32_t type : {kPageStill, kPageRoll, kPageCrawl}) {
    frame->documents().activateChild(a);
    frame->GetCurrentPage()->setPageType(type);
    CLumatixView* view = frame->documents().GetActiveView();
    view->relayout();
    const QString laidOut = frame->status().text(1);
    const float zoom = frame->zoom();
    frame->documents().activateChild(b);
    frame->documents().activateChild(a);
    EXPECT_EQ(frame->status().text(1), laidOut) << "page type " << type;
    EXPECT_FLOAT_EQ(frame->zoom(), zoom) << "page type " << type;
    EXPECT_EQ(view->shownPageSize().width(), std::lround(1920 * zoom / 100)) << "page type " << type;
  }
}

// The ribbon comes back as it was left at exit, minimised or not, in the layout of the language it
// was left in.
TEST_F(MainFrameTest, TheRibbonsStateIsReadBackAtTheNextStartInItsLanguage) {
  const auto restart = [&](uint16_t language) {
    frame.reset();
    frame = std::make_unique<CMainFrame>(app, nullptr);
    frame->environmentBlock().language = language;
    return frame->Create();
  };
  for (const bool minimised : {true, false, true}) {
    ASSERT_NE(frame->ribbon(), nullptr);
    frame->ribbon()->setMinimised(minimised);
    ASSERT_TRUE(frame->close());
    ASSERT_TRUE(restart(kLanguageEnglish));
    EXPECT_EQ(frame->ribbon()->isMinimised(), minimised);
  }
  ASSERT_TRUE(restart(kLanguageKorean));
  EXPECT_FALSE(frame->ribbon()->isMinimised()) << "Korean keeps its own layout";
}

// The lock-key panes take their texts from the string table in every language, and are empty
// while the key is off. Off the X server only Num Lock can be told, through its provider.
TEST_F(MainFrameTest, TheLockKeyPanesShowTheirTextOnlyWhileTheKeyIsOn) {
  for (const test::ShotLanguage& language : test::kShotLanguages) {
    ASSERT_TRUE(installUiLanguage(language.language));
    for (const bool on : {false, true}) {
      setNumLockProvider([on] { return on; });
      QMainWindow window;
      FrameStatusBar bar(window, nullptr);
      EXPECT_EQ(bar.text(8), on ? QStringLiteral("NUM") : QString()) << language.name << " on " << on;
      EXPECT_EQ(bar.text(7), QString()) << language.name;
      EXPECT_EQ(bar.text(9), QString()) << language.name;
    }
  }
  setNumLockProvider({});
  installUiLanguage(kLanguageEnglish);
}

// The caption names the active project, with the tab row showing from the first project on; it
// follows a switch of project, a new name by Save As and the close of the last one.
TEST_F(MainFrameTest, TheCaptionNamesTheActiveProject) {
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Orvella-HD"));
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  ProjectTabs& tabs = *frame->documents().tabs();
  CLumatixDoc* first = openProject("first");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("first - Orvella-HD"));
  EXPECT_TRUE(tabs.tabBar()->isVisible()) << "one project has its tab";
  EXPECT_EQ(tabs.tabBar()->tabText(0), QStringLiteral("first"));
  ASSERT_NE(openProject("second"), nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("second - Orvella-HD"));
  frame->documents().activateChild(frame->documents().children().front());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("first - Orvella-HD"));

  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CDlgPrj*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->nameEdit()->setText(QStringLiteral("renamed"));
    dialog->okButton()->click();
  });
  ASSERT_TRUE(frame->router().execute(kCmdSaveAs));
  ASSERT_EQ(first->GetTitle(), QStringLiteral("renamed"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("renamed - Orvella-HD"));
  EXPECT_EQ(tabs.tabBar()->tabText(0), QStringLiteral("renamed"));

  ASSERT_TRUE(frame->documents().CloseActiveDocument());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("second - Orvella-HD"));
  ASSERT_TRUE(frame->documents().CloseActiveDocument());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Orvella-HD"));
}

TEST_F(MainFrameTest, WithoutAProjectEveryAccessorIsNull) {
  EXPECT_EQ(frame->documents().GetActiveDoc(), nullptr);
  EXPECT_EQ(frame->documents().GetActiveView(), nullptr);
  EXPECT_EQ(frame->GetActiveProject(), nullptr);
  EXPECT_EQ(frame->GetCurrentPage(), nullptr);
  EXPECT_EQ(frame->documents().GetPage(0), nullptr);
  EXPECT_FALSE(frame->router().state(kCmdSave).enabled);
  EXPECT_TRUE(frame->router().state(kCmdPlayMode).enabled);
  EXPECT_FALSE(frame->router().state(kCmdResetBoard).enabled);
  EXPECT_FALSE(frame->router().state(kCmdEraseOutput).enabled) << "no board";
}

}  // namespace
}  // namespace orvella
