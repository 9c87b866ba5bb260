// What a click in the Slide and Outline panes asks of the project, as the sequence of page
// commands that reaches it.

#include <QContextMenuEvent>
#include <QScrollBar>

#include "tests/ui/pane_fixture.h"
#include "ui/pane_outline.h"
#include "ui/pane_slide.h"

namespace orvella::test {
namespace {

// The places a click can aim at; SlideRig::at turns each one into a point taken from the pane's
// own layout.
enum class Target { Page, EndRow, Gap, InIcon };

// A wide Slide pane over five pages, scrolled to the top.
struct SlideRig : PaneProject {
  // The scroll bar's width is added so that 237 pixels are left for the rows, the first width at
  // which the HD layout has icons beside the thumbnails. Rows are then 112 pixels apart, so five
  // pages and the end row reach y 679 and fit in the 900 without scrolling.
  SlideRig() : PaneProject(5) {
    pane.resize(237 + pane.scrollBar()->sizeHint().width(), 900);
    pane.show();
    pane.SetProject(&project);
    pane.setScrollPos(0);
  }
  // EndRow is the row after the last page, so its point moves down once a page is inserted. Only
  // Page and InIcon read the page argument.
  QPoint at(Target target, int page) const {
    const SlideLayout& l = pane.layout();
    switch (target) {
      case Target::Page: return l.thumbRect(page, 0).center();
      case Target::EndRow: return l.thumbRect(project.pageCount(), 0).center();
      case Target::InIcon: return l.inIconRect(page, 0).center();
      case Target::Gap: break;
    }
    // The first row starts at y 7, so y 2 is on no thumbnail, icon or end row.
    return {l.left + 5, 2};
  }
  // The pane's selected page and the project's multi-selection before the click.
  void select(int selected, const std::vector<int>& multi) {
    pane.SetCurSel(selected, true, true);
    for (int page : multi) project.ExecuteCommand(CommandValue{page}, kCmdAddToMultiSelection);
    // SetCurSel reports through the host; dropping its command leaves only what the click itself
    // causes.
    host.commands.clear();
  }

  CPreviewDlg pane{&host};
};

// In the expected lists 646 clears the multi-selection, 640 selects, 641 cues, 643 adds a page,
// 645 takes one out and 604 inserts after the given page. Ctrl asks 645 first, and 643 follows
// only if the page was not in the multi-selection. Shift leaves out the selected page itself: from
// page 1 to a click on 3, pages 2 and 3 are added in rising order.
TEST(SlidePaneClicks, CommandsFollowModeModifiersHitAndSelection) {
  constexpr auto none = Qt::NoModifier;
  constexpr auto ctrl = Qt::ControlModifier;
  constexpr auto shift = Qt::ShiftModifier;
  const struct {
    const char* name;
    int mode;
    Qt::KeyboardModifiers modifiers;
    Target target;
    int page;
    int selected;
    std::vector<int> multi;
    std::vector<Command> expected;
  } cases[] = {
      {"another page is selected", kModeEdit, none, Target::Page, 2, 0, {3}, {{646, -1}, {640, 2}}},
      {"the selected page clears the others", kModeEdit, none, Target::Page, 0, 0, {3}, {{646, -1}}},
      {"the selected page is cued in play mode", kModePlay, none, Target::Page, 1, 1, {}, {{646, -1}, {641, 1}}},
      {"Ctrl on the selected page", kModeEdit, ctrl, Target::Page, 0, 0, {3}, {{646, -1}}},
      {"Ctrl on a multi-selected page removes it", kModeEdit, ctrl, Target::Page, 3, 0, {3}, {{645, 3}}},
      {"Ctrl on another page adds it", kModeEdit, ctrl, Target::Page, 3, 0, {}, {{645, 3}, {643, 3}}},
      {"Shift adds the range up to the selected", kModeEdit, shift, Target::Page, 3, 1, {4},
       {{646, -1}, {643, 2}, {643, 3}}},
      {"Shift adds the range down to the selected", kModeEdit, shift, Target::Page, 0, 2, {},
       {{646, -1}, {643, 0}, {643, 1}}},
      {"end row inserts after the last page", kModeEdit, none, Target::EndRow, 0, 0, {2}, {{646, -1}, {604, 4}}},
      {"end row with Ctrl", kModeEdit, ctrl, Target::EndRow, 0, 0, {2}, {}},
      {"end row with Shift", kModeEdit, shift, Target::EndRow, 0, 0, {2}, {}},
      {"end row in play mode inserts nothing", kModePlay, none, Target::EndRow, 0, 0, {}, {{646, -1}}},
      {"empty space clears the others", kModeEdit, none, Target::Gap, 0, 0, {2}, {{646, -1}}},
      {"an effect icon changes no selection", kModeEdit, none, Target::InIcon, 2, 0, {3}, {}},
      {"nothing while output runs", kModeOutput, none, Target::Page, 2, 0, {3}, {}},
  };
  for (const auto& c : cases) {
    // Selection, mode and recorded commands would carry over, so each case gets a new rig.
    SlideRig rig;
    rig.select(c.selected, c.multi);
    // Set after select(), so that every case prepares its selection in the same mode.
    rig.frame.frameMode = c.mode;
    click(rig.pane, rig.at(c.target, c.page), c.modifiers);
    EXPECT_EQ(rig.host.commands, c.expected) << c.name;
    // The host starts without focus, so true here means that the click asked for it.
    EXPECT_EQ(rig.host.focus, c.mode != kModeOutput) << c.name;
  }
}

TEST(SlidePaneClicks, APlainClickMovesTheSelectionAndTheEndRowSelectsTheNewPage) {
  SlideRig rig;
  click(rig.pane, rig.at(Target::Page, 2));
  EXPECT_EQ(rig.pane.curSel(), 2);
  EXPECT_EQ(rig.project.currentIndex(), 2);
  // With five pages the end row is row 5, and inserting after page 4 gives the new page index 5.
  click(rig.pane, rig.at(Target::EndRow, 0));
  ASSERT_EQ(rig.project.pageCount(), 6);
  EXPECT_EQ(rig.pane.curSel(), 5);
  EXPECT_EQ(rig.project.currentIndex(), 5);
  EXPECT_EQ(rig.host.pageReloads, 1) << "every pane learns of the new page from the project";
}

TEST(SlidePaneClicks, AnIconClickPicksTheIconAndAsksForTheEffectTab) {
  SlideRig rig;
  stPageEffect effect = rig.project.GetPage(1)->effect();
  effect.inType = 7;
  effect.outType = 0;
  rig.project.GetPage(1)->setEffect(effect);
  click(rig.pane, rig.at(Target::InIcon, 1));
  // The icon kind is 0 for the in-effect icon, 1 for the out-effect icon, and -1 after a thumbnail
  // click, which moves the page but picks no icon.
  EXPECT_EQ(rig.pane.iconPage(), 1);
  EXPECT_EQ(rig.pane.iconKind(), 0);
  click(rig.pane, rig.pane.layout().outIconRect(1, 0).center());
  EXPECT_EQ(rig.pane.iconKind(), 1);
  // The frame decides that a roll (0) keeps the ribbon where it is.
  EXPECT_EQ(rig.host.effectTabs, (std::vector<int32_t>{7, 0}));
  click(rig.pane, rig.at(Target::Page, 3));
  EXPECT_EQ(rig.pane.iconPage(), 3);
  EXPECT_EQ(rig.pane.iconKind(), -1);
}

// doubleClick() sends a whole click before the double-click event. In play mode that first click
// on the end row inserts nothing; the event then switches to edit mode through the host and
// inserts after page 4, so the count goes from 5 to 6 and not to 7.
TEST(SlidePaneClicks, DoubleClickInPlayModeLeavesItAndTheEndRowAlsoInserts) {
  SlideRig rig;
  rig.frame.frameMode = kModeEdit;
  doubleClick(rig.pane, rig.at(Target::Page, 1));
  EXPECT_EQ(rig.host.toggles, 0);

  rig.frame.frameMode = kModePlay;
  rig.host.commands.clear();
  doubleClick(rig.pane, rig.at(Target::EndRow, 0));
  EXPECT_EQ(rig.host.toggles, 1);
  EXPECT_EQ(rig.frame.frameMode, kModeEdit);
  ASSERT_FALSE(rig.host.commands.empty());
  EXPECT_EQ(rig.host.commands.back(), (Command{604, 4}));
  EXPECT_EQ(rig.project.pageCount(), 6);
}

// Right clicks: which selection changes and which menu opens.
void rightClick(QWidget& pane, QPoint point) {
  // Only the context menu event is sent, without a press of the right button. sendEvent returns
  // after delivery, so the host can be checked at once.
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, pane.mapToGlobal(point));
  QApplication::sendEvent(&pane, &event);
}

TEST(PagePaneMenus, OnlyEditModeOpensThePageMenu) {
  const std::vector<int32_t> pageMenu{57635, 57634, 57637, 604, 605};
  {
    SlideRig rig;
    rig.select(0, {3});
    rightClick(rig.pane, rig.at(Target::Page, 3));
    EXPECT_TRUE(rig.host.commands.empty()) << "a multi-selected page keeps the selection";
    rightClick(rig.pane, rig.at(Target::Page, 2));
    EXPECT_EQ(rig.host.commands, (std::vector<Command>{{646, -1}, {640, 2}}));
    rightClick(rig.pane, rig.at(Target::Gap, 0));
    rightClick(rig.pane, rig.at(Target::EndRow, 0));
    // Four right clicks but two menus: the gap and the end row open none.
    EXPECT_EQ(rig.host.menus, (std::vector<std::vector<int32_t>>{pageMenu, pageMenu}));
    EXPECT_EQ(rig.project.pageCount(), 5) << "the end row inserts nothing on a right click";
    rig.frame.frameMode = kModePlay;
    rightClick(rig.pane, rig.at(Target::Page, 1));
    EXPECT_EQ(rig.host.menus.size(), 2u);
  }
  {
    PaneProject p(3);
    CTextDlg pane(&p.host);
    pane.resize(260, 400);
    pane.show();
    pane.SetProject(&p.project);
    // Three empty pages take one line of 18 pixels each, so y 9 is page 0 and y 300 is below the
    // text, which ends at 54. There the menu offers 604 alone.
    rightClick(pane, {60, 9});
    rightClick(pane, {60, 300});
    EXPECT_EQ(p.host.menus, (std::vector<std::vector<int32_t>>{pageMenu, {604}}));
    EXPECT_TRUE(p.host.menuCommands.empty());
    p.host.chosen = 604;
    rightClick(pane, {60, 300});
    EXPECT_EQ(p.host.menuCommands, std::vector<int32_t>{604}) << "the chosen entry runs as a command";
    p.frame.frameMode = kModePlay;
    rightClick(pane, {60, 300});
    EXPECT_EQ(p.host.menus.size(), 3u);
  }
}

TEST(OutlinePaneClicks, LinesSelectAsThumbnailsDoAndBelowTheTextNothingChanges) {
  PaneProject p(3);
  p.setText(1, "one\rtwo");
  CTextDlg pane(&p.host);
  pane.resize(260, 400);
  pane.show();
  pane.SetProject(&p.project);
  p.host.commands.clear();
  click(pane, {60, 40});  // the second line of page 1
  click(pane, {60, 60}, Qt::ControlModifier);
  click(pane, {60, 300});
  EXPECT_EQ(p.host.commands, (std::vector<Command>{{646, -1}, {640, 1}, {645, 2}, {643, 2}}));
  EXPECT_EQ(pane.curSel(), 1);
  EXPECT_TRUE(p.host.focus);
}

}  // namespace
}  // namespace orvella::test
