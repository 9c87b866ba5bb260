/*
 * Drives the schedule model through edits, moves, record updates, loading and saving, and checks
 * both the resulting items and what the model asks of its surroundings. RecordingHooks stands in
 * for the play page: it logs layouts, engine stops and locks, and fails the test when one comes at
 * a forbidden moment. Filled supplies a model with lettered items and an empty log, and take()
 * empties the log again, so each log check covers just the calls since the last take. Items are
 * laid out and the engine is stopped before the lock is taken, never inside it.
 */
#include "worship/schedule_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "objects/command_ids.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Records what the model asks of the play page, and checks the order it asks in: never a layout
// or an engine stop while the schedule is locked.
class RecordingHooks : public ScheduleHooks {
 public:
  void layoutItem(WorshipDef& item) override {
    EXPECT_FALSE(locked_) << "laid out under the lock";
    EXPECT_EQ(item.markerCount, 0) << "laid out over old markers";
    EXPECT_TRUE(item.characters.empty() && item.lineTable.empty());
    log.push_back("layout " + item.title);
    // Like the text layout: counts up from the markers the item holds.
    item.characters.resize(size_t(item.content.size()));
    item.lineCount = 1;
    // The pair holds the first and last index, both included: the 11 characters of "1 a  b  2 c"
    // give {0, 10}.
    item.lineTable.push_back({0, int32_t(item.content.size()) - 1});
    // Adds at the current count and never resets it. If the model failed to clear old markers, a
    // second layout would leave a count of 2. The value has to be written before the count, since
    // markerCount still names the free slot until the increment.
    item.markers[item.markerCount] = 0;
    item.markerValues[item.markerCount++] = 1;
  }
  void stopEngine() override {
    EXPECT_FALSE(locked_) << "stopped under the lock";
    log.push_back("stop");
  }
  void lockSchedule() override {
    EXPECT_FALSE(locked_);
    locked_ = true;
    log.push_back("lock");
  }
  // Not logged: a "lock" entry stands for the whole locked stretch, and an unlock that is missing
  // shows up at the next lock, layout or stop.
  void unlockSchedule() override {
    EXPECT_TRUE(locked_);
    locked_ = false;
  }

  QStringList take() {
    QStringList l;
    l.swap(log);
    return l;
  }
  QStringList log;

 private:
  bool locked_ = false;
};

// The number serves both as record id and as hymn number, so items made with the default number
// count as coming from the same record.
std::unique_ptr<WorshipDef> hymn(const QString& title, int number = 1) {
  return makeResultItem({number, {QString::number(number), title, "1 a  b  2 c"}}, {kWorshipHymn, "[HYMN]", {}}, 3, 3);
}

QStringList titles(const ScheduleModel& model) {
  QStringList t;
  for (const auto& item : model.items()) t << item->title;
  return t;
}

// A model holding items "a" to "e", with the log emptied.
struct Filled {
  explicit Filled(int n = 5) {
    // Titles run from "a" and record ids from 1, so item "b" has id 2.
    for (int i = 0; i < n; ++i) model.append(hymn(QString(QChar('a' + i)), i + 1));
    hooks.take();
  }
  // Declared before the model, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  RecordingHooks hooks;
  ScheduleModel model{&hooks};
};

TEST(ScheduleModel, MovedRowOrder) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    int drop;
    std::vector<int> order;
  };
  // The result lists old row numbers in their new order, and an empty result means there is
  // nothing to move. Rows {1, 2} dropped on 4 leave 0, 3, 4 and go in after 4. With {1, 3} dropped
  // on 3, the target itself is moving, so they go in after 2, the nearest row above that stays.
  const Case cases[] = {
      {"after a lower row", {1, 2}, 4, {0, 3, 4, 1, 2}},
      {"below the last row: to the end, same order", {1, 2}, -1, {0, 3, 4, 1, 2}},
      {"past the last row", {1, 2}, 9, {0, 3, 4, 1, 2}},
      {"after a higher row, in list order", {3, 1}, 0, {0, 1, 3, 2, 4}},
      {"the last row up", {4}, 0, {0, 4, 1, 2, 3}},
      {"onto another selected row: lands where it stood", {1, 3}, 3, {0, 2, 1, 3, 4}},
      {"rows outside the list are ignored", {-1, 9, 2}, 0, {0, 2, 1, 3, 4}},
      {"onto the first selected row: nothing", {2, 3}, 2, {}},
      {"every row selected: nothing", {0, 1, 2, 3, 4}, 1, {}},
      {"no row selected: nothing", {}, 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(movedRowOrder(5, c.selected, c.drop), c.order) << c.name;
  EXPECT_TRUE(movedRowOrder(0, std::vector<int>{0}, -1).empty());
}

TEST(ScheduleModel, EditsLockAndOnlyRemovalsAndMovesStopTheEngine) {
  Filled f;
  ScheduleModel& m = f.model;
  EXPECT_EQ(titles(m), QStringList({"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(m.modified());
  auto damaged = hymn("bad");
  damaged->kind = 7;
  EXPECT_FALSE(m.append(std::move(damaged)));
  EXPECT_FALSE(m.append(nullptr));
  EXPECT_EQ(m.size(), 5u);
  // Refused items must be turned away before any layout, stop or lock.
  EXPECT_TRUE(f.hooks.take().isEmpty());

  // Holds a duplicate and two rows outside the list. Rows 0 and 4 are the ones that count, and
  // each call takes the lock once, not once per row.
  const std::vector<int> some = {4, 0, 4, 17, -2};
  m.setBackground(some, "/pics/cross.jpg");
  m.applyEffectCommand(some, kCmdInSpeed, 20);
  m.applyEffectControl(some, EffectControl::OutFade, 1);
  EXPECT_EQ(f.hooks.take(), QStringList({"lock", "lock", "lock"}));
  for (size_t row : {0u, 4u}) {
    EXPECT_EQ(m.item(row).hasBackground, 1);
    EXPECT_EQ(m.item(row).background, "/pics/cross.jpg");
    // The command asked for 20, and the speed is held at its upper limit of 10.
    EXPECT_EQ(m.item(row).effect.inSpeed, 10);
    EXPECT_EQ(m.item(row).effect.outFade, 1);
  }
  EXPECT_EQ(m.item(1).hasBackground, 0);
  EXPECT_EQ(m.item(1).effect.inSpeed, 4);
  m.removeBackground(std::vector<int>{0});
  EXPECT_EQ(m.item(0).hasBackground, 0);
  EXPECT_TRUE(m.item(0).background.isEmpty());

  // A drag needs at least one row that exists and at least one that stays behind to be moved past.
  EXPECT_TRUE(m.canDrag(std::vector<int>{1, 2}));
  EXPECT_FALSE(m.canDrag(std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(m.canDrag(std::vector<int>{7}));
  f.hooks.take();
  // Returns where the moved rows ended up, so that a caller can select them again: "b" and "c" now
  // stand at 3 and 4.
  EXPECT_EQ(m.moveRows(std::vector<int>{1, 2}, -1), std::vector<int>({3, 4}));
  EXPECT_EQ(titles(m), QStringList({"a", "d", "e", "b", "c"}));
  EXPECT_EQ(f.hooks.take(), QStringList({"stop", "lock"}));
  // A drop that leaves the order as it was changes nothing.
  EXPECT_EQ(m.moveRows(std::vector<int>{1}, 0), std::vector<int>({1}));
  EXPECT_TRUE(f.hooks.take().isEmpty());

  // Row numbers refer to the list before the removal. From a, d, e, b, c this takes out "b" and
  // "a" once each; removing row 0 first and then row 3 would have hit "c".
  m.remove(std::vector<int>{3, 0, 3});
  EXPECT_EQ(titles(m), QStringList({"d", "e", "c"}));
  EXPECT_EQ(f.hooks.take(), QStringList({"stop", "lock"}));
  m.remove(std::vector<int>{9});
  EXPECT_TRUE(f.hooks.take().isEmpty());
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(f.hooks.take(), QStringList({"stop", "lock"}));
}

TEST(ScheduleModel, RelayoutRebuildsFromTheStoredFieldsAndNeverAddsMarkers) {
  Filled f(2);
  ScheduleModel& m = f.model;
  m.setBackground(std::vector<int>{1}, "/p.png");
  // The address is kept to show that a new layout fills the existing item and does not put another
  // in its place.
  const WorshipDef* second = &m.item(1);
  // Several passes, because leftover markers would add up: one from the start and three more would
  // make 4.
  for (int pass = 0; pass < 3; ++pass) m.relayoutAll();
  EXPECT_EQ(&m.item(1), second) << "items keep their place in memory";
  EXPECT_EQ(m.item(1).markerCount, 1);
  EXPECT_EQ(m.item(1).lineTable.size(), 1u);
  EXPECT_EQ(m.item(1).characters.size(), size_t(m.item(1).content.size()));
  EXPECT_EQ(m.item(1).background, "/p.png");
  EXPECT_EQ(m.item(1).recordId, 2);
  f.hooks.take();
  m.relayoutIf([](const WorshipDef& item) { return item.title == "b"; });
  EXPECT_EQ(f.hooks.take(), QStringList({"layout b", "lock"}));
}

// A Save in the database reaches exactly the items made from the saved record: same table and
// record id. Bible items take only the text; the others the number (label too) and title.
TEST(ScheduleModel, ASavedRecordUpdatesOnlyTheItemsMadeFromIt) {
  RecordingHooks hooks;
  ScheduleModel m(&hooks);
  // Most items share record id 1 in different tables, so matching by id alone would change too
  // many.
  m.append(hymn("one", 1));
  m.append(hymn("two", 2));
  m.append(makeResultItem({1, {"12", "new", "21c"}}, {kWorshipHymn, "[HYMN21C]", {}}, 3, 3));
  m.append(hymn("one again", 1));
  m.append(makeResultItem({1, {"창", "1", "2", "old verse"}}, {kWorshipBible, "[KORNKRV]", {}}, 3, 3));
  m.append(makeResultItem({1, {"4", "user", "u"}}, {kWorshipGospel, "[USER]", QStringLiteral("청년부")}, 3, 3));
  hooks.take();

  EXPECT_EQ(m.updateFromRecord("[HYMN]", 1, 9, "saved", "x  y"), 2);
  // One stop serves the whole update, while each matching item is laid out first and then locked
  // for its own change.
  EXPECT_EQ(hooks.take(), QStringList({"stop", "layout saved", "lock", "layout saved", "lock"}));
  for (size_t row : {0u, 3u}) {
    EXPECT_EQ(m.item(row).title, "saved");
    EXPECT_EQ(m.item(row).number, 9);
    EXPECT_EQ(m.item(row).label, QStringLiteral("찬송가:9"));
    EXPECT_EQ(m.item(row).content, "x  y");
    EXPECT_EQ(m.item(row).markerCount, 1) << "laid out again, not on top of the old markers";
  }
  EXPECT_EQ(m.item(1).title, "two");
  EXPECT_EQ(m.item(2).title, "new") << "same record id in another table";
  // Nothing differs: no stop, no layout.
  EXPECT_EQ(m.updateFromRecord("[HYMN]", 1, 9, "saved", "x  y"), 0);
  EXPECT_TRUE(hooks.take().isEmpty());

  // The number 77 and the title are passed in but must not reach a Bible item, whose label is
  // built from book, chapter and verse.
  EXPECT_EQ(m.updateFromRecord("[KORNKRV]", 1, 77, "ignored", "new verse"), 1);
  EXPECT_EQ(m.item(4).content, "new verse");
  EXPECT_EQ(m.item(4).title, QStringLiteral("창"));
  EXPECT_EQ(m.item(4).number, 1);
  EXPECT_EQ(m.item(4).label, QStringLiteral("창:1:2"));
  // Only the number differs here, from 4 to 5. The label is rebuilt with the name the item was
  // made with, not with the table name.
  EXPECT_EQ(m.updateFromRecord("[USER]", 1, 5, "user", "u"), 1);
  EXPECT_EQ(m.item(5).label, QStringLiteral("청년부:5"));

  const std::vector<qint64> ids = {1, 3};
  // Id 3 matches no item in this table and is passed over.
  EXPECT_EQ(m.rowsOfRecords("[HYMN]", ids), std::vector<int>({0, 3}));
  EXPECT_TRUE(m.rowsOfRecords("[GOSPEL_JS]", ids).empty());
}

class ScheduleFiles : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(name); }
  // Each test gets its own fixture and so its own folder, which is deleted when the test ends.
  QTemporaryDir dir_;
};

TEST_F(ScheduleFiles, ALoadThatFailsChangesNothing) {
  Filled f(2);
  ScheduleModel& m = f.model;
  ASSERT_TRUE(m.WriteSchedule(path("good.lmxws")));
  // After the save this third item makes the model differ from the file in content and in its
  // modified flag, so a load that changed anything would be noticed.
  m.append(hymn("c"));
  f.hooks.take();
  const QByteArray good = test::readFile(path("good.lmxws"));

  QByteArray badKind = good;
  // The last item ends with its kind, its marker count and 160 bytes of marker lists: 4 + 4 + 160
  // = 168 bytes from the end. This sets the low byte of the kind.
  badKind[badKind.size() - 168] = 9;  // the second item's kind
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  for (const Case& c : {Case{"truncated.lmxws", good.left(good.size() - 1)}, Case{"kind.lmxws", badKind},
                        Case{"report.docx", good}, Case{"capitals.LMXWS", good}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::writeFile(path(c.name), c.bytes));
    QString error;
    EXPECT_FALSE(m.LoadSchedule(path(c.name), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(titles(m), QStringList({"a", "b", "c"}));
    EXPECT_EQ(m.lastPath(), path("good.lmxws"));
    EXPECT_TRUE(m.modified());
    EXPECT_TRUE(f.hooks.take().isEmpty()) << "nothing stopped or laid out";
  }
  EXPECT_FALSE(m.LoadSchedule(path("missing.lmxws")));

  ASSERT_TRUE(m.LoadSchedule(path("good.lmxws")));
  EXPECT_EQ(titles(m), QStringList({"a", "b"}));
  // The new items are read and laid out while the old schedule still stands; the engine stops and
  // the lock is taken only for the exchange.
  EXPECT_EQ(f.hooks.take(), QStringList({"layout a", "layout b", "stop", "lock"}));
  EXPECT_FALSE(m.modified());
  EXPECT_EQ(m.item(1).markerCount, 1) << "stored markers give way to the layout's";
}

TEST_F(ScheduleFiles, WithoutALayoutItemsKeepTheirStoredFields) {
  Filled f(3);
  f.model.applyEffectCommand(std::vector<int>{1}, kCmdSetOutEffect, 20);
  ASSERT_TRUE(f.model.WriteSchedule(path("s.lmxws")));
  ScheduleModel bare;
  ASSERT_TRUE(bare.LoadSchedule(path("s.lmxws")));
  // With no hooks there is nothing to rebuild the marker, so the one read from the file has to
  // stay or the next save would lose it.
  EXPECT_EQ(bare.item(2).markerCount, 1);
  ASSERT_TRUE(bare.WriteSchedule(path("t.lmxws")));
  EXPECT_EQ(test::readFile(path("t.lmxws")), test::readFile(path("s.lmxws")));
}

TEST_F(ScheduleFiles, SavingAndTheWriteBackAtExit) {
  Filled f(2);
  ScheduleModel& m = f.model;
  QString error;
  // An ordinary file used as a folder name makes the write fail.
  ASSERT_TRUE(test::writeFile(path("blocker"), "x"));
  EXPECT_FALSE(m.WriteSchedule(path("blocker/s.lmxws"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(m.lastPath().isEmpty());
  EXPECT_TRUE(m.modified());

  ASSERT_TRUE(m.WriteSchedule(path("s.lmxws")));
  EXPECT_EQ(m.lastPath(), path("s.lmxws"));
  const QByteArray saved = test::readFile(path("s.lmxws"));

  struct Case {
    const char* name;
    QString last;
    bool change;
    bool writes;
  };
  ASSERT_TRUE(test::writeFile(path("report.docx"), "keep"));
  const Case cases[] = {
      {"unchanged", path("s.lmxws"), false, false},
      {"changed", path("s.lmxws"), true, true},
      {"not a schedule name", path("report.docx"), true, false},
      {"no such file", path("gone.lmxws"), true, false},
      {"no last path", QString(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::writeFile(path("s.lmxws"), saved));
    m.setLastPath(c.last);
    // Saving clears the modified flag but also makes scratch.lmxws the last path, so the path
    // under test is set again afterwards.
    ASSERT_TRUE(m.WriteSchedule(path("scratch.lmxws")));  // unchanged from here
    m.setLastPath(c.last);
    if (c.change) m.append(hymn("new"));
    // Having nothing to write counts as success. A write needs all three: a change, a schedule
    // file name and a file that already exists.
    EXPECT_TRUE(m.writeBackOnExit(&error));
    EXPECT_EQ(test::readFile(path("s.lmxws")) != saved, c.writes);
    EXPECT_EQ(test::readFile(path("report.docx")), "keep");
    EXPECT_FALSE(QFile::exists(path("gone.lmxws")));
  }
}

}  // namespace
}  // namespace orvella
