// Every command the ribbon and the menus show, in edit mode on a still page with nothing, a text
// and a shape selected, against the enabling rule of its command.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "app/view_context_menu.h"
#include "objects/command_ids.h"
#include "objects/shape_object.h"
#include "objects/text_object.h"
#include "tests/app/frame_fixture.h"
#include "ui/pane_menu.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_state.h"

namespace orvella {
namespace {

// Enabled with nothing, a text and a shape selected: '1' enabled, '0' disabled.
const std::map<int, std::string>& expectedStates() {
  static const std::map<int, std::string> states{
    // Application menu, quick access, About and Options: by mode and project only.
    {57600, "111"}, {57601, "111"}, {57603, "111"}, {57604, "111"}, {57643, "000"}, {57644, "000"},
    {57664, "111"}, {57665, "111"}, {40082, "111"},
    // Tabs.
    {5000, "111"}, {5001, "111"}, {5002, "111"}, {5003, "111"}, {5004, "111"}, {5007, "111"},
    {5005, "111"},
    // Clipboard: Copy and Cut need a selection the page can copy; Paste something on the clipboard.
    {57634, "011"}, {57635, "011"}, {57637, "000"},
    // Character format: the default block without a selection, else the selection's.
    {202, "111"}, {203, "111"},
    // Width, spacing, leading and shear: the default block, or exactly one text or timer.
    {723, "110"}, {724, "110"}, {725, "110"}, {726, "110"},
    // Layers and effect settings: default block, or a selection of texts, shapes or timers.
    {218, "111"}, {219, "111"}, {225, "111"}, {226, "111"}, {227, "111"}, {232, "111"},
    {233, "111"}, {234, "111"}, {260, "111"}, {261, "111"}, {262, "111"}, {263, "111"},
    {737, "111"}, {738, "111"}, {802, "111"}, {803, "111"}, {804, "111"}, {2103, "111"},
    // Galleries and tool modes of the Home and Text tabs.
    {2004, "111"}, {2104, "111"}, {207, "111"}, {208, "111"}, {8001, "111"}, {57642, "111"},
    {57636, "111"},
    // Popups: open while one of their entries is enabled.
    {244, "111"}, {247, "111"}, {248, "111"},
    // Inserts: pictures with a page, backgrounds, animations and timers on still pages.
    {240, "111"}, {242, "111"}, {243, "111"}, {245, "111"}, {246, "111"},
    // Arrange: a page not editing a selection, in edit mode.
    {500, "111"}, {501, "111"}, {502, "111"}, {503, "111"}, {504, "111"}, {505, "111"},
    {506, "111"}, {507, "111"}, {508, "111"}, {509, "111"}, {510, "111"}, {1500, "111"},
    {1501, "111"}, {1502, "111"}, {1503, "111"},
    // Picture keying and alpha: exactly one picture.
    {720, "000"}, {722, "000"}, {740, "000"},
    // Page type and the effect block of the current-index page; roll and crawl settings on rolls and crawls only.
    {736, "111"}, {760, "111"}, {761, "111"}, {762, "111"}, {763, "111"}, {764, "111"},
    {765, "111"}, {768, "111"}, {769, "111"}, {770, "111"}, {771, "111"}, {800, "111"},
    {782, "000"}, {783, "000"}, {8107, "111"},
    // Play and hardware: no board in this frame.
    {757, "000"}, {758, "000"}, {777, "111"}, {780, "111"}, {781, "000"}, {1312, "111"},
    // Style galleries and their popup commands.
    {40044, "111"}, {40046, "010"}, {40045, "000"}, {40042, "111"}, {40047, "001"}, {40043, "000"},
    {40037, "111"}, {40052, "011"}, {40038, "000"}, {40034, "111"}, {40050, "111"}, {40035, "111"},
    {40049, "000"}, {40036, "000"}, {40039, "111"}, {40051, "111"}, {40040, "111"}, {40048, "000"},
    {40041, "000"},
    // Context menus and the page list's menu.
    {209, "000"}, {210, "000"}, {604, "111"}, {605, "111"}, {784, "011"}, {785, "111"},
    {786, "010"}, {787, "111"}, {806, "111"}, {807, "111"}, {8102, "111"}, {8103, "111"},
    {40016, "111"}, {40019, "011"}, {40022, "010"}, {40023, "010"}, {40024, "111"}, {40025, "111"},
    {40031, "111"},
  };
  return states;
}

// The commands the operator can reach by the ribbon, the view's two context menus, the page
// list's menu and the style galleries' popups.
std::set<int> shownCommands(RibbonBar& ribbon) {
  std::set<int> ids;
  for (QObject* o : ribbon.findChildren<QObject*>()) {
    const QVariant id = o->property(kRibbonCommandProperty);
    if (id.isValid()) ids.insert(id.toInt());
  }
  for (int tab = 0; tab < ribbon.tabCount(); ++tab) ids.insert(ribbon.tabCommand(tab));
  ContextMenuFacts everything;
  everything.hasSelection = true;
  everything.selectedCount = 2;
  everything.singleUnrotatedText = everything.singleGroup = true;
  everything.singleTimer = everything.singleAnimation = true;
  for (const ContextMenuFacts& facts : {everything, ContextMenuFacts{}})
    for (int id : contextMenuCommands(facts))
      if (id != kMenuSeparator) ids.insert(id);
  QMenu pageMenu;
  fillPageMenu(pageMenu, true);
  for (QAction* a : pageMenu.actions())
    if (!a->isSeparator()) ids.insert(a->data().toInt());
  for (int gallery : {40044, 40042, 40037, 40034, 40039})
    for (int id : ribbon.gallery(gallery)->popupCommands()) ids.insert(id);
  return ids;
}

class CommandStatesTest : public test::FrameFixture {};

TEST_F(CommandStatesTest, EveryShownCommandFollowsItsRuleWithNothingATextOrAShapeSelected) {
  QGuiApplication::clipboard()->clear();
  CLumatixDoc* doc = openProject("p");
  ASSERT_NE(doc, nullptr);
  CPageManager* page = frame->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  auto made = std::make_unique<CLMXObjectText>(page);
  ASSERT_TRUE(made->SetTextString(QStringLiteral("abc")));
  made->Prepare();
  CLMXObject* text = page->AddObject(std::move(made));
  CLMXObject* shape = page->AddObject(std::make_unique<CLMXObjectShape>(page));

  std::set<int> inTable;
  for (const auto& [id, states] : expectedStates()) inTable.insert(id);
  EXPECT_EQ(shownCommands(*frame->ribbon()), inTable) << "each shown command has its row";

  const std::pair<const char*, CLMXObject*> cases[] = {
      {"nothing", nullptr}, {"a text", text}, {"a shape", shape}};
  for (size_t c = 0; c < std::size(cases); ++c) {
    page->ClearSelection();
    if (cases[c].second) page->AddToSelection(cases[c].second);
    frame->router().updateAll();
    for (const auto& [id, states] : expectedStates())
      EXPECT_EQ(frame->router().state(id).enabled, states[c] == '1')
          << id << " with " << cases[c].first << " selected";
  }

  // While a text is edited the arranging entries are off, and so are their popups.
  page->ClearSelection();
  page->AddToSelection(text);
  ASSERT_TRUE(page->EditSelectedText());
  frame->router().updateAll();
  EXPECT_FALSE(frame->router().state(kCmdChangeOrder).enabled);
  EXPECT_FALSE(frame->router().state(kCmdAlignObjects).enabled);
  EXPECT_TRUE(frame->router().state(kCmdInsertObjects).enabled);
  page->StopEditing();

  // Paste follows what the clipboard holds.
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  EXPECT_TRUE(frame->router().state(kCmdPaste).enabled);
}

}  // namespace
}  // namespace orvella
