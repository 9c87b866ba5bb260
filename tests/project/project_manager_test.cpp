/*
 * Drives a project manager through its commands and checks the resulting page list, selection,
 * undo records, clipboard, window notices and play state. Most tests build a rig whose pages are
 * tagged 0, 1, 2 and so on, so a list of tags shows which pages remain and in what order. The rig
 * also carries a listener that counts notices and a frame whose mode and engine the tests can set.
 * Page 0 is current at the start, many commands act on the current page together with the
 * multi-selection, and the play page follows the current one until set apart, so the order of
 * set-up calls matters.
 */
#include "project/project_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QMimeData>

#include "objects/command_ids.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "project/page_background.h"
#include "project/page_clipboard.h"
#include "project/undo_store.h"
#include "tests/project/project_fakes.h"
#include "tests/support/record_object.h"

namespace orvella {
namespace {

using test::ProjectRig;
using Tags = std::vector<int32_t>;

// Selects through the command path, so what happens depends on the frame's mode: in edit mode the
// page becomes current for editing, in play mode it is cued.
void select(CProjectManager& project, int32_t index) {
  project.ExecuteCommand(index, kCmdSelectPageRefresh);
}

// The index joins the multi-selection only if the page exists, is not current, is not in it yet
// and the frame is in edit mode; other calls change nothing.
void addToSelection(CProjectManager& project, int32_t index) {
  project.ExecuteCommand(index, kCmdAddToMultiSelection);
}

// Deleting pages ---------------------------------------------------------------------------------

struct DeleteCase {
  const char* name;
  int pages;
  int32_t current;
  std::vector<int32_t> multi;  // added with 643, duplicates included
  bool panesOpen;              // the current page is then the play page, which stays
  Tags left;
  int32_t currentAfter;  // -1: no page left
  // The tag shows which page took the place; it is not looked at when currentAfter is -1.
  int32_t currentTag;
};

TEST(ProjectPages, DeleteTable) {
  const DeleteCase cases[] = {
      {"only page", 1, 0, {}, false, {}, -1, 0},
      {"current among the removed, its index is left", 6, 3, {2}, false, {0, 1, 4, 5}, 3, 5},
      {"current among the removed, the last page then", 5, 3, {2}, false, {0, 1, 4}, 2, 4},
      {"current kept as the play page", 4, 2, {0}, true, {1, 2, 3}, 1, 2},
      {"a page added twice is removed once", 4, 1, {2, 2}, false, {0, 3}, 1, 3},
  };
  // In the second case 6 pages lose 2 and 3, leaving tags 0, 1, 4, 5; index 3 still exists and now
  // holds tag 5. In the third, 5 pages shrink to 3, so index 3 is past the end and the last index,
  // 2, is taken.
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRig rig(c.pages);
    select(rig.project, c.current);
    // With the panes open this has to follow the select: until the play page is set apart it moves
    // with the current page, so here it is the page just selected and the delete must spare it.
    rig.project.SetPlayPageApart(c.panesOpen);
    for (int32_t index : c.multi) addToSelection(rig.project, index);
    rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
    EXPECT_EQ(rig.tags(), c.left);
    EXPECT_EQ(rig.project.currentIndex(), c.currentAfter);
    if (c.currentAfter < 0) {
      EXPECT_EQ(rig.project.currentPage(), nullptr);
      EXPECT_EQ(rig.project.playPage(), nullptr);
    } else {
      ASSERT_NE(rig.project.currentPage(), nullptr);
      EXPECT_EQ(rig.project.currentPage(), rig.project.GetPage(c.currentAfter));
      EXPECT_EQ(ProjectRig::tag(*rig.project.currentPage()), c.currentTag);
      // The play page follows the current page while the play panes are closed, and is the
      // page that stayed while they are open.
      EXPECT_EQ(rig.project.playPage(), rig.project.currentPage());
    }
    EXPECT_TRUE(rig.project.IsModified());
    // Indexes left from before the removal could point past the shorter list.
    for (int32_t index : rig.project.multiSelection()) EXPECT_LT(index, rig.project.pageCount());
  }
}

// The play page picked beside the current one stays and moves down; the page selected after the
// removal stands alone, as any page selected does.
TEST(ProjectPages, AKeptPlayPageMovesDownWithTheRemovalsAndTheNewCurrentPageStandsAlone) {
  ProjectRig rig(5);
  rig.project.SetPlayPageApart(true);
  rig.project.SetPlayPage(rig.project.GetPage(3));
  addToSelection(rig.project, 1);
  addToSelection(rig.project, 3);
  // Pages 0 (current) and 1 go; page 3 is picked too but stays as the play page. Two removals
  // before it move it from index 3 to 1, and index 0 now holds tag 2.
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  EXPECT_EQ(rig.tags(), (Tags{2, 3, 4}));
  EXPECT_TRUE(rig.project.multiSelection().empty());
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 1);
  EXPECT_EQ(ProjectRig::tag(*rig.project.currentPage()), 2);
}

// A current page that stays (it is the play page) moves down with the removals, and the page
// lists learn its new row.
TEST(ProjectPages, AKeptCurrentPageMovesDownAndTheWindowsFollowIt) {
  ProjectRig rig(5);
  select(rig.project, 3);
  rig.project.SetPlayPageApart(true);
  rig.project.SetPlayPage(rig.project.GetPage(3));
  addToSelection(rig.project, 1);
  const int selections = rig.listener.pageSelections;
  const int reloads = rig.listener.pageReloads;
  // Only page 1 goes. The current page is still the same page but its index drops from 3 to 2, so
  // the lists need a selection notice although no other page was selected.
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  EXPECT_EQ(rig.tags(), (Tags{0, 2, 3, 4}));
  EXPECT_EQ(rig.project.currentIndex(), 2);
  EXPECT_EQ(rig.listener.pageReloads, reloads + 1) << "the page lists lost a row";
  EXPECT_EQ(rig.listener.pageSelections, selections + 1) << "and follow the current page";
  // The indicator counts from one: index 2 of 4 pages shows as 3 and 4.
  EXPECT_EQ(rig.listener.indicator, (std::pair<int32_t, int32_t>{3, 4}));
}

TEST(ProjectPages, DeletingWithoutPagesOrWithOnlyThePlayPageChangesNothing) {
  ProjectRig rig(1);
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  ASSERT_EQ(rig.project.pageCount(), 0);
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);  // current index -1
  EXPECT_EQ(rig.project.currentIndex(), -1);

  ProjectRig open(3);
  open.project.SetPlayPageApart(true);
  open.project.SetPlayPage(open.project.GetPage(0));
  EXPECT_FALSE(open.project.CanRemovePage(0));
  EXPECT_TRUE(open.project.CanRemovePage(1));
  EXPECT_FALSE(open.project.CanRemovePage(-1));
  EXPECT_FALSE(open.project.CanRemovePage(3));
  // The only page in the selection is the play page, so nothing is removed and no undo record is
  // made.
  open.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  EXPECT_EQ(open.tags(), (Tags{0, 1, 2}));
  EXPECT_FALSE(open.project.CanUndo());
}

TEST(ProjectPages, InsertPageGoesAfterTheIndexAndIsSelected) {
  ProjectRig rig(3);
  CPageManager* page = rig.project.InsertPage(0);
  EXPECT_EQ(rig.project.indexOf(page), 1);
  EXPECT_EQ(rig.project.currentPage(), page);
  EXPECT_EQ(rig.project.currentIndex(), 1);
  EXPECT_TRUE(page->isPrepared());
  // Page 0 was current before the insert; it gives up its prepared state when the new page takes
  // over.
  EXPECT_FALSE(rig.project.GetPage(0)->isPrepared());
  EXPECT_EQ(rig.listener.indicator, std::make_pair(2, 4));
  // The newest undo record is at the front of the list.
  EXPECT_EQ(CUndoStore::kindOf(rig.project.undoStore()->undoList().front()),
            static_cast<uint32_t>(kUndoPagesInserted));
  // An index of -1 appends: with 4 pages the new one gets index 4.
  CPageManager* last = rig.project.InsertPage(-1);
  EXPECT_EQ(rig.project.indexOf(last), 4);
}

TEST(ProjectPages, MultiSelectionKeepsOnePlaceForEachPageAndNeverTheCurrent) {
  ProjectRig rig(6);
  addToSelection(rig.project, 5);
  addToSelection(rig.project, 5);
  addToSelection(rig.project, 2);
  addToSelection(rig.project, 0);   // the current page
  addToSelection(rig.project, 9);   // no such page
  // Sorted by index, not by the order of the calls: 5 was added first.
  EXPECT_EQ(rig.project.multiSelection(), (std::vector<int32_t>{2, 5}));
  // The result tells whether a page was taken out, so the second call for the same index gives 0.
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{5}, kCmdRemoveFromMultiSelection), 1);
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{5}, kCmdRemoveFromMultiSelection), 0);
  // Selecting a multi-selected page makes it current and takes it out of the multi-selection.
  select(rig.project, 2);
  EXPECT_TRUE(rig.project.multiSelection().empty());
  rig.project.ExecuteCommand(CommandValue{}, kCmdSelectAllOthers);
  EXPECT_EQ(rig.project.multiSelection(), (std::vector<int32_t>{0, 1, 3, 4, 5}));
  // Page 2 is current, but the picked page 0 comes before it.
  EXPECT_EQ(rig.project.GetFirstSelectedIndex(), 0);
}

TEST(ProjectPages, SelectingByModeCuesOrOnlyMoves) {
  ProjectRig rig(3);
  rig.frame.frameMode = kModePlay;
  CPageManager* editorPage = rig.project.currentPage();
  select(rig.project, 2);
  EXPECT_EQ(rig.project.currentIndex(), 2);
  // In play mode the index moves while the editor keeps its page, so currentIndex and currentPage
  // need not name the same page.
  EXPECT_EQ(rig.project.currentPage(), editorPage);
  EXPECT_EQ(rig.listener.cued, (std::vector<int32_t>{2}));
  addToSelection(rig.project, 1);  // only in edit mode
  EXPECT_TRUE(rig.project.multiSelection().empty());
  rig.frame.frameMode = kModeOutput;
  select(rig.project, 1);
  EXPECT_EQ(rig.project.currentIndex(), 1);
  EXPECT_EQ(rig.listener.cued.size(), 1u);
}

// Clipboard --------------------------------------------------------------------------------------

TEST(ProjectPages, PastedPagesFollowTheIndexInClipboardOrder) {
  ProjectRig rig(4);
  MemoryClipboard clipboard;
  rig.project.setClipboard(&clipboard);
  select(rig.project, 1);
  addToSelection(rig.project, 2);
  addToSelection(rig.project, 3);
  rig.project.ExecuteCommand(CommandValue{}, kCmdCopy);
  rig.project.ExecuteCommand(CommandValue{}, kCmdClearMultiSelection);

  // The copies go in at indexes 1 to 3, before the original pages 1 to 3, and the first copy
  // becomes current.
  rig.project.ExecuteCommand(int32_t{0}, kCmdPaste);
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(rig.project.currentIndex(), 1);
  EXPECT_EQ(CUndoStore::kindOf(rig.project.undoStore()->undoList().front()),
            static_cast<uint32_t>(kUndoPagesInserted));
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 3}));

  // With -1 the copies go to the end, at 4 to 6. The tags read the same as after the first paste;
  // only the current index, now that of the last copy, tells the two apart.
  rig.project.ExecuteCommand(int32_t{-1}, kCmdPaste);
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(rig.project.currentIndex(), 6);
}

TEST(ProjectPages, CutRemovesPagesOnlyOnceTheClipboardHasThem) {
  ProjectRig rig(3);
  MemoryClipboard clipboard;
  rig.project.setClipboard(&clipboard);
  select(rig.project, 1);
  clipboard.refuse = true;
  // A refusal has to stop the cut before the removal, or the page would be gone with no copy to
  // paste.
  rig.project.ExecuteCommand(CommandValue{}, kCmdCut);
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2}));
  clipboard.refuse = false;
  rig.project.ExecuteCommand(CommandValue{}, kCmdCut);
  EXPECT_EQ(rig.tags(), (Tags{0, 2}));
  // Pasting after index 1, the last page, puts the cut page at the end.
  rig.project.ExecuteCommand(int32_t{1}, kCmdPaste);
  EXPECT_EQ(rig.tags(), (Tags{0, 2, 1}));
}

TEST(ProjectPages, PastedObjectsGoIntoEverySelectedPageOrNone) {
  ProjectRig rig(3);
  rig.project.setObjectMaker(&test::makeRecordObject);
  MemoryClipboard clipboard;
  rig.project.setClipboard(&clipboard);
  test::RecordObject source(kObjectShape);
  source.name = "box";
  CLMXObject* objects[] = {&source};
  const std::optional<QByteArray> block = buildObjectBlock(objects);
  ASSERT_TRUE(block);

  // A block cut short changes no page.
  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Objects, block->left(block->size() - 1)));
  addToSelection(rig.project, 2);
  // The missing byte must be found before the first page is changed; a paste that failed halfway
  // could leave the object in page 0 and not in page 2.
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{0}, kCmdPaste), 0);
  for (const auto& page : rig.project.pages()) EXPECT_TRUE(page->objects().empty());

  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Objects, *block));
  const size_t records = rig.project.undoStore()->undoCount();
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{0}, kCmdPaste), 1);
  EXPECT_EQ(rig.project.GetPage(0)->objects().size(), 1u);
  EXPECT_TRUE(rig.project.GetPage(1)->objects().empty());
  EXPECT_EQ(rig.project.GetPage(2)->objects().size(), 1u);
  // Each target page gets the object, but it is selected only on the current page.
  EXPECT_EQ(rig.project.GetPage(0)->selection().size(), 1u);
  EXPECT_TRUE(rig.project.GetPage(2)->selection().empty());
  EXPECT_TRUE(rig.project.GetPage(2)->IsModified());
  // Both pages share one undo record, so a single undo empties both.
  EXPECT_EQ(rig.project.undoStore()->undoCount(), records + 1);
  rig.project.Undo();
  EXPECT_TRUE(rig.project.GetPage(0)->objects().empty());
  EXPECT_TRUE(rig.project.GetPage(2)->objects().empty());
}

TEST(ProjectPages, PastedTextBecomesATextObjectOnEverySelectedPage) {
  ProjectRig rig(3);
  MemoryClipboard clipboard;
  rig.project.setClipboard(&clipboard);
  auto data = std::make_unique<QMimeData>();
  data->setText(QStringLiteral("\n"));  // nothing left once line feeds are dropped
  ASSERT_TRUE(clipboard.setMimeData(std::move(data)));
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{0}, kCmdPaste), 0);

  data = std::make_unique<QMimeData>();
  data->setText(QStringLiteral("Line one\r\nLine two"));
  ASSERT_TRUE(clipboard.setMimeData(std::move(data)));
  addToSelection(rig.project, 2);
  EXPECT_EQ(rig.project.ExecuteCommand(int32_t{0}, kCmdPaste), 1);
  for (int page : {0, 2}) {
    ASSERT_EQ(rig.project.GetPage(page)->objects().size(), 1u) << "page " << page;
    const CLMXObject& text = *rig.project.GetPage(page)->objects().front();
    EXPECT_EQ(text.GetType(), kObjectText);
    // Only the line feed is dropped; the carriage return stays between the two lines in the
    // object's name.
    EXPECT_EQ(text.GetName(), QStringLiteral("Line one\rLine two"));
  }
  EXPECT_TRUE(rig.project.GetPage(1)->objects().empty());
  EXPECT_EQ(rig.project.GetPage(0)->selection().size(), 1u);
  EXPECT_TRUE(rig.project.GetPage(2)->selection().empty());
  rig.project.Undo();
  EXPECT_TRUE(rig.project.GetPage(0)->objects().empty());
}

// Effects and attributes -------------------------------------------------------------------------

TEST(ProjectCommands, EffectCommandsReachTheSelectedPages) {
  ProjectRig rig(4);
  select(rig.project, 1);
  addToSelection(rig.project, 3);
  EXPECT_EQ(rig.project.ApplyEffectCommand(8, kCmdInSpeed), 1);
  EXPECT_EQ(rig.project.GetPage(0)->effect().inSpeed, 4);
  EXPECT_EQ(rig.project.GetPage(1)->effect().inSpeed, 8);
  EXPECT_EQ(rig.project.GetPage(3)->effect().inSpeed, 8);
  // An unknown code returns 0 and must add no undo record, or the undo below would take back that
  // step instead of the speed change.
  EXPECT_EQ(rig.project.ApplyEffectCommand(1, 12345), 0);
  EXPECT_TRUE(rig.project.IsModified());
  // The change is recorded, so undoing it (not an older change) takes it back.
  rig.project.Undo();
  EXPECT_EQ(rig.project.GetPage(3)->effect().inSpeed, 4);
}

TEST(ProjectCommands, TransitionForAllKeepsRollsCrawlsAndTheNoTransitionValues) {
  struct Case {
    int32_t value;
    int32_t inType, outType;  // on a still page (3, 2 before)
  } const cases[] = {{2, 3, 2}, {3, 3, 2}, {7, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ProjectRig rig(2);
    CPageManager* roll = rig.project.GetPage(1);
    // What marks this page as a roll or crawl here is its pair of effect types, both 0; its page
    // type is left alone.
    stPageEffect effect = roll->effect();
    effect.inType = 0;
    effect.outType = 0;
    roll->setEffect(effect);
    // The command covers the current page and the picks, so picking the rest makes the roll page a
    // target that has to be skipped.
    rig.project.ExecuteCommand(CommandValue{}, kCmdSelectAllOthers);
    rig.project.ApplyEffectCommand(c.value, kCmdSetBothEffects);
    // A still page starts at 3 and 2. The values 2 and 3 each leave that pair as it was, while 7
    // is stored on both sides.
    EXPECT_EQ(rig.project.GetPage(0)->effect().inType, c.inType);
    EXPECT_EQ(rig.project.GetPage(0)->effect().outType, c.outType);
    EXPECT_EQ(roll->effect().inType, 0);
    EXPECT_EQ(roll->effect().outType, 0);
  }
}

// A text object that takes every attribute command.
class AttributeTaker : public test::FakeObject {
 public:
  using FakeObject::FakeObject;
  bool ApplyCommand(const CommandValue& /*value*/, int32_t code) override {
    commands.push_back(code);
    return true;
  }
  std::vector<int32_t> commands;
};

TEST(ProjectCommands, AFontChangeWithoutMultiSelectionReachesEveryPageInOneRecord) {
  ProjectRig rig(3);
  std::vector<AttributeTaker*> texts;
  std::vector<test::FakeObject*> pictures;
  for (const auto& page : rig.project.pages()) {
    texts.push_back(static_cast<AttributeTaker*>(
        page->AddObject(std::make_unique<AttributeTaker>(page.get(), kObjectText))));
    // Pictures use the same class, which notes a command before answering, so an empty list shows
    // they were passed over rather than that they refused.
    pictures.push_back(static_cast<test::FakeObject*>(
        page->AddObject(std::make_unique<AttributeTaker>(page.get(), kObjectPicture))));
  }
  const size_t records = rig.project.undoStore()->undoCount();
  EXPECT_EQ(rig.project.ExecuteCommand(stFontDesc{}, kCmdFontFace), 1);
  for (AttributeTaker* text : texts) EXPECT_EQ(text->commands, (std::vector<int32_t>{202}));
  for (auto* picture : pictures)
    EXPECT_TRUE(static_cast<AttributeTaker*>(picture)->commands.empty());
  EXPECT_EQ(rig.project.undoStore()->undoCount(), records + 1);
  // One entry for each of the three pages in the one record, so a single undo covers them
  // together.
  EXPECT_EQ(CUndoStore::entriesOf(rig.project.undoStore()->undoList().front()).size(), 3u);
  // Only the current page stays prepared.
  EXPECT_TRUE(rig.project.GetPage(0)->isPrepared());
  EXPECT_FALSE(rig.project.GetPage(1)->isPrepared());
  EXPECT_FALSE(rig.project.GetPage(2)->isPrepared());
}

// Counts its steps and asks to stop at a given one.
class CountingProgress : public CancellableProgress {
 public:
  explicit CountingProgress(int stopAt) : stopAt_(stopAt) {}
  void setTitle(const QString& t) override { title = t; }
  void setText(const QString& t) override { last = t; }
  void setRange(int, int high) override { range = high; }
  void setPos(int p) override { pos = p; }
  // Stays true once the count reaches stopAt_. With 4, three questions are answered no and the
  // fourth yes, so three pages are done; 100 is never reached with five pages.
  bool cancelled() override { return ++asked >= stopAt_; }
  void hide() override {}
  QString title, last;
  int range = -1, pos = -1, asked = 0;

 private:
  int stopAt_;
};

// Every page is loaded and drawn again for the new background: page by page under the progress,
// which can stop it between two pages; the pages done and the current page keep the picture.
TEST(ProjectCommands, BackgroundToAllPagesStepsPageByPageAndStopsBetweenPages) {
  installUiLanguage(kLanguageEnglish);
  struct Case {
    const char* name;
    int stopAt;  // the question a cancel answers; past the end: never
    std::vector<bool> pictured;
  };
  const Case cases[] = {
      {"to the end", 100, {true, true, true, true, true}},
      {"stopped at the fourth page", 4, {true, true, true, false, false}},
      {"stopped before any page", 1, {true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ProjectRig rig(5);
    QImage sky(32, 18, QImage::Format_RGB32);
    sky.fill(0xFF3060C0u);
    const QString picture = rig.home.path("sky.png");
    ASSERT_TRUE(sky.save(picture));
    CountingProgress progress(c.stopAt);
    // The result is 1 even when the progress stops the work, since the current page has the
    // picture in each case.
    ASSERT_EQ(rig.project.InsertBackgroundToAllPages(picture, &progress), 1);
    EXPECT_EQ(progress.title, loadString(kCmdBackgroundToAllPages));
    EXPECT_EQ(progress.range, 5);
    // In the last case the cancel comes before the first page, yet page 0 has the picture because
    // it is the current page. The background gives the file name without its folder.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(rig.project.GetPage(i)->background()->fileName() == "sky.png", c.pictured[static_cast<size_t>(i)])
          << "page " << i;
    EXPECT_FALSE(rig.project.CanUndo()) << "the history starts again either way";
  }
}

TEST(ProjectCommands, FindWalksThePagesFromTheCurrentOne) {
  ProjectRig rig(3);
  auto addText = [&](int32_t index, const QString& text) {
    CPageManager* page = rig.project.GetPage(index);
    auto* object = static_cast<test::FakeObject*>(
        page->AddObject(std::make_unique<test::FakeObject>(page, kObjectText)));
    object->name = text;
    return object;
  };
  CLMXObject* first = addText(0, "Amazing Grace");
  CLMXObject* third = addText(2, "grace alone");
  FindOptions forward;
  int32_t at = -1;
  EXPECT_EQ(rig.project.FindText("GRACE", forward, nullptr, &at), first);
  EXPECT_EQ(at, 0);
  // Passing the last hit goes on after it; page 1 has no text, so the next hit is on page 2,
  // returned through at.
  EXPECT_EQ(rig.project.FindText("GRACE", forward, first, &at), third);
  EXPECT_EQ(at, 2);
  forward.matchCase = 1;
  // With case matched, neither "Grace" nor "grace" equals "GRACE".
  EXPECT_EQ(rig.project.FindText("GRACE", forward, nullptr, &at), nullptr);
  select(rig.project, 2);
  // Searching back from page 2 passes page 1 and reaches page 0.
  const FindOptions backward{0, 0};
  EXPECT_EQ(rig.project.FindText("amazing", backward, nullptr, &at), first);
}

// Telling the windows ----------------------------------------------------------------------------

// Each change of what the windows show ends in one notice of the kind the windows need, over the
// pages it touched; a command that changes nothing tells nothing.
TEST(ProjectNotices, EveryChangeIsToldOnceWithItsKindAndRange) {
  struct Heard {
    int repaints, reloads, marks, selections;
    // First and last page of the notice; -1, -1 stands for the whole list.
    std::pair<int32_t, int32_t> range;
  };
  const struct {
    const char* name;
    std::function<void(ProjectRig&)> change;
    Heard expected;  // added to what was heard before
  } cases[] = {
      {"effect on the picked pages", [](ProjectRig& r) { r.project.ApplyEffectCommand(8, kCmdInSpeed); }, {1, 0, 0, 0, {1, 3}}},
      {"unknown effect command", [](ProjectRig& r) { r.project.ApplyEffectCommand(8, 12345); }, {0, 0, 0, 0, {0, 0}}},
      {"a page's own effect field", [](ProjectRig& r) { r.project.GetPage(2)->ApplyEffectCommand(int32_t{3}, kCmdHoldSeconds); }, {1, 0, 0, 0, {2, 2}}},
      {"a page's effect block", [](ProjectRig& r) {
         stPageEffect e = r.project.GetPage(1)->effect();
         e.outFade = 1;
         r.project.GetPage(1)->ChangeEffect(e);
       }, {1, 0, 0, 0, {1, 1}}},
      {"the same effect block", [](ProjectRig& r) { r.project.GetPage(1)->ChangeEffect(r.project.GetPage(1)->effect()); }, {0, 0, 0, 0, {0, 0}}},
      {"a page picked", [](ProjectRig& r) { r.project.ExecuteCommand(int32_t{2}, kCmdAddToMultiSelection); }, {0, 0, 1, 0, {2, 2}}},
      {"a picked page picked again", [](ProjectRig& r) { r.project.ExecuteCommand(int32_t{3}, kCmdAddToMultiSelection); }, {0, 0, 0, 0, {0, 0}}},
      {"a page unpicked", [](ProjectRig& r) { r.project.ExecuteCommand(int32_t{3}, kCmdRemoveFromMultiSelection); }, {0, 0, 1, 0, {3, 3}}},
      {"all others picked", [](ProjectRig& r) { r.project.ExecuteCommand(CommandValue{}, kCmdSelectAllOthers); }, {0, 0, 1, 0, {-1, -1}}},
      {"the picks dropped", [](ProjectRig& r) { r.project.ExecuteCommand(CommandValue{}, kCmdClearMultiSelection); }, {0, 0, 1, 0, {-1, -1}}},
      {"a page selected", [](ProjectRig& r) { r.project.ExecuteCommand(int32_t{2}, kCmdSelectPage); }, {0, 0, 0, 1, {0, 0}}},
      {"a page appended", [](ProjectRig& r) { r.project.AppendPage(std::make_unique<CPageManager>()); }, {0, 1, 0, 0, {-1, -1}}},
      {"a page inserted", [](ProjectRig& r) { r.project.ExecuteCommand(int32_t{0}, kCmdInsertPage); }, {0, 1, 0, 1, {-1, -1}}},
      {"the picked pages deleted", [](ProjectRig& r) { r.project.ExecuteCommand(CommandValue{}, kCmdDeletePage); }, {0, 1, 0, 1, {-1, -1}}},
  };
  for (const auto& c : cases) {
    ProjectRig rig(4);
    // Page 1 is current and page 3 picked, so an effect change reports 1 to 3: the range runs from
    // the lowest to the highest page and takes in page 2, which did not change.
    select(rig.project, 1);
    addToSelection(rig.project, 3);
    const test::FakeProjectListener& l = rig.listener;
    const Heard before{l.pageRepaints, l.pageReloads, l.selectionMarks, l.pageSelections, {}};
    // The set-up has already left a range behind (picking page 3 reports 3, 3), so it is cleared
    // before the change.
    rig.listener.pageRange = {0, 0};
    c.change(rig);
    EXPECT_EQ(l.pageRepaints - before.repaints, c.expected.repaints) << c.name;
    EXPECT_EQ(l.pageReloads - before.reloads, c.expected.reloads) << c.name;
    EXPECT_EQ(l.selectionMarks - before.marks, c.expected.marks) << c.name;
    EXPECT_EQ(l.pageSelections - before.selections, c.expected.selections) << c.name;
    // Only repaints and selection marks are held to their range; in rows with a reload or a
    // selection alone the expected range is not compared.
    if (c.expected.repaints + c.expected.marks > 0) {
      EXPECT_EQ(l.pageRange, c.expected.range) << c.name;
    }
    // The numbers have to match after commands that tell nothing too, so they are compared with
    // the project's own index and count in each case.
    EXPECT_EQ(l.indicator, (std::pair<int32_t, int32_t>{rig.project.currentIndex() + 1, rig.project.pageCount()}))
        << c.name << ": the page indicator's numbers";
  }
}

// A selection tells whether the page lists put the row at the top, and a play page that follows
// the current page is told to the play lists.
TEST(ProjectNotices, ASelectionCarriesTheRowFlagAndMovesAFollowingPlayPage) {
  ProjectRig rig(4);
  rig.project.SelectPage(3, true);
  EXPECT_TRUE(rig.listener.lastRowToTop);
  const int moves = rig.listener.playPageMoves;
  rig.project.SelectPage(2, false);
  EXPECT_FALSE(rig.listener.lastRowToTop);
  EXPECT_EQ(rig.listener.playPageMoves, moves + 1) << "the play page follows while the play lists are closed";
  rig.project.SetPlayPageApart(true);
  rig.project.SelectPage(1, false);
  EXPECT_EQ(rig.listener.playPageMoves, moves + 1) << "and stays while they are open";
}

// Play page and output copy ----------------------------------------------------------------------

TEST(ProjectPlay, TheCursorMovesThePlayPageWithinThePages) {
  using Step = CProjectManager::PlayStep;
  ProjectRig rig(3);
  rig.project.SetPlayPageApart(true);
  rig.project.SetPlayPage(rig.project.GetPage(2));
  const int moved = rig.listener.playPageMoves;
  rig.project.MovePlayPage(Step::kNext);  // the last page: stays
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 2);
  EXPECT_EQ(rig.listener.playPageMoves, moved);
  rig.project.MovePlayPage(Step::kFirst);
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 0);
  rig.project.MovePlayPage(Step::kPrevious);  // the first page: stays
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 0);
  rig.project.MovePlayPage(Step::kLast);
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 2);
  // First and last are the two real moves; the steps stopped at either end send no notice, so
  // windows are not told of a page that did not change.
  EXPECT_EQ(rig.listener.playPageMoves, moved + 2);
}

TEST(ProjectPlay, ATakeCopiesThePlayPageOnceAndTheCopyOutlivesTheEndOfPlay) {
  using Take = CProjectManager::PlayTake;
  ProjectRig rig(2);
  // A tag the other page does not have shows that the copy took over the page's contents, while
  // the address shows it is a separate page.
  ProjectRig::setTag(*rig.project.GetPage(0), 42);
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kCueCopy);
  // This reference plays the part of the engine's: it keeps the copy alive after the project drops
  // its own.
  std::shared_ptr<CPageManager> onAir = rig.project.outputCopy();
  ASSERT_NE(onAir, nullptr);
  EXPECT_NE(onAir.get(), rig.project.GetPage(0));
  EXPECT_EQ(ProjectRig::tag(*onAir), 42);
  EXPECT_EQ(rig.project.copySource(), rig.project.GetPage(0));

  // Again on the same play page: the engine steps on, no new copy.
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kTakeHeld);
  EXPECT_EQ(rig.project.outputCopy(), onAir);

  // While a transition runs a take does nothing.
  rig.frame.engine.effect = true;
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kNothing);
  rig.frame.engine.effect = false;

  // A hold takes what the engine holds, even after the play page moved.
  rig.frame.engine.blinkHold = true;
  // The play page no longer matches copySource here, which would otherwise call for a new copy;
  // the hold has to win.
  rig.project.SetPlayPage(rig.project.GetPage(1));
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kTakeHeld);
  EXPECT_EQ(rig.project.outputCopy(), onAir);
  rig.frame.engine.blinkHold = false;
  rig.project.SetPlayPage(rig.project.GetPage(0));

  rig.project.EndPlayPage();
  EXPECT_EQ(rig.project.outputCopy(), nullptr);
  EXPECT_EQ(rig.project.copySource(), nullptr);
  // The engine's reference keeps the copy it renders.
  EXPECT_EQ(ProjectRig::tag(*onAir), 42);
  // Without an engine the copy is made all the same.
  EXPECT_EQ(rig.project.PreparePlayTake(nullptr), Take::kCueCopy);
}

TEST(ProjectPlay, ARunningScrollOnAirIgnoresATake) {
  using Take = CProjectManager::PlayTake;
  ProjectRig rig(2);
  rig.project.GetPage(0)->setPageType(kPageRoll);
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kCueCopy);
  rig.frame.engine.running = true;
  select(rig.project, 1);  // the play page follows
  // Page 1 is not the source of the copy, so a take would normally cue it. The roll on air is
  // still running, and that blocks the take and keeps page 0 as the source.
  EXPECT_EQ(rig.project.PreparePlayTake(&rig.frame.engine), Take::kNothing);
  EXPECT_EQ(rig.project.copySource(), rig.project.GetPage(0));
}

TEST(ProjectPlay, EndOfPlayWithThePanesOpenMovesToTheNextPage) {
  ProjectRig rig(3);
  rig.project.SetPlayPageApart(true);
  rig.project.SetPlayPage(rig.project.GetPage(0));
  // The copy makes page 0 the one being played; ending play then moves the play page on by one.
  rig.project.CopyPlayPage();
  rig.project.EndPlayPage();
  EXPECT_EQ(rig.project.GetPlayPageIndex(), 1);
}

TEST(ProjectFrameSize, OnlySdAndHdAreProjectSizes) {
  CProjectManager project;
  EXPECT_TRUE(project.setFrameSize(kFrameSD));
  EXPECT_EQ(project.formatIndex(), 0);
  EXPECT_EQ(project.thumbnailSize(), kThumbSD);
  EXPECT_TRUE(project.setFrameSize(kFrameHD));
  EXPECT_EQ(project.formatIndex(), 1);
  EXPECT_EQ(project.thumbnailSize(), kThumbHD);
  // A refused size must leave the last accepted one in place. Both sides count: a height of 1080
  // alone does not make an HD size.
  EXPECT_FALSE(project.setFrameSize({0, 1080}));
  EXPECT_FALSE(project.setFrameSize({720, 576}));
  EXPECT_EQ(project.frameSize(), kFrameHD);
}

}  // namespace
}  // namespace orvella
