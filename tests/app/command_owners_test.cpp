// Every row of the command table has one owner in the chain the main frame builds, and each
// owner's update answers exactly the ids it has an action for (a link owns what it runs): a
// command that two links claim, or that a link runs but does not answer for, shows up here
// rather than as a dead button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/commands.h"
#include "tests/app/frame_fixture.h"

namespace orvella {
namespace {

class CommandOwnersTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_NE(openProject("owners"), nullptr);
    links = frame->router().links();
  }
  std::string name(size_t link) const {
    static const char* const kNames[] = {"view", "play mode", "attributes", "styles", "documents",
                                         "ribbon contents", "dialogs"};
    return link < std::size(kNames) ? kNames[link] : "link " + std::to_string(link);
  }
  std::vector<CommandTarget*> links;
};

TEST_F(CommandOwnersTest, EveryRowHasExactlyOneOwner) {
  ASSERT_EQ(links.size(), 7u);
  for (const CommandInfo& row : commandTable()) {
    std::string owners;
    for (size_t i = 0; i < links.size(); ++i)
      if (links[i]->handles(row.id)) owners += "[" + name(i) + "]";
    // A popup that only opens its entries runs nothing itself.
    const size_t expected = row.enabling == Enabling::kAnyEntry ? 0 : 1;
    EXPECT_EQ(std::count(owners.begin(), owners.end(), '['), static_cast<long>(expected))
        << "command " << row.id << " owned by " << owners;
  }
  // One entry per open project, besides the table's rows.
  EXPECT_TRUE(links[5]->handles(kCmdSwitchProjectList));
  EXPECT_FALSE(links[5]->handles(kCmdSwitchProjectList + 1));
}

TEST_F(CommandOwnersTest, EachOwnersUpdateAnswersTheIdsItRuns) {
  for (size_t i = 0; i < links.size(); ++i) {
    for (const CommandInfo& row : commandTable()) {
      CommandState state;
      EXPECT_EQ(links[i]->onUpdate(row.id, &state), links[i]->handles(row.id))
          << name(i) << ", command " << row.id;
    }
  }
}

}  // namespace
}  // namespace orvella
