// The main window with its four page-list panes filled, in each language, kept as pictures for
// a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPainter>
#include <QTest>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "project/page_manager.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

using namespace orvella;

namespace {

void keepShot(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  const QString dir = QCoreApplication::applicationDirPath() + "/operator-shots";
  QDir().mkpath(dir);
  widget.grab().save(dir + "/" + name + ".png");
}

// Four pages of short titles, with their thumbnails drawn as a save would.
void fillProject(CMainFrame& frame) {
  CProjectManager& project = *frame.GetActiveProject();
  const QString texts[] = {QStringLiteral("Hello"), QStringLiteral("안녕하세요\r두 번째 줄"),
                           QString(), QStringLiteral("你好\r第二行\r第三行")};
  while (project.pageCount() < 4) project.ExecuteCommand(CommandValue{project.pageCount() - 1}, kCmdInsertPage);
  for (int i = 0; i < 4; ++i) {
    CPageManager& page = *project.GetPage(i);
    // The next language's start reopens this project with its texts and thumbnails.
    if (texts[i].isEmpty() || !page.GetPageText().isEmpty()) continue;
    page.AddTextFromString(texts[i], nullptr);
    page.UpdatePageText();
    page.RenderThumbnail();
    page.SetModified(true);
    if (&page != project.currentPage()) page.FreeObjectCaches();
  }
  project.SetModified(true);
  // The pages were filled behind the commands' backs: the windows are told as a command would.
  project.NotifyPagesChanged(-1, -1, PageChange::kPage);
  project.ExecuteCommand(CommandValue{int32_t{1}}, kCmdSelectPageRefresh);
  project.ExecuteCommand(CommandValue{int32_t{3}}, kCmdAddToMultiSelection);
  project.SetPlayPage(project.GetPage(2));
}

// A frame as a single-page play would leave it in the panes.
void showFrame(CMainFrame& frame) {
  QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 0, 1080);
  sky.setColorAt(0, QColor(20, 40, 120));
  sky.setColorAt(1, QColor(200, 120, 40));
  painter.fillRect(picture.rect(), sky);
  painter.fillRect(QRect(200, 760, 1520, 200), QColor(255, 255, 255));
  painter.end();
  frame.panes().ShowPlayFrame(reinterpret_cast<const uint32_t*>(picture.constBits()), 1920, 1080);
}

}  // namespace

TEST(Operator, PanesInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    if (l.language != 0x09) test::storeLanguage(l.language);
    ProgramOptions options = test::softwareOutputRun(&answers, nullptr);
    options.afterStartup = [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      ASSERT_NE(frame.GetActiveProject(), nullptr);
      fillProject(frame);
      frame.panes().OpenPlayPanes();
      showFrame(frame);
      frame.panes().SetPageListFocus(true, false);
      keepShot(frame, QStringLiteral("panes-slide-play-%1").arg(l.name));
      frame.findChild<QDockWidget*>("pane551")->raise();
      frame.findChild<QDockWidget*>("pane554")->raise();
      keepShot(frame, QStringLiteral("panes-outline-text-%1").arg(l.name));
      frame.close();
    };
    EXPECT_EQ(runProgram(*qApp, std::move(options)), 0) << l.name;
  }
}
