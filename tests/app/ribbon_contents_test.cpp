/*
 * Checks the frame's ribbon from the outside: which tabs, menus, galleries and combos it has, and
 * how they answer the mode, the open projects and typed input. The fixture's tests work on a frame
 * that already exists; they change something, run the router's update pass where tabs or enabled
 * states depend on it, then read the ribbon's widgets. Commands go through the same router, so a
 * tab or project switch is tested by its command id. The layer button test at the end builds its
 * own frames, because it has to act before a frame is created.
 */
#include "app/main_frame_ribbon.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "app/child_frame.h"
#include "app/commands.h"
#include "tests/app/frame_fixture.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_icons.h"

namespace orvella {
namespace {

class RibbonContentsTest : public test::FrameFixture {
 protected:
  RibbonBar& ribbon() { return *frame->ribbon(); }
  // Tests that change the mode or open a project call this before they read tab visibility or
  // enabled states, so that the ribbon has caught up with the change.
  void sweep() { frame->router().updateAll(); }
  // Returns the ids in menu order. Actions without the command property are left out, so an entry
  // that carries no command does not upset the comparisons.
  std::vector<int> menuIds(QMenu* menu) {
    std::vector<int> ids;
    for (QAction* a : menu->actions())
      if (a->property(kRibbonCommandProperty).isValid()) ids.push_back(a->property(kRibbonCommandProperty).toInt());
    return ids;
  }
  std::vector<bool> visibleTabs() {
    std::vector<bool> visible;
    for (int tab = 0; tab < ribbon().tabCount(); ++tab) visible.push_back(ribbon().isTabVisible(tab));
    return visible;
  }
};

// The tab commands are compared in tab order, which is not numeric: 5007 stands at index 5 and
// 5005 after it at index 6.
TEST_F(RibbonContentsTest, SevenTabsWithTheApplicationMenuQuickAccessAndAbout) {
  ASSERT_EQ(ribbon().tabCount(), 7);
  std::vector<int> tabs;
  for (int tab = 0; tab < 7; ++tab) tabs.push_back(ribbon().tabCommand(tab));
  EXPECT_EQ(tabs, (std::vector<int>{5000, 5001, 5002, 5003, 5004, 5007, 5005}));
  EXPECT_EQ(menuIds(ribbon().applicationMenu()), (std::vector<int>{57600, 57601, 57603, 57604}));
  // The two foot buttons are child widgets of the menu and do not appear among the ids read from
  // its actions, so they are looked up by object name.
  auto* foot = ribbon().applicationMenu()->findChild<QWidget*>("applicationMenuFoot");
  ASSERT_NE(foot, nullptr);
  EXPECT_NE(foot->findChild<QToolButton*>("command40082"), nullptr);
  EXPECT_NE(foot->findChild<QToolButton*>("command57665"), nullptr);
  auto* quick = ribbon().findChild<QWidget*>("quickAccessBar");
  ASSERT_NE(quick, nullptr);
  std::vector<int> quickIds;
  for (QToolButton* b : quick->findChildren<QToolButton*>()) quickIds.push_back(b->property(kRibbonCommandProperty).toInt());
  EXPECT_EQ(quickIds, (std::vector<int>{57600, 57603, 57643, 57644}));
  EXPECT_NE(ribbon().findChild<QToolButton*>("command57664"), nullptr);
  EXPECT_EQ(frame->menuWidget(), &ribbon());
  EXPECT_EQ(frame->ribbonFields(), static_cast<RibbonFields*>(&ribbon()));
}

TEST_F(RibbonContentsTest, TabsFollowTheModeAndTheActiveProject) {
  sweep();
  EXPECT_EQ(visibleTabs(), (std::vector<bool>{true, true, true, true, true, true, false})) << "no project: no Run";
  ASSERT_NE(openProject("one"), nullptr);
  sweep();
  EXPECT_EQ(visibleTabs(), (std::vector<bool>{true, true, true, true, true, true, true}));
  // Tab 2 is one of those play mode hides, so the selection has to move to the Run tab by itself.
  // The second round goes straight from play to output and must leave the same picture.
  ribbon().selectTab(2);
  for (int mode : {kModePlay, kModeOutput}) {
    setMainFrameMode(mode);
    sweep();
    EXPECT_EQ(visibleTabs(), (std::vector<bool>{false, false, false, false, false, false, true})) << mode;
    EXPECT_EQ(ribbon().selectedTab(), kRunTab);
  }
  setMainFrameMode(kModeEdit);
  sweep();
  EXPECT_TRUE(ribbon().isTabVisible(0));
}

TEST_F(RibbonContentsTest, TabCommandsSelectTheirTabInEditModeOnly) {
  ASSERT_NE(openProject("one"), nullptr);
  sweep();
  const struct {
    int command;
    int tab;
  } tabs[] = {{5001, 1}, {5002, 2}, {5003, 3}, {5004, 4}, {5007, 5}, {5005, 6}, {5000, 0}};
  for (const auto& t : tabs) {
    EXPECT_TRUE(frame->router().execute(t.command));
    EXPECT_EQ(ribbon().selectedTab(), t.tab) << t.command;
  }
  setMainFrameMode(kModePlay);
  sweep();
  frame->router().execute(5005);
  // Taken after 5005 has run, so the check holds whatever that command did in play mode: only a
  // change made by 5000 can fail it.
  const int before = ribbon().selectedTab();
  frame->router().execute(5000);
  EXPECT_EQ(ribbon().selectedTab(), before) << "play mode selects no tab";
  setMainFrameMode(kModeEdit);
}

TEST_F(RibbonContentsTest, SwitchProjectListsTheOpenProjectsInEditModeOnly) {
  CLumatixDoc* first = openProject("first");
  CLumatixDoc* second = openProject("second");
  ASSERT_TRUE(first && second);
  sweep();
  auto* popup = ribbon().findChild<QToolButton*>("command1312");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isEnabled());
  // Stands in for opening the menu: whatever fills the list on opening has run before the ids are
  // read, and no popup appears on screen.
  emit popup->menu()->aboutToShow();
  // An entry's id is the base id plus the project's place in the list: "first" has the base id,
  // "second" the base plus 1. The second was opened last, so it is the active one.
  EXPECT_EQ(menuIds(popup->menu()), (std::vector<int>{kCmdSwitchProjectList, kCmdSwitchProjectList + 1}));
  EXPECT_TRUE(popup->menu()->actions().at(1)->isChecked()) << "the active project is marked";
  EXPECT_FALSE(popup->menu()->actions().at(0)->isChecked());
  EXPECT_TRUE(frame->router().execute(kCmdSwitchProjectList));
  EXPECT_EQ(frame->documents().GetActiveDoc(), first);

  setMainFrameMode(kModePlay);
  sweep();
  EXPECT_FALSE(popup->isEnabled());
  // "first" is active here, so this id would be a real switch if play mode let it through; the
  // active document is checked as well as the return value.
  EXPECT_FALSE(frame->router().execute(kCmdSwitchProjectList + 1)) << "no rebinding while playing";
  EXPECT_EQ(frame->documents().GetActiveDoc(), first);
  setMainFrameMode(kModeEdit);
}

TEST_F(RibbonContentsTest, GalleriesHoldTheirCollections) {
  // An item count of -1 means the number of rows is not checked, only that the gallery exists. A
  // count of 0 is met by an empty model and by no model at all.
  const struct {
    int id;
    int tab;
    int items;
  } galleries[] = {{2004, 0, 28}, {2103, 0, 39}, {8107, 6, 33 + 4}, {40044, 1, 0}, {40042, 2, 0},
                   {40039, 3, 0}, {40034, 4, 0},  {40037, 5, 0},     {2104, 1, -1}};
  for (const auto& g : galleries) {
    RibbonGallery* gallery = ribbon().gallery(g.id);
    ASSERT_NE(gallery, nullptr) << g.id;
    const int rows = gallery->model() ? gallery->model()->rowCount() : 0;
    if (g.items >= 0) {
      EXPECT_EQ(rows, g.items) << g.id;
    }
  }
  EXPECT_EQ(ribbon().gallery(40044)->popupCommands(), (std::vector<int>{40046, 40045}));
  EXPECT_EQ(ribbon().gallery(40034)->popupCommands(), (std::vector<int>{40035, 40049, 40036}));
  // The style galleries take any model the style library gives them.
  QStandardItemModel styles;
  styles.appendRow(new QStandardItem("style 1"));
  ribbon().gallery(40037)->setModel(&styles);
  // Compares pointers: the inner view must hold the very model it was given, not a copy or a
  // proxy.
  EXPECT_EQ(ribbon().gallery(40037)->view()->model(), &styles);
  EXPECT_EQ(ribbon().combo(203)->count(), 75);
  EXPECT_EQ(ribbon().combo(736)->count(), 3);
  EXPECT_EQ(ribbon().combo(737)->count(), 3);
  EXPECT_EQ(ribbon().combo(738)->count(), 2);
}

TEST_F(RibbonContentsTest, ControlsFollowTheirCommandsStates) {
  sweep();
  // Reset the graphic board is never enabled: its control must not invite a click.
  EXPECT_FALSE(ribbon().control(758)->isEnabled());
  // With nothing selected the attribute controls edit the default block.
  for (int id : {218, 225, 2103, 219}) EXPECT_TRUE(ribbon().control(id)->isEnabled()) << id;
  EXPECT_TRUE(ribbon().control(57600)->isEnabled());
}

TEST_F(RibbonContentsTest, AnySizeTypedIntoTheSizeComboIsTakenOnEnter) {
  frame->show();
  sweep();
  RibbonCombo* size = ribbon().combo(203);
  ASSERT_NE(size, nullptr);
  // Sizes in the list, beside it and beyond its end; letters give 0, which clamps to 1.
  const std::pair<const char*, int32_t> cases[] = {
      {"72", 72}, {"90", 90}, {"100", 100}, {"110", 110}, {"13", 13}, {"850", 850}, {"1500", 999},
      {"abc", 1}};
  for (const auto& [typed, expected] : cases) {
    size->setFocus();
    // With the old text selected, the first key replaces it. Otherwise "90" typed after "72" could
    // read 7290 and end at the upper limit of 999.
    size->lineEdit()->selectAll();
    // The combo has the focus for its field: the keys go to it, at an operator's pace.
    for (const char* c = typed; *c; ++c) {
      QTest::keyClick(size, *c);
      QTest::qWait(20);
    }
    QTest::keyClick(size, Qt::Key_Return);
    // No project is open, so the size is read from the frame's default attributes.
    EXPECT_EQ(int32_t{frame->defaultAttributes().font.desc.pointSize}, expected) << typed;
  }
}

TEST_F(RibbonContentsTest, RecentFontsAreWrittenWithAllTenKeysWhenTheFrameCloses) {
  const std::optional<FontChoice> face = frame->ribbonFields()->installedFont("DejaVu Sans");
  ASSERT_TRUE(face);
  {
    // The stale names are written while the frame already exists. The block ends the settings
    // object, which puts them in the file before the frame closes.
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD");
    for (int k = 0; k < 10; ++k) profile.setValue("RF/" + QString::number(k), "Stale " + QString::number(k));
  }
  frame->ribbonFields()->AddRecentFont(*face);
  // Destroying the frame is what writes the list, so the profile is opened anew only afterwards.
  // The one added font must be at key 0, with no stale name left behind it.
  frame.reset();
  QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD");
  EXPECT_EQ(profile.value("RF/0").toString(), "DejaVu Sans");
  for (int k = 1; k < 10; ++k) EXPECT_EQ(profile.value("RF/" + QString::number(k)).toString(), "") << k;
}

// Each control the ribbon shows is a row of the command table, and each row that names a drawing
// finds it: a misspelt name would leave its button without an icon.
TEST_F(RibbonContentsTest, EveryControlIsARowOfTheCommandTableAndEachIconIsDrawn) {
  for (QObject* o : ribbon().findChildren<QObject*>()) {
    // An object without the property gives an invalid variant and is skipped, so plain helper
    // widgets need no table row.
    const QVariant id = o->property(kRibbonCommandProperty);
    if (id.isValid()) {
      EXPECT_NE(findCommand(id.toInt()), nullptr) << id.toInt();
    }
  }
  for (const CommandInfo& c : commandTable()) {
    if (c.icon) {
      EXPECT_FALSE(commandIcon(c.id, 16).isNull()) << c.id << " " << c.icon;
    }
  }
}

// Runs without the fixture because the factory has to be set between constructing the frame and
// Create(), which asks it for the controls. Each round's frame is destroyed before the next is
// built.
TEST(RibbonLayerButtons, ComeFromTheFactoryOrArePlaceholders) {
  test::TempHome home;
  test::RecordingPrompter answers;
  MessageBus bus;
  CLumatixApp app;
  InitFileServices();
  for (const bool withFactory : {false, true}) {
    auto frame = std::make_unique<CMainFrame>(app, nullptr);
    std::vector<int> asked;
    if (withFactory) {
      frame->setRibbonControlFactory([&](int id) {
        asked.push_back(id);
        auto* w = new QWidget;
        w->setObjectName("layer");
        return w;
      });
    }
    ASSERT_TRUE(frame->Create());
    for (int id : {260, 261, 262, 263}) {
      QWidget* control = frame->ribbon()->control(id);
      ASSERT_NE(control, nullptr) << id;
      if (withFactory) {
        EXPECT_EQ(control->objectName(), "layer");
      } else {
        EXPECT_EQ(control->size(), QSize(50, 20));
      }
    }
    if (withFactory) {
      // The exact list shows that the factory is asked once for each of the four ids, in ascending
      // order, and for no other control.
      EXPECT_EQ(asked, (std::vector<int>{260, 261, 262, 263}));
    }
  }
}

}  // namespace
}  // namespace orvella
