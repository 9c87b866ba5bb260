#include "app/project_tabs.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace orvella {
namespace {

TEST(ProjectTabs, EachSwitchLeavesTheOldPageBeforeTakingTheNew) {
  ProjectTabs tabs;
  std::vector<std::pair<QWidget*, QWidget*>> switches;
  tabs.setSwitchHandler([&](QWidget* from, QWidget* to) { switches.emplace_back(from, to); });
  QWidget* a = new QWidget;
  QWidget* b = new QWidget;
  tabs.addPage(a, "a");
  tabs.addPage(b, "b");
  tabs.setCurrent(b);
  tabs.setCurrent(b);  // no switch: nothing reported
  tabs.removePage(b);  // its owner deactivated it; the next page is taken
  tabs.removePage(a);   // the last one: none is current
  const std::vector<std::pair<QWidget*, QWidget*>> expected = {
      {nullptr, a}, {a, b}, {nullptr, a}, {nullptr, nullptr}};
  EXPECT_EQ(switches, expected);
  EXPECT_EQ(tabs.current(), nullptr);
  delete a;
  delete b;
}

// The project a start opens is added before the window shows: its row still takes its height.
TEST(ProjectTabs, ATabAddedBeforeTheWindowShowsHasItsRow) {
  QWidget window;
  window.resize(600, 400);
  auto* layout = new QVBoxLayout(&window);
  auto* tabs = new ProjectTabs(&window);
  layout->addWidget(tabs);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.hide();
  tabs->addPage(new QWidget, "first");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_GT(tabs->tabBar()->height(), 10);
  EXPECT_EQ(tabs->tabBar()->tabText(0), QStringLiteral("first"));
}

TEST(ProjectTabs, TheTabRowHides) {
  ProjectTabs tabs;
  tabs.setTabRowVisible(false);
  EXPECT_FALSE(tabs.tabRowVisible());
  tabs.setTabRowVisible(true);
  EXPECT_TRUE(tabs.tabRowVisible());
}

}  // namespace
}  // namespace orvella
