/*
 * Drives the worship play page as an operator would, over fixture databases and a real play
 * engine, and checks what the page, its schedule and its listeners report. Most tests build a
 * fixture that wires engine, adapter and page together and records each worship state the page
 * signals. A test cues or takes an item, runs the event loop until the expected report arrives,
 * then reads the widgets and the controller. The recorded list is shared by all steps of a test,
 * so it is emptied wherever an old report could pass for a new one.
 */
#include "ui/worship_play_page.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "playout/play_engine.h"
#include "project/project_manager.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "tests/worship/db_fixture.h"
#include "ui/combo_history.h"
#include "ui/line_number_edit.h"
#include "ui/multi_line_list_box.h"
#include "ui/static_line.h"
#include "ui/static_view.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_tab_panel.h"
#include "worship/engine_worship_road.h"
#include "worship/result_model.h"
#include "worship/worship_db.h"
#include "worship/worship_def.h"

namespace orvella {
namespace {

// Stands in for the window around the page. A test changes frameMode directly to switch what the
// page sees through mode(): 1 lets the page keys work, 2 stands for output running. There is no
// page view, so playPageView() hands out null.
class FakeFrame : public PlayPageFrame {
 public:
  int frameMode = 1;
  std::vector<int> messages;
  int mode() const override { return frameMode; }
  void movePageCursor(int, int) override {}
  void showPlayMessage(int id) override { messages.push_back(id); }
  PageView* playPageView() override { return nullptr; }
};

// What the windows hear of the project while pages are inserted, and the cursor then.
class InsertListener : public ProjectListener {
 public:
  // Counts only whole-list changes. The cursor has to be looked at here, during the call, because
  // the wait cursor is gone again by the time the insert returns.
  void pagesChanged(int32_t, int32_t, PageChange what) override {
    if (what != PageChange::kAll) return;
    ++reloads;
    const QCursor* cursor = QApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::WaitCursor) ++reloadsWithoutWait;
  }
  // Keeps just the latest count, so after an insert it holds the final number of pages.
  void currentPageChanged(int32_t, int32_t count, CurrentChange, bool) override { shownCount = count; }
  int reloads = 0;
  int reloadsWithoutWait = 0;
  int shownCount = 0;
};

// One worshipStateShown report. In these tests state 0 is awaited for an item just cued, 3 for the
// item taken on air, and 1 for the item after it; line only feeds the failure trace.
struct Shown { int item; int state; int line; };

// A play page over the fixture databases and a real engine without a board.
struct PlayPageFixture : test::OpenWorshipDbs {
  // Members go in reverse order of declaration, so the frame and the road, which the page is given
  // as plain pointers, both outlive it.
  FakeFrame frame;
  std::shared_ptr<EngineWorshipAdapter> road = std::make_shared<EngineWorshipAdapter>();
  std::unique_ptr<CPlayEngine> engine;
  std::unique_ptr<CPropAutoWS> page;
  std::vector<Shown> shown;

  PlayPageFixture() {
    test::pinTestFonts();
    PlayEngineSetup setup;
    setup.width = 1920;
    setup.height = 1080;
    setup.thumbnailWidth = 32;
    setup.thumbnailHeight = 18;
    // The engine shares ownership of the same adapter that the page later gets as a raw pointer,
    // so both talk over one road.
    setup.worship = road;
    engine = std::make_unique<CPlayEngine>(std::move(setup));
    page = std::make_unique<CPropAutoWS>(&frame);
    page->InitDatabases(&db, 1, kLanguageEnglish);
    for (stWorshipStyle& s : page->settings().play.styles) s.referenceMode = 0;
    // The sizes repeat those in the engine's setup, 1920x1080 for the output and 32x18 for
    // thumbnails; change them together.
    page->AttachPlayEngine(engine.get(), road.get(), {1920, 1080}, {32, 18}, true);
    QObject::connect(page.get(), &CPropAutoWS::worshipStateShown,
                     [this](int item, int state, int line) { shown.push_back({item, state, line}); });
  }
  ~PlayPageFixture() {
    // The engine stops before the page it reports to goes.
    page->DetachPlayEngine();
    engine.reset();
  }
  // Looks through everything recorded since the last clear, so a report that came before the call
  // counts too and the order of two reports is not checked. Clear shown before an action whose
  // result could match an earlier pair.
  bool waitShown(int item, int state) {
    return test::waitForEvents([&] {
      for (const Shown& s : shown) {
        if (s.item == item && s.state == state) return true;
      }
      return false;
    });
  }
  std::string trace() const {
    std::string out;
    for (const Shown& s : shown) out += std::to_string(s.item) + "/" + std::to_string(s.state) + "/" + std::to_string(s.line) + " ";
    return out + " road state " + std::to_string(road->worshipState());
  }
  // Returns the number of items added, or -1 when the search itself fails, so a failed search can
  // be told from a search whose rows were not added.
  int searchAndAddAll(const QString& keyword) {
    WorshipTabPanel* bible = page->tab(kWorshipBible);
    bible->searchBox()->setEditText(keyword);
    if (!bible->Search()) return -1;
    bible->resultView()->selectAll();
    const int added = bible->AddSelectedToSchedule();
    return added;
  }
};

// The mask drops the alpha byte: opaque black, 0xFF000000, becomes 0 and counts as dark. An image
// without pixels gives false.
bool anyLitPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) != 0) return true;
    }
  }
  return false;
}

TEST(WorshipPlayPage, SearchedVersesGoOnAirAndTheFunctionKeysWalkTheSchedule) {
  PlayPageFixture f;
  ASSERT_EQ(f.searchAndAddAll("jerusalem"), 3);
  EXPECT_EQ(f.page->scheduleList()->count(), 3);
  // A search that succeeds puts its keyword at the top of the box's history.
  EXPECT_EQ(f.page->tab(kWorshipBible)->searchBox()->itemText(0), "jerusalem");

  f.page->controller().PlayScheduleItem(0);
  ASSERT_TRUE(f.waitShown(0, 0));
  EXPECT_TRUE(anyLitPixel(f.page->previewMonitor()->image())) << "chars " << f.page->schedule().item(0).characters.size() << " lines " << f.page->schedule().item(0).lineCount << " y " << f.page->settings().play.styles[0].y;
  EXPECT_TRUE(f.page->HandleKey(PlayKey{PlayIntent::kTake, false}));  // F10 is Enter: on air
  // With item 0 taken, the report for item 1 shows that the page has moved on to the following
  // item; item 0's own on-air report is awaited separately below.
  ASSERT_TRUE(f.waitShown(1, 1)) << f.trace();
  EXPECT_EQ(f.page->controller().onAirItem(), 0);
  ASSERT_TRUE(f.waitShown(0, 3));
  EXPECT_TRUE(anyLitPixel(f.page->programMonitor()->image()));
  EXPECT_EQ(f.page->scheduleList()->currentRow(), 0);
  EXPECT_EQ(f.page->textEdit()->toPlainText(), f.page->schedule().item(0).content);

  // One verse a page: Page Down (F9) goes on to the next item, Page Up (F8) comes back.
  f.shown.clear();
  f.page->HandleKey(PlayKey{PlayIntent::kNext, false});
  ASSERT_TRUE(f.waitShown(1, 0)) << f.trace();
  // The flag is true here and false in the first take; both put the cued item on air.
  f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
  ASSERT_TRUE(f.waitShown(2, 1)) << f.trace();
  EXPECT_EQ(f.page->controller().onAirItem(), 1);
  EXPECT_EQ(f.page->scheduleList()->currentRow(), 1);
  EXPECT_EQ(f.page->textEdit()->toPlainText(), f.page->schedule().item(1).content);

  // From here only reports caused by the step back may satisfy the waits.
  f.shown.clear();
  f.page->HandleKey(PlayKey{PlayIntent::kPrevious, false});
  ASSERT_TRUE(f.waitShown(0, 0)) << f.trace();
  f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
  ASSERT_TRUE(f.waitShown(1, 1)) << f.trace();
  EXPECT_EQ(f.page->controller().onAirItem(), 0);
}

// The page preview list shows every section of the hymn on air, its pages two lines each; a click
// on a page of another section cues it, Enter plays it, and the list, still whole, marks it. A
// picture of the page in each language is kept under operator-shots/.
TEST(WorshipPlayPage, ThePreviewListHoldsEverySectionAndMarksThePageOnAir) {
  QDir().mkpath("operator-shots");
  for (auto [language, name] : {std::pair{kLanguageEnglish, "en"}, {kLanguageKorean, "ko"}, {kLanguageChinese, "zh"}}) {
    // The language goes in before the fixture builds its page, so each round has a page made under
    // its own language.
    ASSERT_TRUE(installUiLanguage(language)) << name;
    PlayPageFixture f;
    for (stWorshipStyle& s : f.page->settings().play.styles) s.linesPerPage = 2;
    // Two spaces part the lines and a leading number opens a section, so this hymn has sections of
    // 3, 1 and 1 lines, five lines in all.
    ASSERT_TRUE(f.page->schedule().append(makeResultItem(
        {7, {"7", "hymn", "1 Holy, holy, holy  Lord God Almighty  early in the morning  2 all the saints  3 only thou art holy"}},
        {kWorshipHymn, "[HYMN]", {}}, 3, 3)));
    // The item went straight into the schedule, so the list widget has to be told to read it
    // again.
    f.page->scheduleList()->refill();
    CMultiLineListBox* list = f.page->pageList();
    auto pages = [list] {
      QStringList out;  // section:first line in the section
      for (int row = 0; row < list->count(); ++row) {
        // Each row's data packs the section from bit 24 up and the first line in bits 16 to 23,
        // both from zero. A value of 0x00020000 reads as "0:2", the page starting at the third
        // line of the first section.
        const int data = list->itemData(row);
        out << QStringLiteral("%1:%2").arg(data >> 24).arg((data >> 16) & 0xFF);
      }
      return out;
    };
    // The line strip: a cell per line of the section shown, each reading its line in the section
    // and in the hymn.
    auto strip = [&f] {
      QStringList out;
      for (int cell = 0; cell < f.page->lineStrip()->cellCount(); ++cell) out << f.page->lineStrip()->cellLabel(cell);
      return out;
    };
    const QStringList all{"0:0", "0:2", "1:0", "2:0"};
    f.page->controller().PlayScheduleItem(0);
    ASSERT_TRUE(f.waitShown(0, 0)) << f.trace();
    EXPECT_EQ(pages(), all) << name;
    EXPECT_EQ(list->currentRow(), -1) << "the line strip is the active display";
    EXPECT_EQ(strip(), (QStringList{"1:1", "2:2", "3:3"})) << name;

    f.shown.clear();
    list->setCurrentRow(3);  // as the operator's click: the third section's page
    ASSERT_TRUE(f.waitShown(0, 0)) << f.trace();
    f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
    // The schedule has one item, so its number alone would not show that the right page went out.
    // Lines count from zero through the whole hymn: 3 + 1 lines come before the third section, so
    // its line is 4.
    ASSERT_TRUE(test::waitForEvents([&] { return f.page->controller().onAirItem() == 0 && f.page->controller().onAirLine() == 4; })) << f.trace();
    EXPECT_EQ(pages(), all) << name;
    EXPECT_EQ(list->currentRow(), 3) << name;
    EXPECT_EQ(strip(), QStringList{"1:5"}) << name << ": the third section's one line, the hymn's fifth";
    f.page->resize(1400, 900);
    EXPECT_TRUE(f.page->grab().save(QStringLiteral("operator-shots/worship_preview_sections_%1.png").arg(name)));
  }
  // The language belongs to the whole process, so English is put back for the tests that follow.
  installUiLanguage(kLanguageEnglish);
}

// The line strip holds the lines of a hymn's or gospel song's section; for a Bible passage or a
// responsive reading, and before anything is cued, it is hidden and takes no clicks.
TEST(WorshipPlayPage, TheLineStripIsThereOnlyForHymnsAndGospelSongs) {
  PlayPageFixture f;
  CStaticLine* strip = f.page->lineStrip();
  // The page is never shown in this test, so isVisible() would be false whatever the strip did;
  // isHidden() tells whether the strip itself was hidden.
  EXPECT_TRUE(strip->isHidden());
  EXPECT_FALSE(strip->isEnabled());
  struct Case {
    int kind;
    const char* table;
    QStringList columns;
    bool strip;
  };
  // Kinds with and without a strip alternate, so each cue has to switch it over from the state the
  // item before left.
  const Case cases[] = {
      {kWorshipHymn, "[HYMN]", {"7", "hymn", "1 Holy, holy  Lord God  2 all the saints"}, true},
      {kWorshipBible, "[ENGKJV]", {"Ps", "122", "6", "Pray for the peace of Jerusalem"}, false},
      {kWorshipGospel, "[GOSPEL_JS]", {"3", "song", "1 one  two"}, true},
      {kWorshipReading, "[VERSICLE]", {"1", "reading", QStringLiteral(u"사회 : x  회중 : y")}, false},
  };
  for (const Case& c : cases)
    ASSERT_TRUE(f.page->schedule().append(makeResultItem({1, c.columns}, {c.kind, c.table, {}}, 3, 3)));
  f.page->scheduleList()->refill();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    f.shown.clear();
    f.page->controller().PlayScheduleItem(i);
    // Any state will do, as long as the report is for this item; the strip is read only after
    // that.
    ASSERT_TRUE(test::waitForEvents([&] {
      return std::any_of(f.shown.begin(), f.shown.end(), [i](const Shown& s) { return s.item == i; });
    })) << f.trace();
    EXPECT_EQ(strip->isHidden(), !cases[i].strip) << "item " << i;
    EXPECT_EQ(strip->isEnabled(), cases[i].strip) << "item " << i;
  }
}

// The section buttons read their numbers, in Korean with the word for a section, each whole.
TEST(WorshipPlayPage, SectionButtonsReadTheirNumbersInTheInterfaceLanguage) {
  const struct {
    uint16_t language;
    QString first, last;
  } cases[] = {
      {kLanguageEnglish, "1", "10"},
      {kLanguageKorean, QStringLiteral(u"1 절"), QStringLiteral(u"10 절")},
      {kLanguageChinese, "1", "10"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(installUiLanguage(c.language));
    PlayPageFixture f;
    f.page->resize(1400, 900);
    f.page->show();
    // Showing the page and running the events lets the layout give the buttons their real widths,
    // which the caption check below relies on.
    QApplication::processEvents();
    auto* first = f.page->findChild<QPushButton*>(QStringLiteral("sectionButton1"));
    auto* last = f.page->findChild<QPushButton*>(QStringLiteral("sectionButton10"));
    ASSERT_TRUE(first && last) << c.language;
    EXPECT_EQ(first->text(), c.first) << c.language;
    EXPECT_EQ(last->text(), c.last) << c.language;
    // The button must be more than 4 pixels wider than its text, so a caption that only just fits
    // fails as well.
    for (QPushButton* b : {first, last})
      EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 4) << c.language << ": the caption is cut";
  }
  installUiLanguage(kLanguageEnglish);
}

// Insert to Project tells the windows of the new pages and the new count, under the wait cursor,
// and takes the cursor away after.
TEST(WorshipPlayPage, InsertToProjectTellsTheWindowsUnderAWaitCursor) {
  PlayPageFixture f;
  CProjectManager project;
  InsertListener heard;
  project.addListener(&heard);
  f.page->SetProject(&project, false);
  ASSERT_EQ(f.searchAndAddAll("jerusalem"), 3);
  // The rows are not adjacent, so inserting the whole span from first to last would give 3 pages
  // instead of 2.
  f.page->scheduleList()->selectRows({0, 2});
  const int before = project.pageCount();
  EXPECT_EQ(f.page->InsertSelectedToProject(), 2);
  EXPECT_EQ(project.pageCount(), before + 2);
  // How many times the lists reload is left open; each reload heard must come under the wait
  // cursor.
  EXPECT_GE(heard.reloads, 1) << "the page lists learn of the new pages";
  EXPECT_EQ(heard.reloadsWithoutWait, 0);
  EXPECT_EQ(heard.shownCount, before + 2) << "the page indicator learns the new count";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The project and the listener are declared after the fixture and so are destroyed before it.
  // The page has to let go of the project first, and the project of the listener, or each would
  // keep a pointer to something gone.
  f.page->SetProject(nullptr, false);
  project.removeListener(&heard);
}

TEST(WorshipPlayPage, PageKeysWorkOnlyInPlayModeAndTheLockSwallowsEverything) {
  PlayPageFixture f;
  ASSERT_EQ(f.searchAndAddAll("jerusalem"), 3);
  f.page->controller().PlayScheduleItem(0);
  ASSERT_TRUE(f.waitShown(0, 0));
  f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
  // Waiting for the on-air report keeps it from landing in the list after the clear below.
  ASSERT_TRUE(f.waitShown(0, 3));

  f.shown.clear();
  f.frame.frameMode = 2;  // output running: Page Down does nothing
  f.page->HandleKey(PlayKey{PlayIntent::kNext, true});
  // Back in play mode, so that from here only the lock can hold the keys back.
  f.frame.frameMode = 1;
  // The second argument is the lock; it also disables the run button until it is lifted.
  f.page->SetProject(nullptr, true);
  EXPECT_FALSE(f.page->runButton()->isEnabled());
  // True means the key was consumed, although nothing is done with it.
  EXPECT_TRUE(f.page->HandleKey(PlayKey{PlayIntent::kNext, true}));
  EXPECT_TRUE(f.page->HandleKey(PlayKey{PlayIntent::kTake, true}));
  // Nothing was asked of the engine: a Stop it got would post nothing, a step would.
  QCoreApplication::processEvents();
  // The list was cleared before the Page Down in mode 2, so this covers that key as well as the
  // two pressed under the lock.
  EXPECT_TRUE(f.shown.empty());
  f.page->SetProject(nullptr, false);
  EXPECT_TRUE(f.page->runButton()->isEnabled());
}

TEST(WorshipPlayPage, ASearchThatFindsNothingOrABlankOneKeepsTheList) {
  PlayPageFixture f;
  WorshipTabPanel* bible = f.page->tab(kWorshipBible);
  bible->searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible->Search());
  const int rows = bible->resultModel()->rowCount();
  bible->searchBox()->setEditText("   ");
  EXPECT_FALSE(bible->Search());
  EXPECT_EQ(bible->resultModel()->rowCount(), rows);
  // The blank keyword is not added to the history, which still holds only "jerusalem".
  EXPECT_EQ(bible->searchBox()->count(), 1);
}

TEST(WorshipScheduleListDrop, RowsLandAfterTheDropRowOrAtTheEnd) {
  // selected holds the rows being dragged, drop the row they are let go on, with -1 for a drop
  // below the rows. Dragging row 0 onto row 2 takes a out and puts it after c, giving b, c, a, d;
  // selected rows keep their order among themselves.
  struct Case { const char* name; std::vector<int> selected; int drop; QStringList order; };
  const Case cases[] = {
      {"one row down", {0}, 2, {"b", "c", "a", "d"}},
      {"two rows to the end", {0, 1}, -1, {"c", "d", "a", "b"}},
      {"onto the first selected row", {1, 2}, 1, {"a", "b", "c", "d"}},
      {"a row up", {3}, 0, {"a", "d", "b", "c"}},
      {"every row: no drag", {0, 1, 2, 3}, 1, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    ScheduleModel schedule;
    for (const char* title : {"a", "b", "c", "d"}) {
      auto item = std::make_unique<WorshipDef>();
      // The title and table are filled in after the reset, so it cannot wipe them.
      ResetWorshipItem(item.get(), 0, 0, kWorshipHymn);
      item->title = title;
      item->table = QStringLiteral("[HYMN]");
      ASSERT_TRUE(schedule.append(std::move(item))) << title;
    }
    WorshipScheduleList list(schedule);
    list.refill();
    for (int r : c.selected) list.item(r)->setSelected(true);
    list.dropSelectedOn(c.drop);
    QStringList order;
    // The order is read from the schedule and not from the widget, because the drop must move the
    // items themselves.
    for (size_t i = 0; i < schedule.size(); ++i) order << schedule.item(i).title;
    EXPECT_EQ(order, c.order) << c.name;
    EXPECT_EQ(list.count(), 4) << c.name;
  }
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

TEST(WorshipTabGoto, ShowsTheVerseAskedForOrTheRangeGiven) {
  PlayPageFixture f;
  WorshipTabPanel* bible = f.page->tab(kWorshipBible);
  // verses lists the rows expected after the jump. The book is written in its Korean short form
  // whichever name was typed, so "Psalm 125:2" is expected as "시 125:2".
  struct Case { const char* name; const char* text; bool found; QStringList verses; };
  // In the fixture, chapter 122 ends at verse 7: a range to 9 is cut there and still succeeds,
  // while 8 alone fails. The failing cases come after successful ones, so their empty lists show
  // that a place without verses clears the earlier rows.
  const Case cases[] = {
      {"the first verse of a chapter alone", "시 122:6", true, {"시 122:6"}},
      {"the last verse", "시 122:7", true, {"시 122:7"}},
      {"a range", "시 122:6-7", true, {"시 122:6", "시 122:7"}},
      {"a range past the chapter's end", "시 122:7-9", true, {"시 122:7"}},
      {"an English name", "Psalm 125:2", true, {"시 125:2"}},
      {"an English abbreviation in another book", "Mt 2:1", true, {"마 2:1"}},
      {"past the last verse", "시 122:8", false, {}},
      {"chapter without verses", "시 1:1", false, {}},
  };
  for (const Case& c : cases) {
    bible->gotoBox()->setEditText(QString::fromUtf8(c.text));
    EXPECT_EQ(bible->Goto(), c.found) << c.name;
    QStringList verses;
    const WorshipRows& rows = bible->resultModel()->rows();
    for (int r = 0; r < rows.size(); ++r)
      verses << QStringLiteral("%1 %2:%3").arg(rows.book(r)).arg(rows.chapter(r)).arg(rows.verse(r));
    EXPECT_EQ(verses, c.verses) << c.name;
  }
  // A text that names no place leaves the list as it was.
  bible->gotoBox()->setEditText(QStringLiteral("Mt 2:1"));
  // Puts one known row in the list, so the failed jump below has something to keep; unlike a place
  // that has no verses, a book name alone must not clear it.
  ASSERT_TRUE(bible->Goto());
  bible->gotoBox()->setEditText(QStringLiteral("Psalm"));
  EXPECT_FALSE(bible->Goto());
  EXPECT_EQ(bible->resultModel()->rowCount(), 1);
}

}  // namespace
}  // namespace orvella
