#include "app/command_router.h"

#include <gtest/gtest.h>

#include <QAction>

#include "objects/command_ids.h"

namespace orvella {
namespace {

class Link : public CommandTarget {
 public:
  Link(std::vector<int> ids, std::vector<int>* log, int tag) : ids_(std::move(ids)), log_(log), tag_(tag) {}
  Action action(int id) override {
    if (!knows(id)) return {};
    return [this, id] {
      log_->push_back(tag_ * 1000 + id);
      return true;
    };
  }
  bool onUpdate(int id, CommandState* state) override {
    if (!knows(id)) return false;
    state->enabled = enabled;
    state->checked = checked;
    return true;
  }
  bool enabled = true;
  bool checked = false;

 private:
  bool knows(int id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
  std::vector<int> ids_;
  std::vector<int>* log_;
  int tag_;
};

TEST(CommandRouter, TheInnermostLinkHandlesAndADisabledCommandNeverRuns) {
  std::vector<int> log;
  Link view({1, 2}, &log, 1), frame({2, 3}, &log, 2);
  CommandRouter router;
  router.setChain([&] { return std::vector<CommandTarget*>{&view, &frame}; });

  EXPECT_TRUE(router.execute(2));  // both know it: the view is asked first
  EXPECT_TRUE(router.execute(3));
  EXPECT_FALSE(router.execute(4));  // nobody knows it: disabled
  view.enabled = false;
  EXPECT_FALSE(router.execute(1));
  EXPECT_FALSE(router.execute(2));  // the view's "disabled" answers for the frame too
  EXPECT_EQ(log, (std::vector<int>{1002, 2003}));
}

TEST(CommandRouter, BoundActionsFollowTheLinksStates) {
  std::vector<int> log;
  Link frame({7}, &log, 2);
  CommandRouter router;
  router.setChain([&] { return std::vector<CommandTarget*>{&frame}; });
  QAction action;
  action.setCheckable(true);
  router.bind(&action, 7);
  frame.checked = true;
  router.updateAll();
  EXPECT_TRUE(action.isEnabled());
  EXPECT_TRUE(action.isChecked());
  action.trigger();
  EXPECT_EQ(log, std::vector<int>{2007});
  frame.enabled = false;
  router.updateAll();
  EXPECT_FALSE(action.isEnabled());
}

// The ribbon's controls are brought up to date by the same sweep, after a command ran too, and see
// the state the command left.
TEST(CommandRouter, OtherSweepsRunWithEveryUpdate) {
  std::vector<int> log;
  Link frame({7}, &log, 2);
  CommandRouter router;
  router.setChain([&] { return std::vector<CommandTarget*>{&frame}; });
  std::vector<bool> seen;
  router.addSweep([&] { seen.push_back(router.state(7).checked); });
  router.updateAll();
  frame.checked = true;
  EXPECT_TRUE(router.execute(7));
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  frame.enabled = false;
  EXPECT_FALSE(router.execute(7));
  EXPECT_EQ(seen.size(), 2u) << "a refused command changes nothing to show";
}

// Rules of the command table answer before the links: the tabs are always enabled, and a popup
// opens while one of its entries is, whatever a link says of the popup itself.
TEST(CommandRouter, TheTablesRulesAnswerBeforeTheLinks) {
  std::vector<int> log;
  Link view({kCmdHomeTab, kCmdChangeOrder, kCmdBringToFront}, &log, 1);
  CommandRouter router;
  router.setChain([&] { return std::vector<CommandTarget*>{&view}; });
  view.enabled = false;
  EXPECT_TRUE(router.state(kCmdHomeTab).enabled);
  EXPECT_FALSE(router.state(kCmdChangeOrder).enabled) << "its only known entry is disabled";
  view.enabled = true;
  view.checked = true;
  EXPECT_TRUE(router.state(kCmdChangeOrder).enabled);
  EXPECT_FALSE(router.state(kCmdHomeTab).checked);
  EXPECT_TRUE(router.execute(kCmdHomeTab)) << "the link still runs it";
  EXPECT_EQ(log, std::vector<int>{1000 + kCmdHomeTab});
}

}  // namespace
}  // namespace orvella
