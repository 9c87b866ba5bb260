/*
 * Checks the page class by running it against a fake project, view, background and objects, then
 * reading back what it did to them. PageTest sets up a temporary project with real folders,
 * newPage puts a page with a background on it, and add or addText hand objects over to that page.
 * Effects that the page itself does not show land in shared logs or in public fields of the fakes.
 * An object's log outlives the object, so a test can still see that it was destroyed. Project,
 * view and background log serve a whole test, so their counts add up over its pages.
 */
#include "project/page_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <QDir>
#include <QFile>

#include "project/page_thumbnail.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::BackgroundLog;
using test::FakeBackground;
using test::FakeObject;
using test::FakeProject;
using test::FakeView;
using test::makeLogs;
using test::ObjectLog;

// The page owns the object from here on, and the raw pointer is good until the page destroys it or
// hands it back through RemoveObject. The cast relies on AddObject returning the very object it
// was given.
FakeObject* add(CPageManager& page, int32_t type, test::ObjectLogPtr log = nullptr) {
  return static_cast<FakeObject*>(page.AddObject(std::make_unique<FakeObject>(&page, type, log)));
}

// A fake's name doubles as its text: the page text and the text search are both checked against
// it.
FakeObject* addText(CPageManager& page, const QString& text) {
  FakeObject* object = add(page, kObjectText);
  object->name = text;
  return object;
}

class PageTest : public ::testing::Test {
 protected:
  // Both folders must exist before the first page is made, because a page of a project writes its
  // thumbnail file into the data folder as it is built.
  PageTest() : project(home.path("project")) {
    QDir().mkpath(project.dataFolder());
    QDir().mkpath(project.objectFolder());
  }

  // A page of the project shown in the view, with a background.
  std::unique_ptr<CPageManager> newPage(bool backgroundOn = true) {
    // The page keeps pointers to the fixture's project and view, so it has to be destroyed before
    // them. A page held by a local variable of the test body is.
    auto page = std::make_unique<CPageManager>(&project, &view);
    page->setBackground(std::make_unique<FakeBackground>(&background, backgroundOn, "back.png"));
    return page;
  }

  // The order matters: project is built from a path inside home, so home has to be constructed
  // first and destroyed last.
  test::TempHome home;
  FakeProject project;
  FakeView view;
  // One log for all backgrounds made in a test. A second newPage goes on counting where the first
  // stopped.
  BackgroundLog background;
};

// Defaults and page type ------------------------------------------------------------------------

TEST(PageDefaults, NewPageHasTheDefaultEffectBlinkTypingAndBands) {
  const CPageManager page;
  std::array<int32_t, 11> effect{};
  // The size copied is the array's, 44 bytes, so the struct must hold at least eleven 32-bit
  // fields. Adding or reordering fields shifts the values and breaks the expected list, which pins
  // the layout as well as the defaults.
  std::memcpy(effect.data(), &page.effect(), sizeof(effect));
  EXPECT_EQ(effect, (std::array<int32_t, 11>{3, 4, 1, 0, 2, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(page.blink().mode, 0);
  EXPECT_EQ(page.blink().color, 0xFFFF0000u);
  EXPECT_EQ(page.blink().speed, 4);
  EXPECT_EQ(page.typing().mode, 0);
  EXPECT_EQ(page.typing().unit, 0);
  EXPECT_EQ(page.typing().delay, 4);
  EXPECT_EQ(page.bands().index, 0);
  EXPECT_EQ(page.bands().count, 2);
  EXPECT_EQ(page.bands().fraction, 0.0f);
  EXPECT_EQ(page.pageType(), kPageStill);
  EXPECT_TRUE(page.objects().empty());
  EXPECT_FALSE(page.HasSelection());
  EXPECT_FALSE(page.IsModified());
  EXPECT_FALSE(page.isPrepared());
  EXPECT_EQ(page.project(), nullptr);
  EXPECT_EQ(page.thumbnailPixels(), nullptr);
  EXPECT_EQ(page.scrollOffset(), QPoint(0, 0));
  EXPECT_EQ(page.className(), "CPageManager");
  EXPECT_EQ(page.schema(), 0);
}

// Constructing with a project and a view is enough to take over area, origin, surface and zoom,
// with no call to Attach. The expected thumbnail height is not the plain quotient: 300 * 540 / 960
// is 168.75, while the page uses 170.
TEST_F(PageTest, NewPageOfAProjectTakesTheViewAreaAndMakesItsThumbnail) {
  const auto page = newPage();
  EXPECT_EQ(page->pageRect(), view.rect);
  EXPECT_EQ(page->pageWidth(), 960);
  EXPECT_EQ(page->pageHeight(), 540);
  EXPECT_EQ(page->origin(), QPoint(100, 50));
  EXPECT_EQ(page->drawingSurface(), view.drawingSurface());
  EXPECT_EQ(page->zoom(), 50.0f);
  EXPECT_EQ(page->thumbnailWidth(), 300);
  EXPECT_EQ(page->thumbnailHeight(), 170);
  ASSERT_FALSE(page->thumbnailName().isEmpty());
  EXPECT_TRUE(QFile::exists(project.dataFolder() + "/" + page->thumbnailName()));
  EXPECT_NE(page->thumbnailPixels(), nullptr);
  // Making the first thumbnail does not count as a change, unlike replacing one whose stored name
  // turned out to be useless.
  EXPECT_FALSE(page->IsModified());
}

// 17 and 9 occur in none of the expected results, so a type left as chosen can't pass by chance. A
// still page, for example, must turn 17 and 9 into 3 and 2 while the speed of 7 survives.
TEST_F(PageTest, PageTypeSetsTheInAndOutTypesWhateverWasChosen) {
  struct Case {
    int32_t type;
    int32_t in;
    int32_t out;
  };
  for (const Case c : {Case{kPageRoll, 0, 0}, Case{kPageCrawl, 1, 1}, Case{kPageStill, 3, 2}}) {
    const auto page = newPage();
    stPageEffect chosen;
    chosen.inType = 17;
    chosen.outType = 9;
    chosen.inSpeed = 7;
    page->setEffect(chosen);
    page->setPageType(c.type);
    page->ApplyPageType();
    EXPECT_EQ(page->effect().inType, c.in) << "page type " << c.type;
    EXPECT_EQ(page->effect().outType, c.out) << "page type " << c.type;
    EXPECT_EQ(page->effect().inSpeed, 7) << "only the types follow the page type";
  }
}

// The test first puts the page into a state where each effect of ApplyPageType is visible:
// scrolled, editing, in the text tool and with a view area that has changed since the page was
// made.
TEST_F(PageTest, ApplyPageTypeStopsEditingResetsScrollAndRezoomsObjects) {
  const auto page = newPage();
  page->setPageType(kPageRoll);
  const auto log = std::make_shared<ObjectLog>();
  FakeObject* text = add(*page, kObjectText, log);
  page->SetVerticalScroll(300);
  // Asserted first, so that the zero offset further down proves a reset and not a scroll that
  // never took place.
  ASSERT_EQ(page->scrollOffset(), QPoint(0, 300));
  text->editing = true;
  project.mainFrame.mode = kToolTextEditing;
  view.rect = {0, 0, 800, 600};
  // Setting up and scrolling may already have invalidated the view, so the count is compared with
  // its value right before the call.
  const int before = view.wholeInvalidations;

  page->ApplyPageType();

  EXPECT_EQ(page->scrollOffset(), QPoint(0, 0));
  EXPECT_FALSE(text->editing);
  EXPECT_EQ(project.mainFrame.mode, kToolSelect);
  EXPECT_EQ(page->pageRect(), view.rect);
  EXPECT_EQ(log->zooms, 1);
  // Handles and drawing may be redone more than once, so these two are lower bounds. The zoom must
  // reach the object exactly once.
  EXPECT_GE(log->handleComputes, 1);
  EXPECT_GE(log->draws, 1);
  EXPECT_EQ(view.wholeInvalidations, before + 1);
}

// Selection -------------------------------------------------------------------------------------

TEST_F(PageTest, SelectionQueriesOverMixedSelections) {
  using Query = bool (CPageManager::*)() const;
  // Each query runs against each case below, and the names here are what the expected sets refer
  // to. A query added to this table is checked for false wherever a case does not list it.
  const std::vector<std::pair<std::string, Query>> queries = {
      {"HasSelection", &CPageManager::HasSelection},
      {"HasSingleSelection", &CPageManager::HasSingleSelection},
      {"HasMultipleSelection", &CPageManager::HasMultipleSelection},
      {"IsSingleTextSelected", &CPageManager::IsSingleTextSelected},
      {"IsSingleUnrotatedTextSelected", &CPageManager::IsSingleUnrotatedTextSelected},
      {"IsSingleTimerSelected", &CPageManager::IsSingleTimerSelected},
      {"IsSingleAnimationSelected", &CPageManager::IsSingleAnimationSelected},
      {"IsSingleGroupSelected", &CPageManager::IsSingleGroupSelected},
      {"IsSingleShapeSelected", &CPageManager::IsSingleShapeSelected},
      {"IsSinglePictureSelected", &CPageManager::IsSinglePictureSelected},
      {"IsSingleTextOrTimerSelected", &CPageManager::IsSingleTextOrTimerSelected},
      {"IsTextInSelection", &CPageManager::IsTextInSelection},
      {"IsTextOrTimerInSelection", &CPageManager::IsTextOrTimerInSelection},
      {"IsShapeInSelection", &CPageManager::IsShapeInSelection},
      {"IsPictureInSelection", &CPageManager::IsPictureInSelection},
      {"IsEditingText", &CPageManager::IsEditingText},
      {"IsSelectionEditing", &CPageManager::IsSelectionEditing},
      {"IsSelectionLocked", &CPageManager::IsSelectionLocked},
      {"IsSelectionBlinking", &CPageManager::IsSelectionBlinking},
      {"CanSelectionBlink", &CPageManager::CanSelectionBlink},
      {"IsSelectionTyping", &CPageManager::IsSelectionTyping},
      {"IsScrollPage", &CPageManager::IsScrollPage},
  };
  // The defaults describe a plain object with no rotation and no state, so a case spells out just
  // what makes it special.
  struct Pick {
    int32_t type;
    int32_t rotation = 0;
    bool editing = false;
    bool locked = false;
    bool blinking = false;
    bool canBlink = false;
    bool typing = false;
  };
  struct Case {
    std::string name;
    std::vector<Pick> selected;
    // Names of the queries that must answer true. The others in the table must answer false, so
    // leaving a name out is itself a check.
    std::set<std::string> expected;
  };
  const std::set<std::string> single = {"HasSelection", "HasSingleSelection"};
  // Both sets come in by value, so merging leaves the shared set of single-selection names
  // unchanged for the next case.
  const auto with = [](std::set<std::string> a, std::set<std::string> b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // The pairs of similar queries are told apart here. Rotation by 30 takes away
  // IsSingleUnrotatedTextSelected but not IsSingleTextSelected. An edited text among three
  // selected objects still makes IsSelectionEditing true, while IsEditingText needs that text to
  // be the sole selection.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"a text",
       {{.type = kObjectText}},
       with(single, {"IsSingleTextSelected", "IsSingleUnrotatedTextSelected",
                     "IsSingleTextOrTimerSelected", "IsTextInSelection",
                     "IsTextOrTimerInSelection"})},
      {"a rotated text being edited, blinking and typing",
       {{.type = kObjectText,
         .rotation = 30,
         .editing = true,
         .blinking = true,
         .canBlink = true,
         .typing = true}},
       with(single, {"IsSingleTextSelected", "IsSingleTextOrTimerSelected", "IsTextInSelection",
                     "IsTextOrTimerInSelection", "IsEditingText", "IsSelectionEditing",
                     "IsSelectionBlinking", "CanSelectionBlink", "IsSelectionTyping"})},
      {"a timer",
       {{.type = kObjectTimerClock}},
       with(single,
            {"IsSingleTimerSelected", "IsSingleTextOrTimerSelected", "IsTextOrTimerInSelection"})},
      {"an animation", {{.type = kObjectAnimation}}, with(single, {"IsSingleAnimationSelected"})},
      {"a locked group",
       {{.type = kObjectGroup, .locked = true}},
       with(single, {"IsSingleGroupSelected", "IsSelectionLocked"})},
      {"a shape",
       {{.type = kObjectShape, .canBlink = true}},
       with(single, {"IsSingleShapeSelected", "IsShapeInSelection", "CanSelectionBlink"})},
      {"a picture",
       {{.type = kObjectPicture}},
       with(single, {"IsSinglePictureSelected", "IsPictureInSelection"})},
      {"an edited text, a shape and a picture",
       {{.type = kObjectText, .editing = true},
        {.type = kObjectShape, .canBlink = true},
        {.type = kObjectPicture}},
       {"HasSelection", "HasMultipleSelection", "IsTextInSelection", "IsTextOrTimerInSelection",
        "IsShapeInSelection", "IsPictureInSelection", "IsSelectionEditing",
        "CanSelectionBlink"}},
      {"a timer and a blinking animation",
       {{.type = kObjectTimerClock}, {.type = kObjectAnimation, .blinking = true}},
       {"HasSelection", "HasMultipleSelection", "IsTextOrTimerInSelection",
        "IsSelectionBlinking"}},
  };
  for (const Case& c : cases) {
    const auto page = newPage();
    // Unselected objects of every kind and state must not count.
    FakeObject* other = add(*page, kObjectText);
    // This object comes first in the page's list and another unselected one is added last, so a
    // query that walks the page's objects instead of its selection gives a wrong answer at either
    // end.
    other->editing = other->blinking = other->canBlink = other->typing = true;
    other->setLocked(true);
    for (const Pick& s : c.selected) {
      FakeObject* object = add(*page, s.type);
      object->setRotation(s.rotation);
      object->editing = s.editing;
      object->setLocked(s.locked);
      object->blinking = s.blinking;
      object->canBlink = s.canBlink;
      object->typing = s.typing;
      ASSERT_TRUE(page->AddToSelection(object));
    }
    add(*page, kObjectShape)->canBlink = true;
    // The pointer to member is called on the current page, and the count of the name in the
    // expected set, 0 or 1, becomes the expected answer.
    for (const auto& [name, query] : queries)
      EXPECT_EQ((page.get()->*query)(), c.expected.count(name) == 1) << c.name << ": " << name;
  }
}

// Works on the numeric type codes so that codes without any special role are covered too. Codes 1
// and 5 have text attributes, and code 2 joins them for the attribute block.
TEST_F(PageTest, AttributeKindsAndScrollPagesByCode) {
  const auto page = newPage();
  const std::array<bool, 7> textAttributes = {false, true, false, false, false, true, false};
  const std::array<bool, 7> attributeBlock = {false, true, true, false, false, true, false};
  // The object is not added to the page: both functions are static and judge the object passed in,
  // nothing else.
  for (int32_t type = 0; type <= 6; ++type) {
    const FakeObject object(page.get(), type);
    EXPECT_EQ(CPageManager::HasTextAttributes(object), textAttributes[type]) << type;
    EXPECT_EQ(CPageManager::UsesAttributeBlock(object), attributeBlock[type]) << type;
  }
  // Code 7 must not count as a scroll page, so being something other than still is not enough. The
  // answer is tied to roll and crawl.
  for (const auto& [type, scroll] : {std::pair{kPageStill, false}, std::pair{kPageRoll, true},
                                    std::pair{kPageCrawl, true}, std::pair{7, false}}) {
    page->setPageType(type);
    EXPECT_EQ(page->IsScrollPage(), scroll) << type;
  }
}

// The stranger names this page as its own but is missing from the page's list. Membership is
// decided by the list, so it is refused just like null and like an object that is already
// selected.
TEST_F(PageTest, SelectionTakesOnlyObjectsOfThePageOnce) {
  const auto page = newPage();
  FakeObject* a = add(*page, kObjectShape);
  FakeObject stranger(page.get(), kObjectShape);
  EXPECT_TRUE(page->AddToSelection(a));
  EXPECT_FALSE(page->AddToSelection(a));
  EXPECT_FALSE(page->AddToSelection(&stranger));
  EXPECT_FALSE(page->AddToSelection(nullptr));
  EXPECT_EQ(page->selection(), std::vector<CLMXObject*>{a});
  page->SetSelectionLocked(true);
  EXPECT_TRUE(a->isLocked());
  // Emptying the selection drops pointers and destroys nothing, so the object is still on the page
  // afterwards.
  page->EmptySelection();
  EXPECT_FALSE(page->HasSelection());
  EXPECT_EQ(page->objects().size(), 1u);
}

// The object removed sits in the middle of the list and is selected second, so the order of what
// remains is checked in both lists.
TEST_F(PageTest, RemovingAnObjectTakesItOutOfBothListsAndHandsItBack) {
  const auto page = newPage();
  const auto log = std::make_shared<ObjectLog>();
  FakeObject* a = add(*page, kObjectText);
  FakeObject* b = add(*page, kObjectShape, log);
  FakeObject* c = add(*page, kObjectPicture);
  page->AddToSelection(c);
  page->AddToSelection(b);
  // The project holds a plain pointer to this object. If removal left it in place, it would dangle
  // once the caller destroys the object.
  project.lastInserted = b;

  // Ownership passes to the caller, who decides how long the object lives. Letting the result go
  // out of scope would destroy it.
  std::unique_ptr<CLMXObject> taken = page->RemoveObject(b);

  EXPECT_EQ(taken.get(), b);
  EXPECT_FALSE(log->destroyed) << "removing does not destroy";
  ASSERT_EQ(page->objects().size(), 2u);
  EXPECT_EQ(page->objects()[0].get(), a);
  EXPECT_EQ(page->objects()[1].get(), c);
  EXPECT_EQ(page->selection(), std::vector<CLMXObject*>{c});
  // Clearing the last inserted object goes together with posting the default attribute block, so
  // that the attributes no longer describe an object that has left.
  EXPECT_EQ(project.lastInserted, nullptr);
  EXPECT_EQ(project.attributeBlocks, std::vector<AttributeBlock>{AttributeBlock::kDefault});

  // Not on the page (any more): nothing changes.
  EXPECT_EQ(page->RemoveObject(b), nullptr);
  EXPECT_EQ(page->RemoveObject(nullptr), nullptr);
  EXPECT_EQ(page->objects().size(), 2u);
  EXPECT_EQ(page->selection().size(), 1u);
  // Until this point the object was alive, which is why its pointer could be passed to
  // RemoveObject a second time.
  taken.reset();
  EXPECT_TRUE(log->destroyed);
}

// The default attribute block is expected once for the whole call, not once for each object
// destroyed.
TEST_F(PageTest, DeleteAllObjectsDestroysThemAndForgetsTheLastInserted) {
  const auto page = newPage();
  const auto first = std::make_shared<ObjectLog>();
  const auto second = std::make_shared<ObjectLog>();
  FakeObject* a = add(*page, kObjectText, first);
  add(*page, kObjectShape, second);
  page->AddToSelection(a);
  project.lastInserted = a;

  page->DeleteAllObjects();

  EXPECT_TRUE(first->destroyed);
  EXPECT_TRUE(second->destroyed);
  EXPECT_TRUE(page->objects().empty());
  EXPECT_FALSE(page->HasSelection());
  EXPECT_EQ(project.lastInserted, nullptr);
  EXPECT_EQ(project.attributeBlocks, std::vector<AttributeBlock>{AttributeBlock::kDefault});
}

// The picture is selected first yet passed over, because the search wants the first selected
// object that carries an attribute block. That is the shape.
TEST_F(PageTest, LastInsertedFollowsTheFirstSelectedObjectWithAttributes) {
  const auto page = newPage();
  const auto shapeLog = std::make_shared<ObjectLog>();
  FakeObject* picture = add(*page, kObjectPicture);
  FakeObject* shape = add(*page, kObjectShape, shapeLog);
  page->AddToSelection(picture);
  page->AddToSelection(shape);

  page->SyncLastInserted();
  EXPECT_EQ(project.lastInserted, shape);
  // The shape's attributes are posted by the object and counted in its own log. The project's list
  // of blocks stays empty until the selection has nothing suitable.
  EXPECT_EQ(shapeLog->attributePosts, 1);
  page->SyncLastInserted();
  EXPECT_EQ(shapeLog->attributePosts, 1) << "the same object again posts nothing";

  page->EmptySelection();
  page->AddToSelection(picture);
  page->SyncLastInserted();
  EXPECT_EQ(project.lastInserted, nullptr) << "a picture carries no attribute block";
  EXPECT_EQ(project.attributeBlocks, std::vector<AttributeBlock>{AttributeBlock::kDefault});
  page->SyncLastInserted();
  EXPECT_EQ(project.attributeBlocks.size(), 1u) << "nothing to clear the second time";
}

// Hits ------------------------------------------------------------------------------------------

TEST_F(PageTest, HitsFindTheTopmostObjectAndTheTopmostSelectedHandle) {
  const auto page = newPage();
  FakeObject* lower = add(*page, kObjectShape);
  FakeObject* upper = add(*page, kObjectShape);
  lower->place({0, 0, 100, 100});
  upper->place({100, 100, 200, 200});  // its top-left handle lies on lower's bottom-right one
  EXPECT_EQ(page->ObjectFromPoint(50, 50), lower);
  EXPECT_EQ(page->ObjectFromPoint(150, 150), upper);
  EXPECT_EQ(page->ObjectFromPoint(300, 300), nullptr);
  EXPECT_EQ(page->HandleFromPoint(100, 100), -1) << "nothing selected";

  page->AddToSelection(lower);
  page->AddToSelection(upper);
  EXPECT_EQ(page->HandleFromPoint(100, 100), 0) << "upper was selected last";
  page->EmptySelection();
  page->AddToSelection(upper);
  page->AddToSelection(lower);
  EXPECT_EQ(page->HandleFromPoint(100, 100), 4) << "lower was selected last";
  // The middle of a selected object is no handle, so -1 comes back although the point does hit the
  // object.
  EXPECT_EQ(page->HandleFromPoint(150, 150), -1);
}

// The rectangle runs from 10 to 20 both ways, so (15, 15) hits and (25, 15) misses. With a second
// object selected even the point that hit before must miss.
TEST_F(PageTest, AdjustHandleHitsOnlyWithOneSelectedObject) {
  const auto page = newPage();
  FakeObject* shape = add(*page, kObjectShape);
  shape->adjustHandle = true;
  shape->adjustRect = {10, 10, 20, 20};
  FakeObject* other = add(*page, kObjectShape);
  page->AddToSelection(shape);
  EXPECT_TRUE(page->HitTestAdjustHandle(15, 15));
  EXPECT_FALSE(page->HitTestAdjustHandle(25, 15));
  page->AddToSelection(other);
  EXPECT_FALSE(page->HitTestAdjustHandle(15, 15));
}

// Lifecycle -------------------------------------------------------------------------------------

TEST_F(PageTest, PrepareRemovesAndDestroysTheObjectsThatAskForIt) {
  const auto page = newPage();
  page->setPageType(kPageCrawl);
  const auto logs = makeLogs<4>();
  FakeObject* a = add(*page, kObjectText, logs[0]);
  add(*page, kObjectGroup, logs[1])->prepareResult = ObjectOutcome::Remove;
  FakeObject* c = add(*page, kObjectShape, logs[2]);
  add(*page, kObjectGroup, logs[3])->prepareResult = ObjectOutcome::Remove;
  page->AddToSelection(a);
  // Changed after the page took its area, so that an equal page rectangle later shows that
  // preparing reads the view again.
  view.rect = {0, 0, 1920, 540};

  page->PrepareObjects(false);

  // Exactly one call each, also for the object that moves up into the place of a removed one.
  for (const auto& log : logs) EXPECT_EQ(log->prepares, 1);
  EXPECT_FALSE(logs[0]->destroyed);
  EXPECT_TRUE(logs[1]->destroyed);
  EXPECT_FALSE(logs[2]->destroyed);
  EXPECT_TRUE(logs[3]->destroyed);
  ASSERT_EQ(page->objects().size(), 2u);
  EXPECT_EQ(page->objects()[0].get(), a);
  EXPECT_EQ(page->objects()[1].get(), c);
  // The selected object survives, and still the selection is emptied: preparing drops it as a
  // whole.
  EXPECT_FALSE(page->HasSelection());
  EXPECT_TRUE(page->isPrepared());
  EXPECT_TRUE(page->IsModified());
  EXPECT_TRUE(project.modified);
  // The flag is true for a first preparation. ReprepareObjects passes false to the view instead.
  EXPECT_EQ(view.layouts, (std::vector<std::pair<int32_t, bool>>{{kPageCrawl, true}}));
  EXPECT_EQ(page->pageRect(), view.rect);
  EXPECT_EQ(view.horzCalls.size(), 1u) << "the scroll position is recomputed";
  EXPECT_EQ(background.reloads, 1);
}

// The three blocks share the background log and the view, so the expected counts run on from one
// block to the next.
TEST_F(PageTest, PrepareVariantsAndTheBackground) {
  {
    const auto page = newPage();
    // The argument true leaves the background alone, so the one reload counted next comes from
    // ReprepareObjects.
    page->PrepareObjects(true);
    EXPECT_EQ(background.reloads, 0) << "background kept";
    page->ReprepareObjects();
    EXPECT_EQ(background.reloads, 1);
    EXPECT_EQ(view.layouts.back(), (std::pair<int32_t, bool>{kPageStill, false}));
    EXPECT_FALSE(page->IsModified()) << "nothing was removed";
  }
  {
    const auto page = newPage(false);
    page->PrepareObjects(false);
    page->ReprepareObjects();
    // The 1 is left over from the first block. Two further preparations with the background off
    // have added nothing.
    EXPECT_EQ(background.reloads, 1) << "a disabled background is not loaded";
  }
  {
    // The view's layout flag stays off from here on, which is harmless because this is the last
    // block. The earlier layouts are cleared so that an empty list can prove that none was asked
    // for.
    view.layoutDone = false;
    view.layouts.clear();
    const auto page = newPage();
    const auto log = std::make_shared<ObjectLog>();
    add(*page, kObjectText, log);
    page->PrepareObjects(false);
    EXPECT_TRUE(view.layouts.empty()) << "the view is not laid out yet";
    EXPECT_EQ(log->prepares, 1);
    EXPECT_TRUE(page->isPrepared());
  }
}

// Unlike PrepareObjects, this keeps the selection and leaves the objects unprepared, yet the page
// counts as prepared afterwards.
TEST_F(PageTest, RefreshLayoutReloadsTheBackgroundButNotTheObjects) {
  const auto page = newPage();
  const auto log = std::make_shared<ObjectLog>();
  FakeObject* text = add(*page, kObjectText, log);
  page->AddToSelection(text);
  page->RefreshLayout();
  EXPECT_EQ(background.frees, 1);
  EXPECT_EQ(background.reloads, 1);
  EXPECT_EQ(log->prepares, 0);
  EXPECT_TRUE(page->isPrepared());
  EXPECT_TRUE(page->isSelected(text));
  EXPECT_EQ(view.layouts.size(), 1u);
}

// Two texts are being edited at once so that the test can see where the walk ends: it passes the
// shape, ends the first edit and leaves the second for the next call.
TEST_F(PageTest, StopEditingEndsTheFirstEditAndRemovesABlankText) {
  const auto page = newPage();
  const auto logs = makeLogs<3>();
  add(*page, kObjectShape, logs[0]);
  FakeObject* blank = add(*page, kObjectText, logs[1]);
  blank->editing = true;
  // The fake answers that it should go, as a text left blank would. The page must then take it out
  // of both lists, destroy it and mark itself modified.
  blank->stopResult = EditStop::Remove;
  FakeObject* later = add(*page, kObjectText, logs[2]);
  later->editing = true;
  page->AddToSelection(blank);

  EXPECT_TRUE(page->StopEditing());
  EXPECT_EQ(project.mainFrame.mode, kToolSelect);
  EXPECT_TRUE(logs[1]->destroyed);
  EXPECT_EQ(logs[2]->stopEditingCalls, 0) << "stops at the first object that was editing";
  EXPECT_TRUE(later->editing);
  EXPECT_EQ(page->objects().size(), 2u);
  EXPECT_FALSE(page->HasSelection());
  EXPECT_TRUE(page->IsModified());

  // The removal above set the flag. Clearing it lets the next call show that an ordinary end of
  // editing does not set it again.
  page->SetModified(false);
  EXPECT_TRUE(page->StopEditing());
  EXPECT_FALSE(later->editing);
  EXPECT_FALSE(logs[2]->destroyed);
  EXPECT_FALSE(page->IsModified()) << "an edit that ends normally removes nothing";
  // The result says whether an edit was ended, so with none left it is false.
  EXPECT_FALSE(page->StopEditing());
}

// The counts start when the page is made and therefore include the preparation. One free for the
// background and for each object's cache is expected over the whole sequence.
TEST_F(PageTest, UnprepareEndsEditingAndDropsSelectionAndCaches) {
  const auto page = newPage();
  const auto logs = makeLogs<2>();
  FakeObject* text = add(*page, kObjectText, logs[0]);
  add(*page, kObjectShape, logs[1]);
  page->PrepareObjects(false);
  text->editing = true;
  page->AddToSelection(text);

  page->Unprepare();

  EXPECT_FALSE(page->isPrepared());
  EXPECT_FALSE(text->editing);
  EXPECT_FALSE(page->HasSelection());
  EXPECT_EQ(background.frees, 1);
  for (const auto& log : logs) EXPECT_EQ(log->freeCaches, 1);
}

// The zoom reaches both objects and both are redrawn, but the selected one also gets its handles
// drawn. One object of each sort is enough to tell the two apart.
TEST_F(PageTest, ZoomChangesRescaleTheBackgroundAndRedrawTheObjects) {
  const auto page = newPage();
  const auto logs = makeLogs<2>();
  FakeObject* selected = add(*page, kObjectShape, logs[0]);
  add(*page, kObjectShape, logs[1]);
  page->AddToSelection(selected);
  page->OnZoomChanged();
  EXPECT_EQ(background.rescales, 1);
  for (const auto& log : logs) {
    EXPECT_EQ(log->zooms, 1);
    EXPECT_EQ(log->draws, 1);
  }
  EXPECT_EQ(logs[0]->handleDraws, 1);
  EXPECT_EQ(logs[1]->handleDraws, 0) << "handles only for the selection";
}

// Follows the order used for a loaded page: it is filled while it has no project or view, with
// objects that know no page, and bound afterwards. Attaching has to give each object its page.
TEST_F(PageTest, AttachBindsAPageReadFromAFile) {
  CPageManager page;
  page.setBackground(std::make_unique<FakeBackground>(&background, true, "b.png"));
  const auto logs = makeLogs<2>();
  page.AddObject(std::make_unique<FakeObject>(nullptr, kObjectText, logs[0]));
  page.AddObject(std::make_unique<FakeObject>(nullptr, kObjectShape, logs[1]));
  static_cast<FakeObject*>(page.objects()[0].get())->name = "Hello";

  page.Attach(&project, &view);

  EXPECT_EQ(page.project(), &project);
  EXPECT_EQ(page.view(), &view);
  EXPECT_EQ(page.pageRect(), view.rect);
  EXPECT_EQ(page.thumbnailHeight(), 170);
  EXPECT_EQ(background.resets, 1);
  for (const auto& object : page.objects()) EXPECT_EQ(object->page(), &page);
  for (const auto& log : logs) EXPECT_EQ(log->setPages, 1);
  // UpdatePageText is not called here, so attaching has to be enough to make the text available.
  EXPECT_EQ(page.GetPageText(), "Hello");
  EXPECT_NE(page.thumbnailPixels(), nullptr);
}

// Thumbnail, modified and undo ------------------------------------------------------------------

TEST_F(PageTest, AttachLoadsTheNamedThumbnail) {
  QString name;
  const auto made = NewPageThumbnail(project.dataFolder(), &name, 300, 170);
  ASSERT_NE(made, nullptr);
  std::vector<uint8_t> pixels(300 * 170 * 4);
  // The cast keeps the low eight bits, so the values wrap: index 19 gives 247 and index 20 gives
  // 260 - 256 = 4.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13);
  ASSERT_TRUE(RewritePageThumbnail(project.dataFolder(), name, pixels, 300, 170));

  CPageManager page;
  page.setThumbnailName(name);
  page.Attach(&project, &view);

  EXPECT_EQ(page.thumbnailName(), name);
  ASSERT_NE(page.thumbnailPixels(), nullptr);
  EXPECT_EQ(std::memcmp(page.thumbnailPixels(), pixels.data(), pixels.size()), 0);
  EXPECT_FALSE(page.IsModified());
}

// The first name has no file behind it, and the second has one whose content can't be read as a
// thumbnail. Both must end in a new name and a new file.
TEST_F(PageTest, AMissingOrDamagedThumbnailIsReplacedByANewFile) {
  QFile damaged(project.dataFolder() + "/20200101000000001.page");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("BM not a thumbnail");
  // Closing writes the bytes out, so the page finds them on disk when it is attached.
  damaged.close();
  for (const char* old : {"20200101000000000.page", "20200101000000001.page"}) {
    // The project is shared by both rounds, and the first one leaves its flag set.
    project.modified = false;
    CPageManager page;
    page.setThumbnailName(old);
    page.Attach(&project, &view);
    EXPECT_NE(page.thumbnailName(), old);
    EXPECT_TRUE(QFile::exists(project.dataFolder() + "/" + page.thumbnailName()));
    EXPECT_NE(page.thumbnailPixels(), nullptr);
    EXPECT_TRUE(page.IsModified()) << "the new name must reach the project file";
    EXPECT_TRUE(project.modified);
  }
}

// With the folder gone, no replacement file can be made either, so the stored name is kept and the
// page falls back to a buffer in memory.
TEST_F(PageTest, WithoutADataFolderThePageKeepsItsNameAndDrawsIntoMemory) {
  ASSERT_TRUE(QDir(project.dataFolder()).removeRecursively());
  CPageManager page;
  page.setThumbnailName("20200101000000000.page");
  page.Attach(&project, &view);
  EXPECT_EQ(page.thumbnailName(), "20200101000000000.page");
  ASSERT_NE(page.thumbnailPixels(), nullptr);
  // Reads the last of the 204000 bytes, four for each of 300 * 170 pixels, so the buffer must have
  // its full size and be zeroed to the end.
  EXPECT_EQ(page.thumbnailPixels()[300 * 170 * 4 - 1], 0);
}

// The flag travels one way: setting it on a page also sets it on the project, while clearing it
// stays with the page, since other pages may still have changes.
TEST_F(PageTest, ModifiedAndUndoReachTheProject) {
  CPageManager loose;
  loose.PushUndo(kUndoPageChanged);  // no project: nothing is recorded, nothing breaks
  loose.SetModified(true);
  EXPECT_TRUE(loose.IsModified());

  const auto page = newPage();
  page->PushUndo(kUndoPageChanged);
  EXPECT_EQ(project.undo, (std::vector<std::pair<int32_t, CPageManager*>>{
                              {kUndoPageChanged, page.get()}}));
  page->SetModified(true);
  EXPECT_TRUE(project.modified);
  page->SetModified(false);
  EXPECT_FALSE(page->IsModified());
  EXPECT_TRUE(project.modified) << "clearing the page's flag leaves the project's";
}

// Text ------------------------------------------------------------------------------------------

TEST_F(PageTest, PageTextJoinsTheTextsAndCollapsesCarriageReturns) {
  struct Item {
    int32_t type;
    QString text;
  };
  struct Case {
    std::vector<Item> objects;
    QString expected;
  };
  const int32_t T = kObjectText;
  const std::vector<Case> cases = {
      {{}, ""},
      {{{T, "Only"}}, "Only"},
      {{{T, "A"}, {T, ""}, {T, ""}, {T, "B"}}, "A\rB"},
      {{{T, "A"}, {kObjectTimerClock, "12:00"}, {kObjectShape, "Rectangle"}, {T, "B"}}, "A\rB"},
      {{{T, ""}, {T, "B"}}, "\rB"},
      {{{T, "A\r\r\r\rB"}}, "A\rB"},
      {{{T, "A\r"}, {T, "\rB"}, {T, "C\r"}}, "A\rB\rC\r"},
      {{{T, "가나"}, {T, "다"}}, "가나\r다"},
  };
  for (const Case& c : cases) {
    const auto page = newPage();
    for (const Item& item : c.objects) add(*page, item.type)->name = item.text;
    // The names were set after the objects joined the page, so the text has to be gathered again
    // before it is read.
    page->UpdatePageText();
    EXPECT_EQ(page->GetPageText(), c.expected) << c.expected.toStdString();
  }
}

// The start object itself is not searched, and the search does not wrap: from the second match it
// finds nothing, although the first text would match. The shape named hello lies between the two
// matches and must be passed over.
TEST_F(PageTest, FindTextSearchesTextObjectsAfterTheStart) {
  const auto page = newPage();
  FakeObject* hello = addText(*page, "Hello World");
  add(*page, kObjectShape)->name = "hello";
  FakeObject* shout = addText(*page, "say HELLO");
  FakeObject* last = addText(*page, "nothing");
  const FindOptions anyCase{1, 0};
  // Differs from the other options in the second value alone, and that value makes upper and lower
  // case count.
  const FindOptions exactCase{1, 1};
  // Has the page as its own but is not in the list. The search then begins at the first object, as
  // it does for null.
  FakeObject stranger(page.get(), kObjectText);

  EXPECT_EQ(page->FindText("hello", anyCase, nullptr), hello);
  EXPECT_EQ(page->FindText("hello", anyCase, hello), shout);
  EXPECT_EQ(page->FindText("hello", anyCase, shout), nullptr);
  EXPECT_EQ(page->FindText("HELLO", exactCase, nullptr), shout);
  EXPECT_EQ(page->FindText("hello", exactCase, nullptr), nullptr);
  EXPECT_EQ(page->FindText("nothing", anyCase, last), nullptr) << "the last object as start";
  EXPECT_EQ(page->FindText("hello", anyCase, &stranger), hello) << "a start not on the page";
}

// A path comes back only for a background that is present, switched on and named without any
// folder part. Otherwise the result is empty, so a name with a parent folder in it can't lead out
// of the object folder.
TEST_F(PageTest, BackgroundPathIsTheObjectFolderAndABareName) {
  const auto page = newPage();
  EXPECT_EQ(page->GetBackgroundPath(), project.objectFolder() + "/back.png");
  page->setBackground(std::make_unique<FakeBackground>(&background, true, "../escape.png"));
  EXPECT_EQ(page->GetBackgroundPath(), "");
  page->setBackground(std::make_unique<FakeBackground>(&background, false, "back.png"));
  EXPECT_EQ(page->GetBackgroundPath(), "");
  page->setBackground(nullptr);
  EXPECT_EQ(page->GetBackgroundPath(), "");
}

}  // namespace
}  // namespace orvella
