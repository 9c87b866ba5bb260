#include "app/project_tabs.h"

#include <gtest/gtest.h>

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
  tabs.removePage(a);
  const std::vector<std::pair<QWidget*, QWidget*>> expected = {
      {nullptr, a}, {a, b}, {nullptr, a}};
  EXPECT_EQ(switches, expected);
  EXPECT_EQ(tabs.current(), nullptr);
  delete a;
  delete b;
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
