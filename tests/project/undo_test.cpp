#include "project/undo_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/byte_reader.h"
#include "tests/project/project_fakes.h"
#include "tests/support/record_object.h"

namespace orvella {
namespace {

using test::ProjectRig;
using Tags = std::vector<int32_t>;

TEST(UndoStore, NothingToUndoAfterLoadingAndOneMoveGoesBack) {
  ProjectRig rig(2);
  EXPECT_FALSE(rig.project.CanUndo());
  EXPECT_FALSE(rig.project.CanRedo());
  rig.project.Undo();  // does nothing
  EXPECT_EQ(rig.tags(), (Tags{0, 1}));

  rig.edit(1, 50);
  EXPECT_TRUE(rig.project.CanUndo());
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1}));
  EXPECT_FALSE(rig.project.CanUndo());
  EXPECT_TRUE(rig.project.CanRedo());
}

std::vector<uint8_t> payloadOf(const CLMXObject& object) {
  return static_cast<const test::RecordObject&>(object).payload;
}

TEST(UndoStore, UndoBringsBackThePageObjects) {
  ProjectRig rig(1);
  rig.project.setObjectMaker(&test::makeRecordObject);
  CPageManager* page = rig.project.GetPage(0);
  auto* text = static_cast<test::RecordObject*>(
      page->AddObject(std::make_unique<test::RecordObject>(kObjectText, page)));
  text->payload = {1};
  page->PushUndo(kUndoPageChanged);
  text->payload = {2, 2};
  page->AddObject(std::make_unique<test::RecordObject>(kObjectShape, page));
  page->PushUndo(kUndoPageChanged);

  rig.project.Undo();
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(page->objects()[0]->GetType(), kObjectText);
  EXPECT_EQ(payloadOf(*page->objects()[0]), (std::vector<uint8_t>{1}));
  rig.project.Redo();
  ASSERT_EQ(page->objects().size(), 2u);
  EXPECT_EQ(payloadOf(*page->objects()[0]), (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(page->objects()[1]->GetType(), kObjectShape);
}

TEST(UndoStore, ThreeChangesUndoneTwiceAndRedoneOnce) {
  ProjectRig rig(2);
  rig.edit(0, 10);
  rig.edit(0, 20);
  rig.edit(0, 30);
  rig.project.Undo();
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{10, 1}));
  rig.project.Redo();
  EXPECT_EQ(rig.tags(), (Tags{20, 1}));
  // A new change after an undo drops what could be redone.
  rig.edit(1, 11);
  EXPECT_FALSE(rig.project.CanRedo());
}

// A change recorded twice (a command's completion, then the end of the editing) is one step:
// every undo shows a change. A repeat after an undo keeps what could be redone.
TEST(UndoStore, ARecordRepeatingTheNewestIsNoStep) {
  ProjectRig rig(2);
  rig.edit(0, 10);
  rig.edit(0, 10);
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1}));
  EXPECT_FALSE(rig.project.CanUndo()) << "the repeat was not a step of its own";

  // Nothing changed since the load's base record: no step either.
  rig.project.GetPage(1)->PushUndo(kUndoPageChanged);
  EXPECT_FALSE(rig.project.CanUndo());
  EXPECT_TRUE(rig.project.CanRedo()) << "what could be redone stays";
  rig.project.Redo();
  EXPECT_EQ(rig.tags(), (Tags{10, 1}));
}

TEST(UndoStore, RestoringAPageKeepsItsBlinkAndTypingSettings) {
  ProjectRig rig(1);
  rig.edit(0, 10);
  CPageManager* page = rig.project.GetPage(0);
  page->setBlink({1, 0xFF00FF00u, 2});
  page->setTyping({1, 1, 2});
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0}));
  EXPECT_EQ(page->blink().mode, 1);
  EXPECT_EQ(page->blink().color, 0xFF00FF00u);
  EXPECT_EQ(page->typing().delay, 2);
  EXPECT_TRUE(page->IsModified());
}

TEST(UndoStore, RemovedPagesComeBackWhereTheyWereAndOlderRecordsFindThem) {
  ProjectRig rig(5);
  rig.edit(3, 33);  // an older change to page 3
  rig.project.ExecuteCommand(int32_t{1}, kCmdSelectPageRefresh);
  rig.project.ExecuteCommand(int32_t{3}, kCmdAddToMultiSelection);
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  EXPECT_EQ(rig.tags(), (Tags{0, 2, 4}));

  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 33, 4}));
  EXPECT_EQ(rig.project.currentIndex(), 1);
  // The change to page 3 was recorded before the page was re-created: found through the new
  // identifier patched into every record.
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 3, 4}));

  // Redo both: the change, then the removal again.
  rig.project.Redo();
  rig.project.Redo();
  EXPECT_EQ(rig.tags(), (Tags{0, 2, 4}));
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{0, 1, 2, 33, 4}));
}

TEST(UndoStore, UndoingAnInsertedPageRemovesItAndRedoBringsItBack) {
  ProjectRig rig(2);
  CPageManager* inserted = rig.project.InsertPage(0);
  ProjectRig::setTag(*inserted, 99);
  inserted->PushUndo(kUndoPageChanged);
  EXPECT_EQ(rig.tags(), (Tags{0, 99, 1}));
  rig.project.Undo();  // the tag
  rig.project.Undo();  // the insertion
  EXPECT_EQ(rig.tags(), (Tags{0, 1}));
  EXPECT_NE(rig.project.playPage(), nullptr);
  EXPECT_GE(rig.project.indexOf(rig.project.playPage()), 0);
  rig.project.Redo();
  rig.project.Redo();
  EXPECT_EQ(rig.tags(), (Tags{0, 99, 1}));
}

// After more changes than the history holds, the oldest are folded into the base: every change
// still listed undoes, and undoing all of them leaves the state the base holds.
TEST(UndoStore, AFullHistoryKeepsARollingBase) {
  ProjectRig rig(1);
  for (int i = 1; i <= 40; ++i) rig.edit(0, 100 + i);
  EXPECT_EQ(rig.project.undoStore()->undoCount(), 31u);
  int undone = 0;
  while (rig.project.CanUndo()) {
    rig.project.Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 30);
  EXPECT_EQ(rig.tags(), (Tags{110}));
}

TEST(UndoStore, ClearingTheHistoryStartsFromTheCurrentPages) {
  ProjectRig rig(2);
  rig.edit(0, 10);
  rig.project.ClearUndo();
  EXPECT_FALSE(rig.project.CanUndo());
  rig.edit(0, 20);
  rig.project.Undo();
  EXPECT_EQ(rig.tags(), (Tags{10, 1}));
}

TEST(UndoStore, ARecordOfOnePageHasItsSnapshotAtOffsetTwenty) {
  ProjectRig rig(2);
  rig.edit(1, 7);
  const CUndoStore::Record& record = rig.project.undoStore()->undoList().front();
  ByteReader in(record.data(), record.size());
  EXPECT_EQ(in.u32(), 4u);  // pages changed
  EXPECT_EQ(in.u32(), 1u);
  EXPECT_EQ(in.u32(), rig.project.pageId(rig.project.GetPage(1)));
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.u32(), 20u);
  EXPECT_EQ(record.size(), 20u + rig.project.GetPage(1)->GetBufferSize());
  // A record too short for its table reads as having no pages.
  EXPECT_TRUE(CUndoStore::entriesOf({4, 0, 0, 0, 9, 0, 0, 0}).empty());
}

TEST(UndoStore, PageIdentifiersAreNeverReused) {
  ProjectRig rig(2);
  const uint32_t removed = rig.project.pageId(rig.project.GetPage(1));
  rig.project.ExecuteCommand(int32_t{1}, kCmdSelectPageRefresh);
  rig.project.ExecuteCommand(CommandValue{}, kCmdDeletePage);
  CPageManager* fresh = rig.project.InsertPage(0);
  EXPECT_NE(rig.project.pageId(fresh), removed);
  EXPECT_EQ(rig.project.pageById(removed), nullptr);
}

}  // namespace
}  // namespace orvella
