// A change of the project, made the way its command makes it, reaches the Slide, Outline, Play and
// Text panes and the status bar through the project's notices alone.

#include <functional>
#include <memory>

#include <QApplication>

#include "app/frame_panes.h"
#include "app/frame_status_bar.h"
#include "app/main_frame.h"
#include "objects/command_ids.h"
#include "platform/strings.h"
#include "platform/virtual_keys.h"
#include "project/project_manager.h"
#include "tests/app/frame_fixture.h"
#include "app/editor_view.h"
#include "ui/pane_outline.h"
#include "ui/pane_play.h"
#include "ui/pane_slide.h"

namespace orvella {
namespace {

class FrameNotices : public test::FrameFixture {
 protected:
  void SetUp() override {
    installUiLanguage(kLanguageEnglish);  // the page indicator's text comes from the string table
    test::FrameFixture::SetUp();
    frame->resize(1200, 800);
    frame->show();
    frame->panes().OpenPlayPanes();
    ASSERT_NE(openProject("notices"), nullptr);
    project = frame->GetActiveProject();
    while (project->pageCount() < 4) frame->router().execute(kCmdInsertPage);
    QApplication::processEvents();
  }
  std::vector<PaneBase*> panes() const {
    FramePanes& p = frame->panes();
    return {p.slideDlg(), p.outlineDlg(), p.playDlg(), p.playTextDlg()};
  }
  // Every pane drawn, so that a pane that has to draw again shows it.
  void drawAll() {
    QApplication::processEvents();
    for (PaneBase* pane : panes()) pane->grab();
  }
  QString indicator() const {
    return QStringLiteral("Page %1/%2").arg(project->currentIndex() + 1).arg(project->pageCount());
  }

  CProjectManager* project = nullptr;
};

TEST_F(FrameNotices, EachCommandsChangeReachesThePanesAndTheStatusBar) {
  CLumatixView* view = frame->documents().GetActiveView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    std::function<void()> change;
    bool pageLists;  // the Slide and Outline panes draw again
    bool playLists;  // the Play and Text panes draw again
  } cases[] = {
      {"Insert Page", [&] { frame->router().execute(kCmdInsertPage); }, true, true},
      {"Page Up in the editor", [&] { view->handlePageKey(VK_PRIOR); }, true, false},
      {"a page picked in the page list", [&] { project->ExecuteCommand(int32_t{0}, kCmdAddToMultiSelection); }, true, false},
      {"the fade-in toggle", [&] { frame->router().execute(kCmdToggleFadeIn); }, true, true},
      {"Erase Background", [&] { frame->router().execute(kCmdEraseBackground); }, true, true},
      {"Delete Page", [&] { frame->router().execute(kCmdDeletePage); }, true, true},
      {"Undo", [&] { frame->router().execute(kCmdUndo); }, true, true},
      {"Insert to Project's pages", [&] { project->AppendPage(std::make_unique<CPageManager>()); }, true, true},
      {"End in the editor", [&] { view->handlePageKey(VK_END); }, true, false},
  };
  for (const auto& c : cases) {
    drawAll();
    for (PaneBase* pane : panes()) ASSERT_FALSE(pane->stale()) << c.name;
    c.change();
    const std::vector<PaneBase*> all = panes();
    EXPECT_EQ(all[0]->stale(), c.pageLists) << c.name << ": the Slide pane";
    EXPECT_EQ(all[1]->stale(), c.pageLists) << c.name << ": the Outline pane";
    EXPECT_EQ(all[2]->stale(), c.playLists) << c.name << ": the Play pane";
    EXPECT_EQ(all[3]->stale(), c.playLists) << c.name << ": the Text pane";
    EXPECT_EQ(frame->panes().slideDlg()->curSel(), project->currentIndex()) << c.name;
    EXPECT_EQ(frame->panes().outlineDlg()->curSel(), project->currentIndex()) << c.name;
    EXPECT_EQ(frame->status().text(2), indicator()) << c.name << ": the page indicator";
  }
}

}  // namespace
}  // namespace orvella
