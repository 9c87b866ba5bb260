/*
 * Sends commands to a real CPageManager that talks to a fake project and view, then compares the
 * object list, display rectangles, selection, page effect and undo records with what is expected.
 * Stacking and alignment run from case tables, the other tests step through one scenario. Most
 * commands go through ExecuteCommand, where 1 means handled and 0 refused; effect commands go
 * through ApplyEffectCommand, which leaves the undo list alone. The last test builds its own page,
 * because its project must report no data folder.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>

#include "objects/group_object.h"
#include "objects/picture_object.h"
#include "objects/timer_clock_object.h"
#include "project/page_background.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"
#include "project/page_thumbnail.h"
#include "tests/project/page_edit_fixture.h"

namespace orvella {
namespace {

using test::EditFixture;
using test::FakeObject;
using test::RecordObject;

// Stacking order ---------------------------------------------------------------------------------

struct StackCase {
  // Becomes the suffix of the test's name, so it has to be unique within the table and made of
  // letters, digits and underscores.
  const char* name;
  int32_t command;
  std::string selected;  // letters of the objects A, B, C, D (bottom to top)
  std::string expected;  // the order afterwards, bottom to top; empty: unchanged, result 0
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackTest : public EditFixture, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackTest, MovesTheSelectedObjectsInTheList) {
  const StackCase& c = GetParam();
  // Two maps, one for each direction: letters pick the objects to select, and objects turn back
  // into letters when the resulting order is read.
  std::map<char, CLMXObject*> byLetter;
  std::map<const CLMXObject*, char> letterOf;
  for (char letter : std::string("ABCD")) {
    // All four share one rectangle, so nothing but their place in the list tells them apart.
    CLMXObject* object = addAt(kObjectShape, {0, 0, 10, 10});
    byLetter[letter] = object;
    letterOf[object] = letter;
  }
  // Starts from an empty selection so that it holds exactly the letters of the case.
  page->EmptySelection();
  for (char letter : c.selected) page->AddToSelection(byLetter[letter]);

  const int result = page->ExecuteCommand({}, c.command);

  std::string now;
  // Reads the list from the bottom up. Bringing A and C to the front of ABCD leaves B and D below
  // and puts A and C on top in their old order, which gives "BDAC".
  for (const CLMXObject* object : order()) now += letterOf[object];
  if (c.expected.empty()) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(now, "ABCD");
    EXPECT_TRUE(project.undo.empty()) << "nothing happened, nothing recorded";
  } else {
    EXPECT_EQ(result, 1);
    EXPECT_EQ(now, c.expected);
    EXPECT_EQ(project.undo.size(), 1u);
  }
}

// Forward moves are consistent with working from the top down: for "AC", C steps over D and then A
// over B, giving BADC. For "CD", D has nowhere to go and C still steps over it, giving ABDC.
// Backward mirrors this from the bottom. Bringing C and D to the front leaves ABCD as it was, yet
// counts as done: result 1 and one undo record. Selecting everything or nothing gives 0 and no
// record.
INSTANTIATE_TEST_SUITE_P(
    Commands, StackTest,
    ::testing::Values(StackCase{"FrontKeepsRelativeOrder", kCmdBringToFront, "AC", "BDAC"},
                      StackCase{"FrontOfTheTopTwoKeepsThem", kCmdBringToFront, "CD", "ABCD"},
                      StackCase{"BackKeepsRelativeOrder", kCmdSendToBack, "BD", "BDAC"},
                      StackCase{"ForwardStepsOverTheNextOne", kCmdBringForward, "AC", "BADC"},
                      StackCase{"ForwardSwapsTheTopTwo", kCmdBringForward, "CD", "ABDC"},
                      StackCase{"BackwardStepsUnderTheOneBelow", kCmdBringBackward, "BD", "BADC"},
                      StackCase{"BackwardSwapsTheBottomTwo", kCmdBringBackward, "AB", "BACD"},
                      StackCase{"EverythingSelected", kCmdBringToFront, "ABCD", ""},
                      StackCase{"NothingSelected", kCmdSendToBack, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Alignment --------------------------------------------------------------------------------------

struct AlignCase {
  const char* name;
  int32_t command;
  // The selection order matters where edges are equal or where a command takes one object as its
  // reference.
  std::vector<RectI> before;  // every object selected, in this order
  std::vector<RectI> after;   // empty: unchanged, result 0
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class AlignTest : public EditFixture, public ::testing::WithParamInterface<AlignCase> {};

// Edge commands take the outermost edge in the selection and keep each object's size: left edges
// 30, 5 and 40 all become 5. The cases beyond 100000 and below -10000 fail if the search for that
// edge starts from a fixed bound inside those values. Centre and safe-margin commands measure
// against the page, so one object is enough for them.
TEST_P(AlignTest, MovesTheSelectionAsTheCommandSays) {
  const AlignCase& c = GetParam();
  std::vector<FakeObject*> objects;
  for (const RectI& r : c.before) objects.push_back(addAt(kObjectShape, r));
  page->SelectAll();

  // Centring rounds halves up here: a width of 101 on 960 leaves 859 / 2 = 429.5, so the left edge
  // is 430, and a height of 51 on 540 gives 244.5, so the top is 245. The right safe edge is 960 -
  // 53 = 907 and the bottom one 540 - 53 = 487.
  const int result = page->ExecuteCommand({}, c.command);

  // Without an expected list the rectangles must equal the starting ones, so a refused command is
  // also checked for having moved nothing.
  const std::vector<RectI>& expected = c.after.empty() ? c.before : c.after;
  EXPECT_EQ(result, c.after.empty() ? 0 : 1);
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i]->displayRect(), expected[i]) << "object " << i;
}

// The page is 960 x 540 view pixels (HD at 50 %); the inner safety margin is
// RoundToInt(50 x 11 / 10000 x 1920 x 0.5) = 53.
INSTANTIATE_TEST_SUITE_P(
    Commands, AlignTest,
    ::testing::Values(
        AlignCase{"Left", kCmdAlignLeft,
                  {{30, 0, 50, 10}, {5, 20, 15, 30}, {40, 40, 90, 50}},
                  {{5, 0, 25, 10}, {5, 20, 15, 30}, {5, 40, 55, 50}}},
        AlignCase{"RightTakesTheFirstOfEqualEdges", kCmdAlignRight,
                  {{0, 0, 80, 10}, {10, 20, 80, 30}, {0, 40, 20, 50}},
                  {{0, 0, 80, 10}, {10, 20, 80, 30}, {60, 40, 80, 50}}},
        AlignCase{"Top", kCmdAlignTop,
                  {{0, 30, 10, 40}, {20, 12, 30, 60}},
                  {{0, 12, 10, 22}, {20, 12, 30, 60}}},
        AlignCase{"Bottom", kCmdAlignBottom,
                  {{0, 30, 10, 40}, {20, 12, 30, 60}},
                  {{0, 50, 10, 60}, {20, 12, 30, 60}}},
        AlignCase{"LeftBeyondAHundredThousand", kCmdAlignLeft,
                  {{150000, 0, 150010, 10}, {120000, 20, 120030, 30}},
                  {{120000, 0, 120010, 10}, {120000, 20, 120030, 30}}},
        AlignCase{"RightBelowMinusTenThousand", kCmdAlignRight,
                  {{-30000, 0, -20000, 10}, {-50000, 20, -40000, 30}},
                  {{-30000, 0, -20000, 10}, {-30000, 20, -20000, 30}}},
        AlignCase{"EdgesNeedTwoObjects", kCmdAlignLeft, {{30, 0, 50, 10}}, {}},
        AlignCase{"Centre", kCmdAlignCentre, {{0, 0, 101, 51}}, {{430, 245, 531, 296}}},
        AlignCase{"HorizontalCentreOnly", kCmdAlignHorizontalCentre, {{0, 7, 100, 57}},
                  {{430, 7, 530, 57}}},
        AlignCase{"VerticalCentreOnly", kCmdAlignVerticalCentre, {{7, 0, 107, 50}},
                  {{7, 245, 107, 295}}},
        AlignCase{"SafeLeft", kCmdAlignSafeLeft, {{0, 0, 10, 10}}, {{53, 0, 63, 10}}},
        AlignCase{"SafeRight", kCmdAlignSafeRight, {{0, 0, 10, 10}}, {{897, 0, 907, 10}}},
        AlignCase{"SafeTop", kCmdAlignSafeTop, {{0, 0, 10, 10}}, {{0, 53, 10, 63}}},
        AlignCase{"SafeBottom", kCmdAlignSafeBottom, {{0, 0, 10, 10}}, {{0, 477, 10, 487}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Grouping ---------------------------------------------------------------------------------------

class GroupTest : public EditFixture {};

// The inner group is dissolved rather than nested, and its children follow the plain object even
// though the group lies lower in the list and was selected first.
TEST_F(GroupTest, GroupingAGroupPutsItsChildrenAfterThePlainObjects) {
  auto old = std::make_unique<CLMXObjectGroup>(page.get());
  auto a = std::make_unique<FakeObject>(page.get(), kObjectShape);
  auto b = std::make_unique<FakeObject>(page.get(), kObjectShape);
  a->place({0, 0, 10, 10});
  b->place({20, 0, 30, 10});
  // Plain pointers are kept before ownership moves into the group. They later prove that the same
  // objects were carried over, not copies.
  const CLMXObject* childA = a.get();
  const CLMXObject* childB = b.get();
  old->AddObject(std::move(a));
  old->AddObject(std::move(b));
  old->Prepare();
  CLMXObject* group = page->AddObject(std::move(old));
  FakeObject* plain = addAt(kObjectShape, {40, 0, 50, 10});
  select({group, plain});

  EXPECT_EQ(page->ExecuteCommand({}, kCmdGroup), 1);

  ASSERT_EQ(page->objects().size(), 1u);
  const auto* made = dynamic_cast<const CLMXObjectGroup*>(page->objects().front().get());
  ASSERT_NE(made, nullptr);
  // Three direct children show that the old group itself is gone; nesting it would give two.
  ASSERT_EQ(made->children().size(), 3u);
  EXPECT_EQ(made->children()[0].get(), plain);
  EXPECT_EQ(made->children()[1].get(), childA);
  EXPECT_EQ(made->children()[2].get(), childB);
  EXPECT_EQ(selected(), (std::vector<const CLMXObject*>{made}));
  EXPECT_EQ(project.undo.size(), 1u);

  // Ungrouping gives the children back, on top, selected.
  EXPECT_EQ(page->ExecuteCommand({}, kCmdUngroup), 1);
  // The list order equals the child order of the group, so grouping followed by ungrouping does
  // not restore the original stacking.
  EXPECT_EQ(order(), (std::vector<const CLMXObject*>{plain, childA, childB}));
  EXPECT_EQ(selected(), order());
  EXPECT_EQ(page->ExecuteCommand({}, kCmdUngroup), 0) << "the first selected is no group";
}

// Page type --------------------------------------------------------------------------------------

class PageTypeTest : public EditFixture {};

TEST_F(PageTypeTest, LeavingARollDeletesItsObjects) {
  // Sets the type directly instead of through the command, so the single undo record expected
  // below belongs to the command under test.
  page->setPageType(kPageRoll);
  // The logs are shared with the objects, so their destroyed flags can still be read once the page
  // has deleted them.
  const auto logs = test::makeLogs<2>();
  addAt(kObjectText, {0, 0, 10, 10}, logs[0]);
  addAt(kObjectShape, {0, 0, 10, 10}, logs[1]);

  EXPECT_EQ(page->ExecuteCommand(int32_t{kPageStill}, kCmdPageType), 1);

  EXPECT_TRUE(page->objects().empty());
  // The fake project's undo list stores just a kind and a page pointer, so it keeps no object
  // alive and deletion shows at once.
  EXPECT_TRUE(logs[0]->destroyed && logs[1]->destroyed);
  EXPECT_EQ(page->pageType(), kPageStill);
  // The in transition follows the new page type: a cut for a still page, a roll for a roll page.
  EXPECT_EQ(page->effect().inType, kCutInTransition);
  EXPECT_EQ(view.layouts.back(), (std::pair<int32_t, bool>{kPageStill, true}));
  EXPECT_EQ(project.undo.size(), 1u);
}

TEST_F(PageTypeTest, BecomingARollClearsTheBackgroundAndKeepsTheObjects) {
  // Fatal on failure, because the checks for a cleared background would pass without meaning if
  // none had been set.
  ASSERT_TRUE(page->SetBackgroundName("back.png"));
  FakeObject* kept = addAt(kObjectText, {0, 0, 10, 10});

  EXPECT_EQ(page->ExecuteCommand(int32_t{kPageRoll}, kCmdPageType), 1);

  EXPECT_FALSE(page->background()->isEnabled());
  EXPECT_TRUE(page->background()->fileName().isEmpty());
  EXPECT_EQ(order(), (std::vector<const CLMXObject*>{kept}));
  EXPECT_EQ(page->pageType(), kPageRoll);
  EXPECT_EQ(page->effect().inType, kRollTransition);
}

// Covers both a number that is no accepted type and a command value holding nothing. The object
// count shows that the refusal comes before any deletion.
TEST_F(PageTypeTest, AnUnknownTypeChangesNothing) {
  addAt(kObjectText, {0, 0, 10, 10});
  page->setPageType(kPageCrawl);
  EXPECT_EQ(page->ExecuteCommand(int32_t{3}, kCmdPageType), 0);
  EXPECT_EQ(page->ExecuteCommand(CommandValue{}, kCmdPageType), 0);
  EXPECT_EQ(page->objects().size(), 1u);
  EXPECT_TRUE(project.undo.empty());
}

// Delete and cut ---------------------------------------------------------------------------------

class DeleteTest : public EditFixture {};

TEST_F(DeleteTest, DeletingTheLastInsertedObjectForgetsIt) {
  const auto logs = test::makeLogs<2>();
  FakeObject* gone = addAt(kObjectText, {0, 0, 10, 10}, logs[0]);
  FakeObject* stays = addAt(kObjectShape, {0, 0, 10, 10}, logs[1]);
  select({gone});
  // The project holds this pointer without owning the object. The delete command has to reset it,
  // or it would point at freed memory.
  project.lastInserted = gone;

  EXPECT_EQ(page->ExecuteCommand({}, kCmdDeleteSelection), 1);

  EXPECT_TRUE(logs[0]->destroyed);
  EXPECT_EQ(project.lastInserted, nullptr);
  EXPECT_EQ(order(), (std::vector<const CLMXObject*>{stays}));
  EXPECT_FALSE(page->HasSelection());
  EXPECT_EQ(project.undo.size(), 1u);
  // Nothing resets this counter after the fixture is built, so the 1 also shows that adding and
  // selecting objects told the project nothing.
  EXPECT_EQ(project.pageChanges, 1) << "one change, told once";
  EXPECT_EQ(project.thumbnailChanges, 0);
}

// Cutting is a copy followed by a delete, and the delete depends on the copy having succeeded. The
// test runs a refusing clipboard, a working one and none at all.
TEST_F(DeleteTest, CutDeletesOnlyWhatReachedTheClipboard) {
  MemoryClipboard clipboard;
  project.clip = &clipboard;
  // A record object is needed because it can write itself into a clipboard block.
  RecordObject* object = addRecordAt(kObjectShape, {0, 0, 10, 10});
  select({object});

  clipboard.refuse = true;
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCut), 0);
  EXPECT_EQ(page->objects().size(), 1u) << "a refused copy deletes nothing";
  EXPECT_TRUE(project.undo.empty());

  clipboard.refuse = false;
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCut), 1);
  EXPECT_TRUE(page->objects().empty());
  EXPECT_TRUE(clipboardBlock(clipboard, ClipboardBlock::Objects).has_value());
  // Copy and delete together leave one record, so a single undo step covers the whole cut.
  EXPECT_EQ(project.undo.size(), 1u);

  project.clip = nullptr;
  // The first object went with the successful cut, so a new one is added to show that it survives.
  addRecordAt(kObjectShape, {0, 0, 10, 10});
  page->SelectAll();
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCut), 0) << "no clipboard, no cut";
  EXPECT_EQ(page->objects().size(), 1u);
}

// Commands that need a certain selection ---------------------------------------------------------

TEST_F(EditFixture, SelectionCountCommandsRefuseOtherSelections) {
  FakeObject* a = addAt(kObjectShape, {0, 0, 10, 10});
  FakeObject* b = addAt(kObjectShape, {0, 0, 10, 10});
  select({a, b});
  // With two objects selected both commands must refuse; the next step selects a single object, so
  // that refusal comes from its type and not from the count.
  for (int32_t command : {kCmdStartKeying, kCmdResetKey}) {
    EXPECT_EQ(page->ExecuteCommand({}, command), 0) << command;
  }
  select({a});
  EXPECT_EQ(page->ExecuteCommand({}, kCmdStartKeying), 0) << "a shape has no colour key";
  EXPECT_EQ(page->ExecuteCommand({}, 4711), 0) << "not a page command";
  EXPECT_TRUE(project.undo.empty());
}

TEST_F(EditFixture, NudgesMoveTheSelectionAndRecordOnce) {
  FakeObject* a = addAt(kObjectShape, {0, 0, 10, 10});
  FakeObject* b = addAt(kObjectShape, {20, 0, 30, 10});
  select({a});
  // The distance comes with the command value: {0, 0, 10, 10} plus (3, 0) gives {3, 0, 13, 10}.
  // The unselected object stays where it is.
  EXPECT_EQ(page->ExecuteCommand(CommandOffset{3, 0}, kCmdNudgeRight), 1);
  EXPECT_EQ(a->displayRect(), (RectI{3, 0, 13, 10}));
  EXPECT_EQ(b->displayRect(), (RectI{20, 0, 30, 10}));
  EXPECT_EQ(project.undo.size(), 1u);
}

// Attribute commands -----------------------------------------------------------------------------

// A stand-in that takes every command and remembers which.
class TakingObject : public FakeObject {
 public:
  using FakeObject::FakeObject;
  bool ApplyCommand(const CommandValue& /*value*/, int32_t code) override {
    taken.push_back(code);
    return true;
  }
  std::vector<int32_t> taken;
};

TEST_F(EditFixture, FormatCommandsReachTextsAndTimersLayerCommandsEveryObject) {
  const auto make = [&](int32_t type) {
    // The cast is valid because AddObject returns the very object created here, typed as its base
    // class.
    return static_cast<TakingObject*>(
        page->AddObject(std::make_unique<TakingObject>(page.get(), type)));
  };
  TakingObject* text = make(kObjectText);
  TakingObject* timer = make(kObjectTimerClock);
  TakingObject* shape = make(kObjectShape);
  TakingObject* picture = make(kObjectPicture);
  page->SelectAll();
  const std::pair<int32_t, std::vector<TakingObject*>> cases[] = {
      {kCmdFontFace, {text, timer}}, {kCmdShear, {text, timer}},
      {kCmdTextStyle, {text, timer}}, {kCmdFillLayer, {text, timer, shape, picture}},
      {kCmdShadowType, {text, timer, shape, picture}},
      {kCmdOutlineSize, {text, timer, shape, picture}}};
  size_t records = 0;
  for (const auto& [command, reached] : cases) {
    // Cleared for each command so that the comparison below sees what this command alone
    // delivered.
    for (TakingObject* o : {text, timer, shape, picture}) o->taken.clear();
    EXPECT_EQ(page->ExecuteCommand(stLayer{}, command), 1) << command;
    for (TakingObject* o : {text, timer, shape, picture}) {
      const bool expected = std::find(reached.begin(), reached.end(), o) != reached.end();
      // Compares two truths: the object received exactly this one command, and the table lists it
      // as reached. A second delivery of the same command would fail too.
      EXPECT_EQ(o->taken == std::vector<int32_t>{command}, expected) << command << " " << o->type;
    }
    EXPECT_EQ(project.undo.size(), ++records) << "one record per command";
  }
  // The completion steps run with nothing selected too: the ribbon sets the default block then.
  page->EmptySelection();
  // Six commands ran in the loop, so this one with no selection must add the seventh record.
  EXPECT_EQ(page->ExecuteCommand(stFontDesc{}, kCmdFontSize), 1);
  EXPECT_EQ(project.undo.size(), records + 1);
}

// Inserts and the background ---------------------------------------------------------------------

TEST_F(EditFixture, AnInsertedPictureIsSelectedAndAFileWithoutImageAddsNothing) {
  const QString source = home.path("in/picture.png");
  QDir().mkpath(home.path("in"));
  QImage image(6, 4, QImage::Format_ARGB32);
  image.fill(0xFF20A040);
  ASSERT_TRUE(image.save(source));
  // This file exists but cannot be decoded, which tests a different failure from the missing path
  // used further down.
  test::writeFile(home.path("in/broken.png"), "not a picture");

  EXPECT_EQ(page->ExecuteCommand(source, kCmdInsertPicture), 1);
  ASSERT_EQ(page->objects().size(), 1u);
  const auto* picture = dynamic_cast<const CLMXObjectPicture*>(page->objects().front().get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(selected(), order());
  // The picture is stored in the project's object folder under the name the object reports, so it
  // does not depend on the source file.
  EXPECT_TRUE(QFileInfo::exists(project.objectFolder() + "/" + picture->fileName()));
  EXPECT_EQ(project.undo.size(), 1u);

  for (const QString& refused : {home.path("in/broken.png"), home.path("in/missing.png")}) {
    EXPECT_EQ(page->ExecuteCommand(refused, kCmdInsertPicture), 0) << refused.toStdString();
    EXPECT_EQ(page->ExecuteCommand(refused, kCmdInsertBackground), 0) << refused.toStdString();
  }
  EXPECT_EQ(page->ExecuteCommand(int32_t{1}, kCmdInsertPicture), 0) << "no path";
  EXPECT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(project.undo.size(), 1u) << "refused inserts record nothing";

  EXPECT_EQ(page->ExecuteCommand(source, kCmdInsertBackground), 1);
  EXPECT_TRUE(page->background()->isEnabled());
  EXPECT_EQ(page->ExecuteCommand({}, kCmdEraseBackground), 1);
  EXPECT_FALSE(page->background()->isEnabled());
  // One record each for the picture, the background and its removal.
  EXPECT_EQ(project.undo.size(), 3u);
}

// Pictures as other programs write them go in at the size they are shown; a damaged one changes
// nothing: no object, no file in the project, no undo record, the background as it was.
TEST_F(EditFixture, PicturesOtherProgramsWriteGoInAsShownAndDamagedOnesChangeNothing) {
  // The sample pictures are located through an environment variable, so it must be set before this
  // test runs.
  const QString corpus = qEnvironmentVariable("ORVELLA_FIXTURES") + "/pictures/";
  const struct {
    const char* file;
    QSize shown;
  } accepted[] = {{"gif-static.gif", {9, 11}},
                  {"gif-animated.gif", {9, 11}},
                  {"bmp-v3-24-topdown.bmp", {7, 5}},
                  {"bmp-v3-16-565.bmp", {7, 5}},
                  {"jpeg-orientation6.jpg", {32, 48}}};
  size_t objects = 0;
  for (const auto& a : accepted) {
    EXPECT_EQ(page->ExecuteCommand(corpus + a.file, kCmdInsertPicture), 1) << a.file;
    ASSERT_EQ(page->objects().size(), ++objects) << a.file;
    // The newest object is last in the list. Its sides are halved as integers, so 9 x 11 becomes 4
    // x 5; dividing a QSize as a whole would round 4.5 up to 5.
    const RectI& r = page->objects().back()->displayRect();
    // At the frame's zoom of 50 %, truncated.
    EXPECT_EQ(QSize(r.width(), r.height()), QSize(a.shown.width() / 2, a.shown.height() / 2)) << a.file;
  }
  // Sets a known background first, so that the damaged files have something they could wrongly
  // replace.
  ASSERT_EQ(page->ExecuteCommand(corpus + "gif-static.gif", kCmdInsertBackground), 1);
  const QString background = page->background()->fileName();
  // The folder listing comes sorted by name, so the two lists can be compared directly to detect a
  // file left behind by a failed import.
  const QStringList files = QDir(project.objectFolder()).entryList(QDir::Files);
  const size_t records = project.undo.size();
  for (const char* damaged : {"bad-bmp-24-cut.bmp", "bad-bmp-rle8-cut.bmp", "bad-bmp-8-index.bmp",
                              "bad-bmp-rle8-index.bmp", "bad-png-cut.png"}) {
    EXPECT_EQ(page->ExecuteCommand(corpus + damaged, kCmdInsertPicture), 0) << damaged;
    EXPECT_EQ(page->ExecuteCommand(corpus + damaged, kCmdInsertBackground), 0) << damaged;
  }
  EXPECT_EQ(page->objects().size(), objects);
  EXPECT_EQ(QDir(project.objectFolder()).entryList(QDir::Files), files);
  EXPECT_EQ(project.undo.size(), records);
  EXPECT_EQ(page->background()->fileName(), background);
  EXPECT_TRUE(page->background()->isEnabled());
}

TEST_F(EditFixture, AnInsertedTimerStandsInTheMiddleOfThePage) {
  const stTimerClock settings{0, 0, 0, 90, 0, 1};
  EXPECT_EQ(page->ExecuteCommand(&settings, kCmdInsertTimer), 1);
  ASSERT_EQ(page->objects().size(), 1u);
  const RectI& r = page->objects().front()->displayRect();
  // Half of 960 is 480 and half of 540 is 270. The tolerance of one pixel allows for integer
  // rounding when a side is odd.
  EXPECT_NEAR((r.l + r.r) / 2.0, 480, 1.0);
  EXPECT_NEAR((r.t + r.b) / 2.0, 270, 1.0);
  EXPECT_EQ(selected(), order());
  // The cast gives the null its pointer type, so the command receives settings of the right kind
  // that point nowhere, not an empty value.
  EXPECT_EQ(page->ExecuteCommand(static_cast<const stTimerClock*>(nullptr), kCmdInsertTimer), 0);
}

// Effect commands --------------------------------------------------------------------------------

struct EffectCase {
  int32_t command;
  int32_t value;
  // A pointer to member lets one table check different fields of the effect block.
  int32_t stPageEffect::*field;
  int32_t expected;
};

TEST_F(EditFixture, EffectCommandsSetTheBlockAndRecordNothing) {
  // The rows run in order on one page, and the toggles rely on it: the first fade-in row turns 0
  // into 1, the second turns it back to 0. The 99 given to fade-out shows that a toggle ignores
  // its value.
  const EffectCase cases[] = {
      {kCmdInSpeed, 7, &stPageEffect::inSpeed, 7},
      {kCmdInSpeedList, 2, &stPageEffect::inSpeed, 2},
      {kCmdOutSpeedList, 9, &stPageEffect::outSpeed, 9},
      {kCmdHoldSecondsList, 12, &stPageEffect::holdSeconds, 12},
      {kCmdGapSeconds, 3, &stPageEffect::gapSeconds, 3},
      {kCmdRepeatCount, 5, &stPageEffect::repeatCount, 5},
      {kCmdRollDelay, 8, &stPageEffect::rollDelay, 8},
      {kCmdToggleFadeIn, 0, &stPageEffect::inFade, 1},
      {kCmdToggleFadeIn, 0, &stPageEffect::inFade, 0},
      {kCmdToggleFadeOut, 99, &stPageEffect::outFade, 1},
      {kCmdToggleDiscard, 0, &stPageEffect::discard, 1},
  };
  for (const EffectCase& c : cases) {
    // Cleared before each row, otherwise the flag set by an earlier command would hide one that
    // fails to set it.
    page->SetModified(false);
    EXPECT_EQ(page->ApplyEffectCommand(c.value, c.command), 1) << c.command;
    EXPECT_EQ(page->effect().*c.field, c.expected) << c.command;
    EXPECT_TRUE(page->IsModified()) << c.command;
  }
  EXPECT_EQ(page->ApplyEffectCommand(int32_t{1}, 700), 0);
  EXPECT_EQ(page->ApplyEffectCommand(CommandValue{}, kCmdInSpeed), 0) << "no value";
  stBlink blink;
  blink.speed = 9;
  // Blink settings arrive as a whole block and are kept apart from the page effect.
  EXPECT_EQ(page->ApplyEffectCommand(blink, kCmdPageBlink), 1);
  EXPECT_EQ(page->blink().speed, 9);
  EXPECT_TRUE(project.undo.empty());
}

// Paste while a text is being edited -------------------------------------------------------------

TEST_F(EditFixture, PastingAnObjectBlockIntoAnEditedTextTakesOneTextRecordOnly) {
  MemoryClipboard clipboard;
  project.clip = &clipboard;
  FakeObject* edited = addAt(kObjectText, {0, 0, 10, 10});
  // With this flag set the object reports that it is being edited, which sends the paste to the
  // text instead of the page.
  edited->editing = true;
  select({edited});
  RecordObject* a = addRecordAt(kObjectText, {0, 0, 10, 10});
  RecordObject* b = addRecordAt(kObjectShape, {0, 0, 10, 10});
  std::vector<CLMXObject*> two{a, b};
  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Objects, *buildObjectBlock(two)));
  const std::vector<const CLMXObject*> before = order();

  // The result is 1 although nothing is inserted: the edited text takes the paste, but a block
  // with two objects leaves the list and the undo records alone.
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 1);
  EXPECT_EQ(order(), before) << "a block of two objects changes nothing";
  EXPECT_TRUE(project.undo.empty());

  // No object block and no text: nothing to paste.
  clipboard.setMimeData(std::make_unique<QMimeData>());
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 0);
  auto text = std::make_unique<QMimeData>();
  // The clipboard does hold text here, so the refusal has to come from looking at its content.
  text->setText("\n");
  clipboard.setMimeData(std::move(text));
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 0) << "line feeds alone are no text";
}

// Thumbnails without a Data folder ----------------------------------------------------------------

class NoDataProject : public test::FakeProject {
 public:
  using FakeProject::FakeProject;
  QString dataFolder() const override { return {}; }
};

// The working directory is moved to an empty folder, because a file name built without a folder
// would resolve against it. Any stray thumbnail would then show up there.
TEST(PageThumbnailFolder, APageWithoutDataFolderWritesNoFileAnywhere) {
  test::TempHome home;
  const QString here = home.path("cwd");
  QDir().mkpath(here);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(here));
  NoDataProject project(home.path("project"));
  test::FakeView view;
  {
    CPageManager page(&project, &view);
    EXPECT_NE(page.thumbnailPixels(), nullptr) << "it still draws its thumbnail in memory";
    EXPECT_TRUE(page.thumbnailName().isEmpty());
    // Marks the page as changed, so the refusal to rewrite cannot be put down to there being
    // nothing new to save.
    page.SetModified(true);
    EXPECT_FALSE(page.RewriteThumbnail());
    QString name;
    EXPECT_EQ(NewPageThumbnail({}, &name, 300, 170), nullptr);
  }
  // The working directory belongs to the whole process, so it is restored before later tests run.
  QDir::setCurrent(previous);
  EXPECT_TRUE(QDir(here).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace orvella
