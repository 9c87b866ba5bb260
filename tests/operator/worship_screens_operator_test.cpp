// The play page as the operator sees it in the real program, once per language: pictures of the
// page and each of its four worship tabs, and in English an automatic run over a project of three
// pages to the software output.

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "resources/string_ids.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/combo_history.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_tab_panel.h"
#include "worship/result_model.h"
#include "worship/schedule_model.h"
#include "worship/worship_def.h"

using namespace orvella;

namespace {

void shootWindow(QWidget& window, const QString& name) {
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(test::shotPath(name))) << name.toStdString();
}

bool tabsHideBehindArrows(QTabWidget& tabs) {
  for (QToolButton* arrow : tabs.tabBar()->findChildren<QToolButton*>()) {
    if (arrow->isVisible()) return true;
  }
  return false;
}

// Every page stays on air for a second, so the loop's way through them can be followed.
void makeThreePages(CProjectManager& project) {
  while (project.pageCount() < 3) project.InsertPage(project.pageCount() - 1);
  for (int i = 0; i < project.pageCount(); ++i) {
    stPageEffect e = kDefaultPageEffect;
    e.holdSeconds = 1;
    e.gapSeconds = 0;
    project.GetPage(i)->setEffect(e);
  }
  project.ExecuteCommand(CommandValue{0}, kCmdSelectPage);
}

void runAutomaticLoop(CMainFrame& frame, CPropAutoWS& page) {
  CProjectManager* project = frame.GetActiveProject();
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->pageCount(), 3);
  ASSERT_EQ(page.controller().playList().pageCount(), 3) << "the engine sees the bound project's pages";
  page.automaticRadio()->click();
  page.repeatField()->setValue(1);  // 0 would loop without end
  std::vector<int> visited;
  QTest::mouseClick(page.runButton(), Qt::LeftButton);
  // The page pane follows the loop; the fields come back when it has ended by itself.
  const bool ended = QTest::qWaitFor([&] {
    const int at = project->currentIndex();
    if (visited.empty() || visited.back() != at) visited.push_back(at);
    return visited.size() > 1 && page.startField()->isEnabled();
  }, 30000);
  std::string seen;
  for (int v : visited) seen += std::to_string(v) + " ";
  ASSERT_TRUE(ended) << "the loop did not end; pages " << seen;
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0})) << "through the three pages, then back to the start";
}

}  // namespace

TEST(WorshipScreensOperator, ThePlayPageAndItsTabsInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    ProgramOptions options = test::softwareOutputRun(&answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      // A failed check ends the steps early: output is stopped and play mode left, so the window
      // closes and the program ends.
      struct CloseAtEnd {
        CMainFrame& frame;
        ~CloseAtEnd() {
          if (frame.playMode().autoDialog()) frame.playMode().autoDialog()->HandleKey(PlayKey{PlayIntent::kStop, false});
          (void)QTest::qWaitFor([] { return mainFrameMode() != kModeOutput; }, 10000);
          if (mainFrameMode() != kModeEdit) frame.OnPlayMode();
          frame.close();
        }
      } closeAtEnd{frame};
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      ASSERT_NE(frame.playMode().autoDialog(), nullptr);
      const bool english = l.language == 0x09;
      if (english) makeThreePages(*frame.GetActiveProject());
      // The program maximises its window at start, which takes a window manager; the display
      // here has none, so the window is given the screen by hand, as an operator sees it.
      frame.setGeometry(frame.screen()->availableGeometry());
      QCoreApplication::processEvents();
      frame.OnPlayMode();
      CAutoDlg& dialog = *frame.playMode().autoDialog();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      CPropAutoWS& page = *dialog.page();
      ASSERT_FALSE(page.formatLocked()) << l.name;

      WorshipTabPanel& bible = *page.tab(kWorshipBible);
      bible.searchBox()->setEditText("Jerusalem");
      ASSERT_TRUE(bible.Search()) << l.name;
      bible.resultView()->selectRow(0);
      bible.AddSelectedToSchedule();
      shootWindow(dialog, QStringLiteral("worship-play-%1").arg(l.name));

      // A service of fifteen items: twelve rows at least are seen whole, beside the monitors.
      QItemSelectionModel& rows = *bible.resultView()->selectionModel();
      rows.clearSelection();
      for (int r = 1; r < 15; ++r) rows.select(bible.resultModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      EXPECT_EQ(bible.AddSelectedToSchedule(), 14) << l.name;
      QApplication::processEvents();
      WorshipScheduleList& list = *page.scheduleList();
      int whole = 0;
      for (int r = 0; r < list.count(); ++r) whole += list.viewport()->rect().contains(list.visualItemRect(list.item(r)));
      EXPECT_GE(whole, 12) << l.name << ": rows of the schedule seen whole at " << dialog.width() << "x" << dialog.height();
      shootWindow(dialog, QStringLiteral("worship-play-schedule-%1").arg(l.name));
      QTabWidget& tabs = *page.tabWidget();
      for (int k = 0; k < tabs.count(); ++k) {
        tabs.setCurrentIndex(k);
        EXPECT_EQ(tabs.tabText(k), loadString(kStrKindNames + k)) << l.name;
        EXPECT_NE(tabs.tabText(k), QString::number(7022 + k)) << l.name << ": a tab shows its id";
        shootWindow(dialog, QStringLiteral("worship-tab%1-%2").arg(k).arg(l.name));
      }
      EXPECT_FALSE(tabsHideBehindArrows(tabs)) << l.name << " at " << dialog.width();

      // The narrowest dialog the page is made for.
      const QSize before = dialog.size();
      dialog.resize(914, before.height());
      QApplication::processEvents();
      EXPECT_EQ(dialog.width(), 914) << l.name;
      EXPECT_FALSE(tabsHideBehindArrows(tabs)) << l.name << " at 914";
      tabs.setCurrentIndex(0);
      shootWindow(dialog, QStringLiteral("worship-play-narrow-%1").arg(l.name));
      dialog.resize(1920, before.height());
      QApplication::processEvents();
      EXPECT_FALSE(tabsHideBehindArrows(tabs)) << l.name << " at 1920";
      shootWindow(dialog, QStringLiteral("worship-play-wide-%1").arg(l.name));
      dialog.resize(before);
      QApplication::processEvents();

      // A hymn of three sections in the language, played: the schedule and the preview list with
      // its pages of all three sections, the one on air marked.
      const QString hymn = l.language == 0x12 ? QStringLiteral(u"1 주 하나님 지으신  모든 세계 내 마음 속에  2 숲 속이나 험한 산골짝에서  지저귀는 저 새소리들과  3 주 하나님 독생자 아낌없이  우리를 위해 보내주셨네")
                           : l.language == 0x04 ? QStringLiteral(u"1 奇异恩典 何等甘甜  我罪已得赦免  2 如此恩典 使我敬畏  使我心得安慰  3 许多危险 试炼网罗  我已安然经过")
                                                : QStringLiteral("1 Amazing grace how sweet the sound  That saved a wretch like me  2 Twas grace that taught my heart to fear  And grace my fears relieved  3 Through many dangers toils and snares  I have already come");
      ASSERT_TRUE(page.schedule().append(makeResultItem({7, {"7", "Hymn", hymn}}, {kWorshipHymn, "[HYMN]", {}}, 3, 3)));
      page.scheduleList()->refill();
      int cued = 0;
      QObject::connect(&page, &CPropAutoWS::worshipStateShown, [&](int, int state, int) { cued += state == 0; });
      page.controller().PlayScheduleItem(static_cast<int>(page.schedule().size()) - 1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return cued > 0; }, 20000)) << l.name;
      page.controller().JumpToSection(1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return cued > 1; }, 20000)) << l.name;
      shootWindow(dialog, QStringLiteral("worship-schedule-sections-%1").arg(l.name));
      page.HandleKey(PlayKey{PlayIntent::kStop, false});

      if (english) runAutomaticLoop(frame, page);
    });
    EXPECT_EQ(runProgram(*qApp, options), 0) << l.name;
  }
}
