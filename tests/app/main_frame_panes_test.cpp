// The main frame's four page-list panes as the frame docks, binds and drives them.

#include <functional>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/editor_view.h"
#include "app/main_frame.h"
#include "objects/command_ids.h"
#include "platform/virtual_keys.h"
#include "project/project_manager.h"
#include "platform/strings.h"
#include "tests/app/frame_fixture.h"
#include "ui/pane_outline.h"
#include "ui/pane_play.h"
#include "ui/pane_slide.h"

namespace orvella {
namespace {

class MainFramePanes : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    frame->resize(1200, 800);
    frame->show();
  }
  QDockWidget* dock(const char* name) { return frame->findChild<QDockWidget*>(name); }
};

TEST_F(MainFramePanes, FourMovablePanesTabbedInPairsHoldThePaneWidgets) {
  const struct {
    const char* name;
    int title;
    QWidget* body;
    Qt::DockWidgetArea area;
  } panes[] = {
      {"pane550", 7012, frame->panes().slideDlg(), Qt::LeftDockWidgetArea},
      {"pane551", 7011, frame->panes().outlineDlg(), Qt::LeftDockWidgetArea},
      {"pane553", 7015, frame->panes().playDlg(), Qt::RightDockWidgetArea},
      {"pane554", 7021, frame->panes().playTextDlg(), Qt::RightDockWidgetArea},
  };
  for (const auto& p : panes) {
    QDockWidget* pane = dock(p.name);
    ASSERT_NE(pane, nullptr) << p.name;
    EXPECT_EQ(pane->features(), QDockWidget::DockWidgetMovable) << p.name;
    EXPECT_EQ(pane->windowTitle(), loadString(p.title)) << p.name;
    EXPECT_EQ(pane->widget(), p.body) << p.name;
    EXPECT_EQ(frame->dockWidgetArea(pane), p.area) << p.name;
  }
  QApplication::processEvents();
  EXPECT_EQ(frame->tabifiedDockWidgets(dock("pane550")), QList<QDockWidget*>{dock("pane551")});
  EXPECT_FALSE(frame->panes().ArePlayPanesOpen()) << "the Play and Text panes start closed";
  frame->panes().OpenPlayPanes();
  EXPECT_TRUE(frame->panes().ArePlayPanesOpen());
  QApplication::processEvents();
  EXPECT_EQ(frame->tabifiedDockWidgets(dock("pane553")), QList<QDockWidget*>{dock("pane554")});
  EXPECT_TRUE(dock("pane553")->isVisible()) << "the Play tab is in front";
}

// The panes cannot be closed or floated, so a right click on a caption offers nothing: no menu,
// rather than one whose entries are all off.
TEST_F(MainFramePanes, ARightClickOnACaptionShowsNoMenu) {
  frame->panes().OpenPlayPanes();
  QApplication::processEvents();
  for (const char* name : {"pane550", "pane553"}) {
    SCOPED_TRACE(name);
    QDockWidget* pane = dock(name);
    ASSERT_TRUE(pane->isVisible());
    const QPoint caption(pane->width() / 2, 4);
    ASSERT_FALSE(pane->widget()->geometry().contains(caption)) << "above the pane's body";
    QStringList shown;
    // A menu runs its own loop; this closes it from inside so the test goes on either way.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        shown << popup->metaObject()->className();
        popup->close();
      }
    });
    closer.start();
    QContextMenuEvent click(QContextMenuEvent::Mouse, caption, pane->mapToGlobal(caption));
    QApplication::sendEvent(pane, &click);
    QApplication::processEvents();
    closer.stop();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
  }
}

TEST_F(MainFramePanes, PanesFollowTheActiveProjectAndLetGoOfAClosedOne) {
  frame->panes().OpenPlayPanes();
  CLumatixDoc* doc = openProject("first");
  ASSERT_NE(doc, nullptr);
  CProjectManager* project = doc->project();
  EXPECT_EQ(frame->panes().slideDlg()->project(), project);
  EXPECT_EQ(frame->panes().outlineDlg()->project(), project);
  EXPECT_EQ(frame->panes().playDlg()->project(), project);
  EXPECT_EQ(frame->panes().playTextDlg()->project(), project);

  // Adding a page from the Slide pane's end row selects it in both page panes.
  CPreviewDlg& slide = *frame->panes().slideDlg();
  const QPoint endRow = slide.layout().thumbRect(project->pageCount(), slide.scrollPos()).center();
  QTest::mouseClick(&slide, Qt::LeftButton, Qt::NoModifier, endRow);
  ASSERT_EQ(project->pageCount(), 2);
  EXPECT_EQ(project->currentIndex(), 1);
  EXPECT_EQ(slide.curSel(), 1);
  EXPECT_TRUE(frame->panes().pageListFocus());

  ASSERT_TRUE(frame->documents().CloseActiveDocument());
  EXPECT_EQ(frame->panes().slideDlg()->project(), nullptr);
  EXPECT_EQ(frame->panes().outlineDlg()->project(), nullptr) << "no pane keeps a closed project";
  EXPECT_EQ(frame->panes().playDlg()->project(), nullptr);
  EXPECT_EQ(frame->panes().playTextDlg()->project(), nullptr);
  // Painting without a project shows the background only.
  frame->panes().outlineDlg()->grab();
  frame->panes().playDlg()->grab();
}

// A page move that asks for the row at the top gets it there (as far as the list goes) even when
// the row is in view; the others scroll only to bring it into view.
TEST_F(MainFramePanes, PageMovesThatAskForTheRowAtTheTopGetIt) {
  CLumatixDoc* doc = openProject("rows");
  ASSERT_NE(doc, nullptr);
  CProjectManager* project = doc->project();
  while (project->pageCount() < 12) project->InsertPage(project->pageCount() - 1);
  CPreviewDlg& slide = *frame->panes().slideDlg();
  QApplication::processEvents();
  const int pitch = slide.layout().rowPitch();
  const int maximum = slide.scrollBar()->maximum();
  ASSERT_GT(slide.pageStep(), 3 * pitch) << "a few rows are in view";
  ASSERT_GT(maximum, 2 * pitch) << "and more below them";
  const struct {
    const char* name;
    int from;         // the current page before
    int scrolledTo;   // the list's position before
    std::function<void()> move;
    int expected;     // the position after
  } cases[] = {
      {"the automatic run's move with the flag", 0, 0, [&] { frame->playMode().movePageCursor(1, 1); }, pitch},
      {"and without it", 0, 0, [&] { frame->playMode().movePageCursor(1, 0); }, 0},
      {"End in the editor", 0, maximum - 1, [&] { frame->documents().GetActiveView()->handlePageKey(VK_END); }, maximum},
      {"Page Down in the editor", 0, 0, [&] { frame->documents().GetActiveView()->handlePageKey(VK_NEXT); }, 0},
  };
  for (const auto& c : cases) {
    project->ExecuteCommand(CommandValue{int32_t{c.from}}, kCmdSelectPage);
    slide.setScrollPos(c.scrolledTo);
    c.move();
    EXPECT_EQ(slide.scrollPos(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvella
