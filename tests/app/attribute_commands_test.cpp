/*
 * Drives the attribute commands as the frame's router and the operator would: an update shows the
 * stored value in a fake field, the test types or picks, and the command runs if it is enabled. A
 * command changes the default block or the selection block, and the selection block is sent on to
 * stub objects, which log the command ids and values they receive. Later fixtures add pages, to
 * test master mode and the page effects with their undo steps and notices. Fake host and fields
 * stand for keys, dialogs, icons and controls. Table tests call reset() for each case, so that no
 * case sees the state of another.
 */
#include "app/attribute_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QFile>

#include "objects/picture_object.h"
#include "project/document.h"
#include "project/project_manager.h"
#include "project/undo_store.h"
#include "records/style_records.h"
#include "tests/app/attribute_fakes.h"
#include "tests/app/frame_fixture.h"

namespace orvella {
namespace {

using test::FakeFields;
using test::FakeHost;
using test::StubObject;

// Holds one open project with its frame, the fakes and the commands under test. The later fixtures
// build on it and add pages.
class AttributeCommandsTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    ASSERT_NE(openProject("p"), nullptr);
    project = frame->GetActiveProject();
    reset();
  }

  // A fresh start for one case of a table: no objects, plain blocks and effect, new commands.
  void reset() {
    // Deleting the objects frees the stubs, so pointers from add() are not valid after a reset.
    for (int32_t i = 0; i < project->pageCount(); ++i) {
      project->GetPage(i)->DeleteAllObjects();
      project->GetPage(i)->setEffect(kDefaultPageEffect);
    }
    // Both blocks get the same start values. A command that writes to the wrong block therefore
    // shows as a change in one and no change in the other.
    for (stAttribute* block : {&frame->defaultAttributes(), &frame->selectionAttributes()}) {
      std::memset(&block->textParams, 0, sizeof block->textParams);
      block->font.desc.pointSize = 36;
      block->font.widthPercent = 100;
      block->font.letterSpacing = 0;
      block->font.leading = 0;
      block->font.shear = 0;
      for (stLayer& layer : block->layerSet.layers) {
        layer.fillType = 0;
        // Opaque black: the top byte is alpha, so an untouched layer reads as alpha 255.
        layer.color = 0xFF000000u;
      }
    }
    // The object is assigned and not replaced, so its address, which the host is given below,
    // stays the same.
    fields = FakeFields();
    // The commands are built on the host, so a new host always comes with new commands; this also
    // clears the host's logs and the current layer button.
    host = std::make_unique<FakeHost>(*frame);
    host->fields = &fields;
    commands = std::make_unique<AttributeCommands>(*host);
  }

  CPageManager* page() const { return frame->GetCurrentPage(); }

  // The page takes ownership of the stub; the pointer given back is for looking at it and for
  // selecting it.
  StubObject* add(CPageManager* on, int32_t type, bool select) {
    auto* object = static_cast<StubObject*>(on->AddObject(std::make_unique<StubObject>(on, type)));
    if (select) on->AddToSelection(object);
    return object;
  }

  // As the router runs a command: the state first, and a disabled command never runs.
  bool run(int id) {
    // The update must also recognise the id, so an unknown command fails here instead of passing
    // as a disabled one. The result tells whether the command was open.
    CommandState state;
    EXPECT_TRUE(commands->onUpdate(id, &state)) << id;
    if (state.enabled) commands->onCommand(id);
    return state.enabled;
  }

  // The operator types into a field and leaves it, which finishes the entry: the idle sweep
  // showed the stored value before.
  bool enter(int id, const QString& text) {
    // The order matters: this update may write the stored value into the field, so the typed text
    // has to come after it. run() then updates once more, which must leave the typed text alone.
    CommandState state;
    commands->onUpdate(id, &state);
    fields.texts[id] = text;
    return run(id);
  }

  // The operator picks an item or position: the idle sweep has shown the stored value first.
  bool choose(int id, int index) {
    // As in enter(), the update comes first, because it sets the index to the stored value and
    // would undo a choice made before it.
    CommandState state;
    commands->onUpdate(id, &state);
    fields.indexes[id] = index;
    return run(id);
  }

  size_t undoCount() const { return project->undoStore()->undoCount(); }

  CProjectManager* project = nullptr;
  // Declared before the host and the commands that use it, as members are destroyed in reverse
  // order: commands first, then host, then fields.
  FakeFields fields;
  std::unique_ptr<FakeHost> host;
  std::unique_ptr<AttributeCommands> commands;
};

// Returns a copy, since the records are packed and the test macros would bind a reference to the
// field.
int32_t edgeSize(const stAttribute& block) { return block.textParams.settings[stTextParams::kEdgeSize]; }

// The target-block rule ----------------------------------------------------------------------

TEST_F(AttributeCommandsTest, EachControlEditsTheBlockTheSelectionGivesIt) {
  // Disabled changes neither block; DefaultOnly changes the default block and sends nothing;
  // Selection changes the selection block and sends it to the selected objects.
  enum Result { Disabled, DefaultOnly, Selection };
  struct Case {
    const char* name;
    std::vector<int32_t> selected;  // object types
    Result edge, alpha, size, width, leading;
  };
  // Width and leading need either no selection or exactly one text or timer. Size also works with
  // several objects if a text is among them, and falls to the default block for a lone shape or
  // picture. Edge and alpha are shut for a picture alone.
  const Case cases[] = {
      {"nothing", {}, DefaultOnly, DefaultOnly, DefaultOnly, DefaultOnly, DefaultOnly},
      {"one text", {kObjectText}, Selection, Selection, Selection, Selection, Selection},
      {"one timer", {kObjectTimerClock}, Selection, Selection, Selection, Selection, Selection},
      {"one shape", {kObjectShape}, Selection, Selection, DefaultOnly, Disabled, Disabled},
      {"text and shape", {kObjectText, kObjectShape}, Selection, Selection, Selection, Disabled, Disabled},
      {"two texts", {kObjectText, kObjectText}, Selection, Selection, Selection, Disabled, Disabled},
      {"one picture", {kObjectPicture}, Disabled, Disabled, DefaultOnly, Disabled, Disabled},
  };
  // result points to the column of Case that holds for this control, and read fetches the one
  // value that the control edits.
  struct Control {
    int id;
    QString entry;
    Result Case::*result;
    int32_t (*read)(const stAttribute&);
  };
  // Each entry lies within its range and differs from the start value of reset(), for example 48
  // against a size of 36, so a stored entry cannot be mistaken for an untouched one.
  const Control controls[] = {
      {225, "7", &Case::edge, [](const stAttribute& b) { return edgeSize(b); }},
      {218, "77", &Case::alpha, [](const stAttribute& b) { return int32_t(b.layerSet.layers[0].color >> 24); }},
      {203, "48", &Case::size, [](const stAttribute& b) { return b.font.desc.pointSize; }},
      {723, "150", &Case::width, [](const stAttribute& b) { return b.font.widthPercent; }},
      {725, "9", &Case::leading, [](const stAttribute& b) { return b.font.leading; }},
  };
  for (const Case& c : cases) {
    for (const Control& control : controls) {
      reset();
      std::vector<StubObject*> objects;
      for (int32_t type : c.selected) objects.push_back(add(page(), type, true));
      // Read after the objects are selected, so that only what the entry itself does counts as a
      // change.
      const int32_t defaultBefore = control.read(frame->defaultAttributes());
      const int32_t selectionBefore = control.read(frame->selectionAttributes());
      const std::string where = std::string(c.name) + ", control " + std::to_string(control.id);

      const bool enabled = enter(control.id, control.entry);
      const Result expected = c.*control.result;
      EXPECT_EQ(enabled, expected != Disabled) << where;
      const int32_t value = control.entry.toInt();
      // The two checks together show that at most one block changes: the one expected has the
      // entry, the other its old value.
      EXPECT_EQ(control.read(frame->defaultAttributes()), expected == DefaultOnly ? value : defaultBefore) << where;
      EXPECT_EQ(control.read(frame->selectionAttributes()), expected == Selection ? value : selectionBefore)
          << where;
      // Only the selection block is sent on, and only to objects of the command's family.
      for (StubObject* object : objects) {
        // Edge and alpha concern any object but a picture, the other three only objects with text
        // attributes. With a text and a shape selected, a new size reaches the text and not the
        // shape.
        const bool family = control.id == 225 || control.id == 218 ? object->GetType() != kObjectPicture
                                                                    : CPageManager::HasTextAttributes(*object);
        const bool reached = !object->received.empty();
        EXPECT_EQ(reached, expected == Selection && family) << where << ", object type " << object->GetType();
      }
    }
  }
}

TEST_F(AttributeCommandsTest, EntriesAreParsedAndClampedToEachFieldsRange) {
  struct Case {
    int id;
    const char* text;
    int32_t stored;
  };
  // The number is read up to the first character that does not fit: "12x" gives 12 and "abc" gives
  // 0. Leading spaces and a plus sign are accepted. A number too large for an integer ends at the
  // limit instead of wrapping round, so twenty nines give a width of 400.
  const Case cases[] = {
      {218, "300", 255},   {218, "-1", 0},     {232, "-5", -5},   {232, "-60", -50},  {233, "+7", 7},
      {225, "abc", 0},     {225, "12x", 12},   {225, " 31", 30},  {226, "21", 20},    {234, "-3", 0},
      {726, "-11", -10},   {724, "101", 100},  {723, "19", 20},   {723, "99999999999999999999", 400},
      {723, "-99999999999999999999", 20},      {203, "0", 1},     {203, "-5", 1},     {203, "1000000", 999},
      {203, "99999999999999999999", 999},      {760, "11", 10},   {761, "0", 1},      {762, "601", 600},
      {763, "-1", 0},
  };
  for (const Case& c : cases) {
    reset();
    // A selected text opens the character fields; the ids from 760 to 763 act on the current
    // page's effect and not on the object.
    add(page(), kObjectText, true);
    ASSERT_TRUE(enter(c.id, QString::fromLatin1(c.text))) << c.id << " " << c.text;
    int32_t stored = 0;
    const stAttribute& block = frame->selectionAttributes();
    switch (c.id) {
      // Alpha is the top byte of the colour, so the entry "300" is stored as 255 there.
      case 218: stored = int32_t(block.layerSet.layers[0].color >> 24); break;
      case 203: stored = block.font.desc.pointSize; break;
      case 723: stored = block.font.widthPercent; break;
      case 724: stored = block.font.letterSpacing; break;
      case 726: stored = block.font.shear; break;
      case 760: stored = frame->GetCurrentIndexPage()->effect().inSpeed; break;
      case 761: stored = frame->GetCurrentIndexPage()->effect().outSpeed; break;
      case 762: stored = frame->GetCurrentIndexPage()->effect().holdSeconds; break;
      case 763: stored = frame->GetCurrentIndexPage()->effect().gapSeconds; break;
      // The ids belong to places in the settings: 225 to 3, 226 to 5, 232 to 9, 233 to 10, and the
      // one left over, 234, to 13.
      default: stored = block.textParams.settings[c.id == 225 ? 3 : c.id == 226 ? 5 : c.id == 232 ? 9 : c.id == 233 ? 10 : 13];
    }
    EXPECT_EQ(stored, c.stored) << c.id << " " << c.text;
    // The operator sees what was stored: after "300" the alpha field shows "255".
    EXPECT_EQ(fields.written[c.id], QString::number(c.stored)) << "the clamped value is written back";
  }
}

TEST_F(AttributeCommandsTest, StepCommandsMoveOneSettingAndSendItUnderTheFieldsId) {
  // sentAs is the id under which the object gets the change. It is the id of the entry field and
  // not of the step command, so objects need to know one id for both ways.
  struct Case {
    int id;
    int32_t start;
    int32_t expected;
    int32_t sentAs;
  };
  // Effect settings 3 edge, 4 outline, 9 and 10 shadow offsets; then width, spacing, leading, size.
  const Case cases[] = {
      {228, 29, 30, 225}, {228, 30, 30, 225}, {229, 0, 0, 225},    {230, 4, 5, 225},   {231, 4, 3, 225},
      {235, 50, 50, 232}, {236, -50, -50, 232}, {237, 0, 1, 233},  {238, 0, -1, 233},  {741, 400, 400, 723},
      {742, 100, 99, 723}, {743, -1, 0, 724},  {744, -100, -100, 724}, {727, 5, 6, 725}, {728, 5, 4, 725},
      {204, 999, 999, 203}, {205, 2, 1, 203},  {205, 1, 1, 203},
  };
  // Byte offsets in the block: the records are packed, so no pointer to a field is taken.
  auto slot = [](int id) -> size_t {
    // The settings are four bytes each, so setting 9 begins 36 bytes into the text parameters.
    const size_t params = offsetof(stAttribute, textParams), font = offsetof(stAttribute, font);
    switch (id) {
      case 228: case 229: return params + 3 * 4;
      case 230: case 231: return params + 4 * 4;
      case 235: case 236: return params + 9 * 4;
      case 237: case 238: return params + 10 * 4;
      case 741: case 742: return font + offsetof(stFontAttr, widthPercent);
      case 743: case 744: return font + offsetof(stFontAttr, letterSpacing);
      case 727: case 728: return font + offsetof(stFontAttr, leading);
      default: return font + offsetof(stFontAttr, desc) + offsetof(stFontDesc, pointSize);
    }
  };
  auto bytes = [this] { return reinterpret_cast<char*>(&frame->selectionAttributes()); };
  for (const Case& c : cases) {
    reset();
    StubObject* text = add(page(), kObjectText, true);
    // Copied in after the text is selected, so that selecting it cannot replace the start value.
    std::memcpy(bytes() + slot(c.id), &c.start, sizeof c.start);
    // A step at the limit still runs: an edge of 30 stays 30, and the value is sent once all the
    // same.
    ASSERT_TRUE(run(c.id)) << c.id;
    int32_t now = 0;
    std::memcpy(&now, bytes() + slot(c.id), sizeof now);
    EXPECT_EQ(now, c.expected) << c.id << " from " << c.start;
    EXPECT_EQ(text->codes(), std::vector<int32_t>{c.sentAs}) << c.id;
    // The object gets the whole block or format, with the new setting in it.
    const stAttribute& block = frame->selectionAttributes();
    // last() gives null when the object got no value of that type under the id, so the chain finds
    // which kind of value was sent: the text parameters, the spacing or the font.
    if (const auto* params = text->last<stTextParams>(c.sentAs)) {
      EXPECT_EQ(std::memcmp(params, &block.textParams, sizeof *params), 0) << c.id;
    } else if (const auto* spacing = text->last<CharacterSpacing>(c.sentAs)) {
      // Copies again because of the packed record. The three values travel together, so a step of
      // the width must also carry the spacing and the leading as they stand.
      const int32_t width = block.font.widthPercent, letters = block.font.letterSpacing, lines = block.font.leading;
      EXPECT_EQ(spacing->width, width) << c.id;
      EXPECT_EQ(spacing->spacing, letters) << c.id;
      EXPECT_EQ(spacing->leading, lines) << c.id;
    } else if (const auto* desc = text->last<stFontDesc>(c.sentAs)) {
      const int32_t size = desc->pointSize;
      EXPECT_EQ(size, c.expected) << c.id;
    } else {
      // Reached when the value sent is of none of the three kinds, which would otherwise pass
      // without a check.
      ADD_FAILURE() << c.id << ": the object got no value of the command's kind";
    }
  }
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

using test::FakeFields;
using test::StubObject;

// Routing to the page or, in master attribute mode, to the project ----------------------------

class AttributeRoutingTest : public AttributeCommandsTest {
 protected:
  // Two pages: the current page 0 with a selected text, page 1 multi-selected with a text.
  void SetUp() override {
    AttributeCommandsTest::SetUp();
    // After this there are two pages; the next command makes page 0 current again whichever page
    // the insertion has left current.
    project->InsertPage(0);
    project->ExecuteCommand(int32_t{0}, kCmdSelectPage);
    project->ExecuteCommand(int32_t{1}, kCmdAddToMultiSelection);
    ASSERT_EQ(project->pageCount(), 2);
    // The multi-selection holds the other page alone; the current page is not listed in it, yet
    // commands for several pages include it.
    ASSERT_EQ(project->multiSelection(), std::vector<int32_t>{1});
    current = add(page(), kObjectText, true);
    // Not selected on its page, so anything it receives came over the project's road and not
    // through a page selection.
    other = add(project->GetPage(1), kObjectText, false);
  }

  StubObject* current = nullptr;
  StubObject* other = nullptr;
};

TEST_F(AttributeRoutingTest, MasterModeSendsItsFamilyToTheSelectedPagesAndTheRestToThePage) {
  ASSERT_TRUE(enter(225, "4"));
  EXPECT_EQ(current->codes(), std::vector<int32_t>{225});
  EXPECT_TRUE(other->received.empty()) << "without master mode only the page's selection";

  CommandState state;
  // Running the command turns master mode on, which the checked state then confirms.
  ASSERT_TRUE(run(kCmdMasterAttributes));
  commands->onUpdate(kCmdMasterAttributes, &state);
  EXPECT_TRUE(state.checked);
  // A text has to be selected for the next entry, since a font face otherwise goes to the default
  // block.
  page()->AddToSelection(current);
  // A face must be in the list of installed fonts to be accepted.
  fields.fonts = {{"Noto Sans", 0, 2}};
  ASSERT_TRUE(enter(202, "Noto Sans"));
  ASSERT_NE(other->last<stFontDesc>(202), nullptr) << "the face reaches the other selected page";
  EXPECT_EQ(faceName(*other->last<stFontDesc>(202)), "Noto Sans");
  EXPECT_EQ(fields.recent, QStringList{"Noto Sans"});

  // The page type is the page's alone, and a text style applied by the style gallery takes the
  // project's road like the other text formats; the frame's own 40052 is not an attribute
  // command.
  commands->RouteAttributeCommand(int32_t{kPageRoll}, kCmdPageType);
  // Master mode is still on here, so page 1 remaining a still page shows that the type is kept out
  // of the family sent to the project.
  EXPECT_EQ(page()->pageType(), kPageRoll);
  EXPECT_EQ(project->GetPage(1)->pageType(), kPageStill);
  stText style{};
  // Forgets the font sent above, so the list afterwards holds the style alone.
  other->received.clear();
  commands->RouteAttributeCommand(static_cast<const stText*>(&style), kCmdTextStyle);
  EXPECT_EQ(other->codes(), std::vector<int32_t>{kCmdTextStyle});
  // Routing accepts the style although the router would not bring this id here as a command.
  EXPECT_FALSE(commands->handles(kCmdTextStyle));
}

TEST_F(AttributeRoutingTest, AFontFaceGoesToTheDefaultBlockUnlessATextOrTimerIsSelected) {
  // The character set is given too, because the face and its charset have to be stored together.
  fields.fonts = {{"NanumGothic", 0x81, 2}};
  page()->EmptySelection();
  ASSERT_TRUE(enter(202, "NanumGothic"));
  EXPECT_EQ(faceName(frame->defaultAttributes().font.desc), "NanumGothic");
  EXPECT_EQ(frame->defaultAttributes().font.desc.charset, 0x81);
  EXPECT_TRUE(current->received.empty());
  EXPECT_TRUE(fields.recent.isEmpty()) << "only a face given to a text becomes a recent font";

  // A face no installed font has changes nothing.
  page()->AddToSelection(current);
  // The field is open, so the entry runs; it is the search for the face that ends without a result
  // and leaves block and object as they were.
  ASSERT_TRUE(enter(202, "No Such Face"));
  EXPECT_TRUE(current->received.empty());
  EXPECT_EQ(faceName(frame->defaultAttributes().font.desc), "NanumGothic");
}

// Effect blocks -------------------------------------------------------------------------------

// Counts the page changes the project tells its windows of.
class PageNotices : public ProjectListener {
 public:
  // Adds 1 for a change of kind kPage and 0 for any other kind, such as those the page selection
  // may cause.
  void pagesChanged(int32_t, int32_t, PageChange what) override { count += what == PageChange::kPage; }
  int count = 0;
};

// Three pages: page 0 is the current one, and pages 1 and 2 are there to be selected or left out.
class AttributeEffectTest : public AttributeCommandsTest {
 protected:
  void SetUp() override {
    AttributeCommandsTest::SetUp();
    project->InsertPage(0);
    project->InsertPage(1);
    ASSERT_EQ(project->pageCount(), 3);
    selectPages({});
    // Added last, so the inserted pages are not counted.
    project->addListener(&notices);
  }
  void TearDown() override {
    // The listener is a member of the test and must be off the project's list before the test
    // object goes.
    project->removeListener(&notices);
    AttributeCommandsTest::TearDown();
  }
  // Page 0 current, the given pages multi-selected.
  void selectPages(const std::vector<int32_t>& pages) {
    project->ExecuteCommand(int32_t{0}, kCmdSelectPage);
    // Additions pile up, so the old selection is cleared before the new pages are added.
    project->ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);
    for (int32_t p : pages) project->ExecuteCommand(int32_t{p}, kCmdAddToMultiSelection);
  }
  // A reference to the page's live effect, so each call sees the present values; a test that wants
  // to change it makes a copy, as setTypes does.
  const stPageEffect& effect(int32_t p) const { return project->GetPage(p)->effect(); }
  void setTypes(int32_t p, int32_t in, int32_t out) {
    // Changes a copy and sets it whole, which keeps the fields other than the two types.
    stPageEffect e = effect(p);
    e.inType = in;
    e.outType = out;
    project->GetPage(p)->setEffect(e);
  }
  PageNotices notices;
};

TEST_F(AttributeEffectTest, DiscardTakesTheInverseOfTheCurrentPageOnEverySelectedPage) {
  // Page 1 starts with the flag set and the others without it. Page 0 is current, so its inverse,
  // 1, goes to each page: page 1 stays at 1, where a toggle for each page would have cleared it.
  stPageEffect discarded = effect(1);
  discarded.discard = 1;
  project->GetPage(1)->setEffect(discarded);
  selectPages({1, 2});
  const size_t undoBefore = undoCount();
  ASSERT_TRUE(run(kCmdToggleDiscard));
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(effect(p).discard, 1) << "page " << p;
  // Three pages are covered by one undo step, so one undo takes the command back as a whole.
  EXPECT_EQ(undoCount(), undoBefore + 1);
  EXPECT_EQ(notices.count, 1) << "the windows are told once";

  // Alone, the current page toggles its own flag, in one undo record.
  selectPages({});
  CommandState state;
  commands->onUpdate(kCmdToggleDiscard, &state);
  EXPECT_TRUE(state.checked);
  ASSERT_TRUE(run(kCmdToggleDiscard));
  EXPECT_EQ(effect(0).discard, 0);
  EXPECT_EQ(effect(1).discard, 1);
  EXPECT_EQ(undoCount(), undoBefore + 2);
  EXPECT_TRUE(project->GetPage(0)->IsModified());

  // On air the toggles and fields are shut.
  host->frameMode = kModeOutput;
  EXPECT_FALSE(run(kCmdToggleDiscard));
  EXPECT_FALSE(enter(760, "9"));
  EXPECT_EQ(effect(0).discard, 0);
}

TEST_F(AttributeEffectTest, RepeatAndRollDelayBelongToRollsAndCrawlsOnly) {
  EXPECT_FALSE(enter(782, "5")) << "a still page has no repeat count";
  // A shut field is not written to, so it shows no number that would not count.
  EXPECT_EQ(fields.written[782], QString());
  commands->RouteAttributeCommand(int32_t{kPageCrawl}, kCmdPageType);
  ASSERT_EQ(page()->pageType(), kPageCrawl);
  const size_t undoBefore = undoCount();
  // Stops at the limit of 9000. Together with the delay this makes two undo steps, one for each
  // entry.
  ASSERT_TRUE(enter(782, "9001"));
  ASSERT_TRUE(enter(783, "12"));
  EXPECT_EQ(effect(0).repeatCount, 9000);
  EXPECT_EQ(effect(0).rollDelay, 12);
  EXPECT_EQ(undoCount(), undoBefore + 2);
}

TEST_F(AttributeEffectTest, TheEffectGalleryFollowsKeysModeIconAndSelection) {
  using Types = std::array<std::pair<int32_t, int32_t>, 3>;  // in and out type of pages 0 to 2
  // In and out types differ, so the expected values show which of the two a choice has changed.
  const Types start = {{{5, 9}, {5, 9}, {5, 9}}};
  // Each row gives the keys held, the state of the window and the item picked, then the types
  // expected on the three pages and the values sent to the automation dialog.
  struct Case {
    const char* name;
    Qt::KeyboardModifiers keys;
    int32_t mode;
    bool dialog;
    EffectIconChoice icon;
    std::vector<int32_t> selected;
    int item;  // type item + 2
    Types expected;
    std::vector<std::pair<int32_t, int32_t>> automation;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
  const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
  const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
  // An icon choice names a page and one of its two icons; in1 is the in-effect icon of page 1.
  const EffectIconChoice noIcon{}, in1{1, kInEffectIcon}, out1{1, kOutEffectIcon}, out2{2, kOutEffectIcon};
  // Item 5 stands for type 7. Ctrl sets the in type, Alt the out type, on the current and the
  // selected pages; with Shift as well, in play mode and with the dialog open, the choice goes to
  // the schedule items. Without keys, selected pages come first, then the icon's page, then the
  // current page. Item 0 can only be an out type, so {5, 9} becomes {5, 2}; item 1 can only be an
  // in type, giving {3, 9}.
  const Case cases[] = {
      {"Ctrl and No transition", ctrl, kModeEdit, false, noIcon, {}, 0, start, {}},
      {"Ctrl: in-effect of the current page", ctrl, kModeEdit, false, noIcon, {}, 5, {{{7, 9}, {5, 9}, {5, 9}}}, {}},
      {"Ctrl: and of the selected pages", ctrl, kModeEdit, false, noIcon, {2}, 5, {{{7, 9}, {5, 9}, {7, 9}}}, {}},
      {"Alt and Cut", alt, kModeEdit, false, noIcon, {1}, 1, start, {}},
      {"Alt: out-effect", alt, kModeEdit, false, noIcon, {1}, 6, {{{5, 8}, {5, 8}, {5, 9}}}, {}},
      {"Shift Ctrl: the schedule items", shiftCtrl, kModePlay, true, noIcon, {}, 5, start, {{7, 8200}}},
      {"Shift Alt and Cut: nothing", shiftAlt, kModePlay, true, noIcon, {}, 1, start, {}},
      {"Shift Ctrl without the dialog", shiftCtrl, kModePlay, false, noIcon, {}, 5, {{{7, 9}, {5, 9}, {5, 9}}}, {}},
      {"Shift Ctrl in edit mode", shiftCtrl, kModeEdit, true, noIcon, {}, 5, {{{7, 9}, {5, 9}, {5, 9}}}, {}},
      {"selected pages take both", none, kModeEdit, false, in1, {1, 2}, 5, {{{7, 7}, {7, 7}, {7, 7}}}, {}},
      {"the in-effect icon's page", none, kModeEdit, false, in1, {}, 4, {{{5, 9}, {6, 9}, {5, 9}}}, {}},
      // What an icon cannot show falls to the current-index page, as without an icon.
      {"the in-effect icon and No transition", none, kModeEdit, false, in1, {}, 0, {{{5, 2}, {5, 9}, {5, 9}}}, {}},
      {"the out-effect icon and Cut", none, kModeEdit, false, out1, {}, 1, {{{3, 9}, {5, 9}, {5, 9}}}, {}},
      {"the out-effect icon's page", none, kModeEdit, false, out2, {}, 6, {{{5, 9}, {5, 9}, {5, 8}}}, {}},
      {"no icon: both types", none, kModeEdit, false, noIcon, {}, 5, {{{7, 7}, {5, 9}, {5, 9}}}, {}},
      {"no icon and No transition", none, kModeEdit, false, noIcon, {}, 0, {{{5, 2}, {5, 9}, {5, 9}}}, {}},
      {"no icon and Cut", none, kModeEdit, false, noIcon, {}, 1, {{{3, 9}, {5, 9}, {5, 9}}}, {}},
      {"on air", ctrl, kModeOutput, false, noIcon, {}, 5, start, {}},
  };
  for (const Case& c : cases) {
    reset();
    for (int32_t p = 0; p < 3; ++p) setTypes(p, start[p].first, start[p].second);
    // The start is set without records: the history starts from it, so a change is a step.
    project->ClearUndo();
    // Selected after the types are set, so page 0 is the current one when the choice is made.
    selectPages(c.selected);
    host->keys = c.keys;
    host->frameMode = c.mode;
    host->automationDialog = c.dialog;
    host->icon = c.icon;
    const size_t undoBefore = undoCount();
    // Setting the start types has told the listener too, so the count begins anew for the choice
    // alone.
    notices.count = 0;

    // The gallery is enabled in each of these cases, even on air, where the choice then changes
    // nothing.
    ASSERT_TRUE(choose(kCmdEffectGallery, c.item)) << c.name;

    bool changed = false;
    for (int32_t p = 0; p < 3; ++p) {
      EXPECT_EQ(effect(p).inType, c.expected[p].first) << c.name << ", page " << p;
      EXPECT_EQ(effect(p).outType, c.expected[p].second) << c.name << ", page " << p;
      // Taken from the expected types and not from the pages, so the checks of undo and notices do
      // not lean on the result under test.
      changed |= c.expected[p] != start[p];
    }
    EXPECT_EQ(host->automation, c.automation) << c.name;
    // A choice that leaves the types as they were must not leave an empty undo step behind.
    EXPECT_EQ(undoCount(), undoBefore + (changed ? 1 : 0)) << c.name;
    EXPECT_EQ(notices.count, changed ? 1 : 0) << c.name << ": the windows are told of a change, once";
  }
}

TEST_F(AttributeEffectTest, TheGalleryMarksTheIconsTypeAndKeepsTheOperatorsChoice) {
  // Type 12 belongs to item 10, as the item is the type less 2. Page 1 is not the current page, so
  // the mark must come from the icon.
  setTypes(1, 12, 9);
  host->icon = {1, kInEffectIcon};
  CommandState state;
  commands->onUpdate(kCmdEffectGallery, &state);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(fields.indexes[kCmdEffectGallery], 10);
  // The operator picks another item: the state asked just before the command leaves it.
  fields.indexes[kCmdEffectGallery] = 3;
  // run() asks for the state again before the command. Item 3 has to survive that, and gives type
  // 5; had the mark been put back, the type would have stayed 12.
  ASSERT_TRUE(run(kCmdEffectGallery));
  EXPECT_EQ(effect(1).inType, 5);

  // A roll's types are its own.
  project->GetPage(1)->setPageType(kPageRoll);
  // The icon still points to page 1, so it is that page's type, now a roll, that shuts the
  // gallery.
  commands->onUpdate(kCmdEffectGallery, &state);
  EXPECT_FALSE(state.enabled);
}

// Choices ------------------------------------------------------------------------------------

TEST_F(AttributeCommandsTest, LeavingARollAsksFirstAndNoPutsTheComboBack) {
  ASSERT_TRUE(choose(kCmdPageType, kPageRoll));
  ASSERT_EQ(page()->pageType(), kPageRoll);
  EXPECT_TRUE(answers.messages().empty()) << "a still page changes without asking";

  struct Case {
    int reply;
    int32_t type;
  };
  // The order matters: after No the page is still a roll, so the case with Yes starts from a roll
  // as well.
  for (const Case c : {Case{kReplyNo, kPageRoll}, Case{kReplyYes, kPageStill}}) {
    // Queued before the choice, because the question is asked while the command runs.
    answers.queueReply(c.reply);
    const size_t shown = answers.messages().size();
    ASSERT_TRUE(choose(kCmdPageType, kPageStill));
    ASSERT_EQ(answers.messages().size(), shown + 1);
    EXPECT_EQ(answers.messages().back().stringId, 7104);
    EXPECT_EQ(page()->pageType(), c.type) << "reply " << c.reply;
    // After No the combo must show the roll again, since the operator's pick had already changed
    // it.
    EXPECT_EQ(fields.indexes[kCmdPageType], c.reply == kReplyNo ? kPageRoll : kPageStill);
  }
}

TEST_F(AttributeCommandsTest, TextureWithoutAFileAsksForOneAndKeepsTheFillWithoutIt) {
  // A picture whose path does not fit the layer's 260-unit field.
  const QString deep = home.path(QString(120, u'd') + "/" + QString(120, u'e'));
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString longName = deep + "/" + QString(40, u'f') + ".png";
  const QString picture = home.path("wood.png");
  const QString notPicture = home.path("notes.txt");
  // The three files hold the same single byte. wood.png is taken and notes.txt is not, so the
  // choice goes by the name and the picture is not decoded here.
  for (const QString& path : {picture, notPicture, longName}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // answer is what the file dialog gives back, with nullopt for a cancelled one.
  struct Case {
    std::optional<QString> answer;
    int32_t fill;
    QString texture;
    bool refusedAsTooLong;
  };
  const Case cases[] = {
      {std::nullopt, 0, QString(), false},
      {notPicture, 0, QString(), false},
      {home.path("missing.png"), 0, QString(), false},
      {longName, 0, QString(), true},
      {picture, 2, picture, false},
  };
  for (const Case& c : cases) {
    reset();
    StubObject* text = add(page(), kObjectText, true);
    host->textureAnswer = c.answer;
    const size_t shownBefore = answers.messages().size();
    ASSERT_TRUE(choose(kCmdFillType, 2));
    // The host is new for each case, so the count of 1 means that the dialog came up once, with no
    // second try after a bad answer.
    EXPECT_EQ(host->textureAsked, 1);
    const stLayer& fill = frame->selectionAttributes().layerSet.layers[0];
    const int32_t fillType = fill.fillType;
    EXPECT_EQ(fillType, c.fill) << c.answer.value_or("cancelled").toStdString();
    // After a refusal the path is empty as well, so no half of the change stays in the layer.
    EXPECT_EQ(texturePath(fill), c.texture);
    EXPECT_EQ(text->received.empty(), c.fill == 0) << "only a texture with its file is sent";
    if (c.fill == 0) {
      EXPECT_EQ(fields.indexes[kCmdFillType], 0) << "the combo shows the old fill again";
    }
    // The message count is compared first, as back() could otherwise show the message of an
    // earlier case. Of the refusals, only the path that is too long gives 7170.
    const bool refused = answers.messages().size() > shownBefore && answers.messages().back().stringId == 7170;
    EXPECT_EQ(refused, c.refusedAsTooLong);
  }
}

TEST_F(AttributeCommandsTest, TheColourSelectionFollowsTheFillType) {
  StubObject* shape = add(page(), kObjectShape, true);
  // Stays valid through the test, which does not call reset(); the commands write to this same
  // block.
  stLayer& fill = frame->selectionAttributes().layerSet.layers[0];

  // Solid: white as the new colour, the layer's own as the current one (as COLORREF); the
  // chosen colour keeps the layer's alpha.
  fill.color = 0x80112233u;
  host->colorAnswer = 0x00665544u;
  ASSERT_TRUE(run(kCmdColorSelection));
  ASSERT_EQ(host->colorAsked.size(), 1u);
  // The layer stores alpha, red, green, blue, and the dialog takes blue, green, red: 0x80112233 is
  // shown as 0x00332211. The answer 0x00665544 is turned the other way and gets the old alpha,
  // which makes 0x80445566.
  EXPECT_EQ(host->colorAsked[0], std::make_pair(0x00FFFFFFu, 0x00332211u));
  EXPECT_EQ(static_cast<uint32_t>(fill.color), 0x80445566u);
  EXPECT_EQ(shape->codes(), std::vector<int32_t>{260});
  EXPECT_EQ(host->buttonFills, std::vector<int32_t>{260});

  // Gradient: the shape's fill flag is set, and no more stops come back than the layer holds.
  fill.fillType = 1;
  LayerGradient chosen;
  // More than the 16 stops that the layer has room for. The count is cut to 16, and stop 15, the
  // last that fits, must still arrive.
  chosen.stopCount = 40;
  chosen.stopColors[15] = 0x7F00FF00u;
  chosen.angle = 45;
  host->gradientAnswer = chosen;
  ASSERT_TRUE(run(kCmdColorSelection));
  ASSERT_EQ(host->gradientAsked.size(), 1u);
  EXPECT_TRUE(host->gradientAsked[0].second);
  const int32_t stops = fill.stopCount, angle = fill.gradientAngle;
  const uint32_t lastStop = fill.stopColors[15];
  EXPECT_EQ(stops, 16);
  EXPECT_EQ(angle, 45);
  EXPECT_EQ(lastStop, 0x7F00FF00u);

  // The edge layer of a shape is no fill: the flag is clear.
  commands->SelectLayerButton(261);
  frame->selectionAttributes().layerSet.layers[1].fillType = 1;
  ASSERT_TRUE(run(kCmdColorSelection));
  ASSERT_EQ(host->gradientAsked.size(), 2u);
  EXPECT_FALSE(host->gradientAsked[1].second);
}

TEST_F(AttributeCommandsTest, LayerButtonsAndTheLayerFields) {
  StubObject* text = add(page(), kObjectText, true);
  // The first call changes the button, the second repeats it, and 264 is not taken as a layer
  // button, so 262 stays current after one repaint.
  commands->SelectLayerButton(262);
  commands->SelectLayerButton(262);
  commands->SelectLayerButton(264);
  EXPECT_EQ(host->buttonRepaints, std::vector<int32_t>{262}) << "only a change of button repaints";
  EXPECT_EQ(commands->currentLayerId(), 262);

  // The colour bytes go to the outline layer and are sent as its command; alpha is sent without
  // repainting the button.
  ASSERT_TRUE(enter(802, "255"));
  ASSERT_TRUE(enter(802, "255"));
  ASSERT_TRUE(enter(218, "128"));
  const uint32_t outline = frame->selectionAttributes().layerSet.layers[2].color;
  EXPECT_EQ(outline, 0x80FF0000u);
  EXPECT_EQ(text->codes(), (std::vector<int32_t>{262, 262})) << "an unchanged byte sends nothing";
  // One fill repaint for the red byte and none for the alpha.
  EXPECT_EQ(host->buttonFills, std::vector<int32_t>{262});

  // The colour fields are for solid layers only.
  frame->selectionAttributes().layerSet.layers[2].fillType = 1;
  // Layer 2 is now a gradient with no single colour to edit, so both the byte field and the
  // palette are shut.
  EXPECT_FALSE(enter(803, "1"));
  EXPECT_FALSE(run(kCmdPalette));
}

TEST_F(AttributeCommandsTest, PictureAlphaShowsAndSetsTheOnePicture) {
  // A real picture object takes the place of a stub here, because the command reads and sets the
  // alpha kept in the picture.
  auto* picture = static_cast<CLMXObjectPicture*>(page()->AddObject(std::make_unique<CLMXObjectPicture>(page())));
  page()->AddToSelection(picture);
  CommandState state;
  commands->onUpdate(kCmdPictureAlpha, &state);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(fields.texts[kCmdPictureAlpha], "255");
  // Clamped to 0, as for the other alpha field, instead of wrapping round to a high value.
  ASSERT_TRUE(enter(kCmdPictureAlpha, "-20"));
  EXPECT_EQ(picture->alpha(), 0);
  ASSERT_TRUE(enter(kCmdPictureAlpha, "100"));
  EXPECT_EQ(picture->alpha(), 100);
  EXPECT_TRUE(run(kCmdResetKey));

  // With a second object selected there is no one picture: the field is shut and blank.
  page()->AddToSelection(add(page(), kObjectText, false));
  EXPECT_FALSE(run(kCmdPictureAlpha));
  EXPECT_EQ(fields.texts[kCmdPictureAlpha], QString());
  // Keying works on one picture, so it is shut here, while the reset stays open for a mixed
  // selection.
  EXPECT_FALSE(run(kCmdStartKeying));
  EXPECT_TRUE(run(kCmdResetKey)) << "reset needs a picture among the selection only";
}

TEST_F(AttributeCommandsTest, PaletteColourAndShadowType) {
  // Nothing selected: the palette's COLORREF becomes the default fill's colour, alpha kept.
  frame->defaultAttributes().layerSet.layers[0].color = 0x40000000u;
  // The palette's colour has red in its lowest byte: 0x000080FF is red FF, green 80, blue 00. With
  // the kept alpha of 40 the layer gets 0x40FF8000.
  fields.values[kCmdPalette] = 0x000080FF;
  ASSERT_TRUE(choose(kCmdPalette, 7));
  const uint32_t fill = frame->defaultAttributes().layerSet.layers[0].color;
  EXPECT_EQ(fill, 0x40FF8000u);
  // The index is remembered by the commands, apart from the colour it stood for.
  EXPECT_EQ(commands->paletteIndex(), 7);

  StubObject* text = add(page(), kObjectText, true);
  ASSERT_TRUE(choose(kCmdShadowType, 1));
  const int32_t drag = frame->selectionAttributes().textParams.settings[stTextParams::kShadowType];
  EXPECT_EQ(drag, 1);
  ASSERT_NE(text->last<stTextParams>(kCmdShadowType), nullptr);
  // The object receives the whole set of parameters, with the new shadow type already in it.
  EXPECT_EQ(text->last<stTextParams>(kCmdShadowType)->settings[stTextParams::kShadowType], 1);
}

TEST_F(AttributeCommandsTest, EffectTabAndShapeGallery) {
  // Begins on another tab, so a switch can be seen. The roll and crawl transitions must leave it
  // there.
  host->tab = 1;
  commands->ShowEffectTab(kRollTransition);
  commands->ShowEffectTab(kCrawlTransition);
  EXPECT_EQ(host->tabSelections, 0);
  commands->ShowEffectTab(7);
  // The effect tab is already showing after type 7, so type 9 does not select it a second time.
  commands->ShowEffectTab(9);
  EXPECT_EQ(host->tab, AttributeCommands::kEffectTab);
  EXPECT_EQ(host->tabSelections, 1);

  // The gallery's value is the kind of shape. Running the command inserts nothing yet: it hands
  // the kind to the host and switches to the insert tool.
  fields.values[kCmdInsertShapeGallery] = 12;
  ASSERT_TRUE(run(kCmdInsertShapeGallery));
  EXPECT_EQ(host->shapeKind, 12);
  EXPECT_EQ(host->toolMode, kToolInsertShape);
}

}  // namespace
}  // namespace orvella
