// The editing side of the worship tabs, over the real databases built from the fixture scripts:
// searches that refuse their keyword, Save from a result row or a schedule item, the user pages
// and their categories, and a gospel database that is not there.

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>

#include <QTest>

#include <gtest/gtest.h>

#include "objects/command_ids.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "tests/ui/quiet_play_page_frame.h"
#include "tests/worship/db_fixture.h"
#include "ui/combo_history.h"
#include "ui/worship_bible_range.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_controls.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_tab_panel.h"
#include "ui/worship_text_fields.h"
#include "ui/worship_user_pages.h"
#include "worship/schedule_model.h"
#include "worship/worship_db.h"
#include "worship/worship_def.h"

namespace orvella {
namespace {

using QuietFrame = test::QuietPlayPageFrame;

// This warning is shown without a string ID, so the tests recognise it by an ID of 0 and by this
// text. The Save test compares just the beginning, because a translation may follow on the next
// line.
const QString kEmptyFieldWarning = QStringLiteral(u"하나 이상의 필드가 입력되지 않았습니다.");

// A play page over the fixture databases, without an engine.
struct TabFixture : test::OpenWorshipDbs {
  // Members are destroyed in reverse order: the page goes first, then the frame it was given, then
  // the prompter, and last the databases held by the base. Keep this order when adding members, so
  // that the page does not outlive what it points to.
  test::RecordingPrompter prompter;
  QuietFrame frame;
  std::unique_ptr<CPropAutoWS> page;

  // The lambda handed to the base receives the database folder; with gospel false it removes the
  // gospel file there, and a removal that fails is reported as a test failure. The page is made in
  // the constructor body because it needs the base's database and the frame to exist already.
  explicit TabFixture(bool gospel = true)
      : OpenWorshipDbs([gospel](const QString& folder) {
          if (!gospel) {
            EXPECT_TRUE(QFile::remove(folder + u'/' + worshipDbFileName(WorshipDbFile::Gospel)));
          }
        }) {
    page = std::make_unique<CPropAutoWS>(&frame);
    page->InitDatabases(&db, 1, kLanguageEnglish);
  }
  QString path(WorshipDbFile file) const { return folder + u'/' + worshipDbFileName(file); }
  // The kind serves both as the index of the tab widget and as the key of the panel, so the order
  // of the tabs must match the worship kinds.
  WorshipTabPanel* show(int kind) {
    page->tabWidget()->setCurrentIndex(kind);
    return page->tab(kind);
  }
  WorshipTextFields& fields() { return *page->textFields(); }
  ScheduleModel& schedule() { return page->schedule(); }
  // Clicks the row with this ID; false when the list does not show it.
  static bool clickRow(WorshipTabPanel* panel, qint64 id) {
    const int row = panel->resultModel()->rows().findId(id);
    if (row < 0) return false;
    // Selecting a row that is already the selected one signals no change in Qt. Clearing first
    // makes a repeated click on the same record count as a new selection.
    panel->resultView()->clearSelection();
    panel->resultView()->selectRow(row);
    return true;
  }
  // Collects the IDs in the order of the list, so comparisons with this result check the sorting
  // as well as the content.
  static std::vector<qint64> ids(WorshipTabPanel* panel) {
    std::vector<qint64> out;
    const WorshipRows& rows = panel->resultModel()->rows();
    for (int r = 0; r < rows.size(); ++r) out.push_back(rows.id(r));
    return out;
  }
  // Fills the fields from code without saving. Qt lets setText change a disabled field too, so a
  // test that must prove a field can be typed into sends key events instead.
  void edit(const QString& number, const QString& title, const QString& text) {
    fields().numberField()->setText(number);
    fields().titleField()->setText(title);
    fields().editor()->setPlainText(text);
  }
  std::vector<int> messageIds() const { return prompter.ids(); }
};

// A typed hymn number finds that hymn: the field box starts on the number on every tab.
TEST(WorshipTabSearch, TheSearchFieldStartsOnTheNumber) {
  TabFixture f;
  for (int kind : {kWorshipHymn, kWorshipGospel, kWorshipReading})
    EXPECT_EQ(f.page->tab(kind)->fieldBox()->currentIndex(), static_cast<int>(SearchField::Number)) << kind;
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  // Hymn 4 has 12 in its title and hymn 3 has the number 120, so getting hymn 2 alone shows that
  // the number field was searched and that the whole number had to match.
  hymns->searchBox()->setEditText(QStringLiteral("12"));
  ASSERT_TRUE(hymns->Search());
  EXPECT_EQ(TabFixture::ids(hymns), std::vector<qint64>{2});
}

// The tabs share one search history, kept under "HistItemSearch": a hymn number searched is offered
// on every tab, also after the next start.
TEST(WorshipTabSearch, EveryTabsKeywordsAreKeptInOneHistory) {
  TabFixture f;
  // Reads the drop-down entries from top to bottom, so that the order of the history is compared
  // as well as its keywords.
  auto history = [](const CPropAutoWS& page, int kind) {
    QStringList items;
    const CComboHistory* box = page.tab(kind)->searchBox();
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  };
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  hymns->searchBox()->setEditText(QStringLiteral("12"));
  ASSERT_TRUE(hymns->Search());
  WorshipTabPanel* bible = f.show(kWorshipBible);
  bible->searchBox()->setEditText(QStringLiteral("jerusalem"));
  ASSERT_TRUE(bible->Search());
  // The latest keyword comes first: "12" was searched on the hymn tab, then "jerusalem" on the
  // Bible tab. The loop also covers the tabs on which nothing was searched.
  const QStringList both{"jerusalem", "12"};
  for (int kind = 0; kind < kWorshipKindCount; ++kind) EXPECT_EQ(history(*f.page, kind), both) << kind;
  // The history has to be saved before the second page is built, because that page stands for the
  // next start and must offer the same two keywords in the same order.
  f.page->SaveOnExit();

  CPropAutoWS next(&f.frame);
  next.InitDatabases(&f.db, 1, kLanguageEnglish);
  for (int kind = 0; kind < kWorshipKindCount; ++kind) EXPECT_EQ(history(next, kind), both) << kind;
  // The profile's place is fixed once per process: the next test in it starts without this one's.
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD").remove("WS");
}

// The cases depend on their order. "12" narrows the list to hymn 2, the three refused keywords
// must leave that row standing, and "120" then replaces it with hymn 3, which shows that a refusal
// does not block the next search.
TEST(WorshipTabSearch, ANumberSearchTakesDigitsOnlyAndARefusedOneLeavesTheList) {
  TabFixture f;
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  hymns->fieldBox()->setCurrentIndex(static_cast<int>(SearchField::Number));
  struct Case {
    const char* keyword;
    int message;  // 0: none
    std::vector<qint64> rows;  // after the search; the list before it when refused
  };
  const std::vector<qint64> all = TabFixture::ids(hymns);
  // 99999999999 consists of digits but is larger than a 32-bit integer can hold (2147483647), and
  // it is refused with the same message as "12a". A keyword of blanks gets a different message,
  // the one that asks for a keyword.
  const Case cases[] = {
      {"12", 0, {2}},
      {"12a", kMsgIllegalKeyword, {2}},
      {"99999999999", kMsgIllegalKeyword, {2}},
      {"  ", kMsgEnterKeyword, {2}},
      {"120", 0, {3}},
  };
  // All four hymns must be listed at the start; otherwise a list narrowed to one row would prove
  // little, and the size check after Init DB would lose its meaning.
  ASSERT_EQ(all.size(), 4u);
  for (const Case& c : cases) {
    const size_t before = f.prompter.messages().size();
    hymns->searchBox()->setEditText(QString::fromUtf8(c.keyword));
    EXPECT_EQ(hymns->Search(), c.message == 0) << c.keyword;
    // The IDs run parallel to the recorded messages, so comparing with the count taken before the
    // search tells whether this case added exactly one message or none.
    const std::vector<int> shown = f.messageIds();
    if (c.message == 0) {
      EXPECT_EQ(shown.size(), before) << c.keyword;
    } else {
      ASSERT_EQ(shown.size(), before + 1) << c.keyword;
      EXPECT_EQ(shown.back(), c.message) << c.keyword;
    }
    EXPECT_EQ(TabFixture::ids(hymns), c.rows) << c.keyword;
  }
  hymns->InitDb();
  EXPECT_EQ(TabFixture::ids(hymns).size(), all.size()) << "Init DB drops the search";
}

// Save from a result row and from a schedule item: the database, the list row (its search kept)
// and every schedule item made from the record take the new values.
TEST(WorshipTabSave, ARoundTripReachesTheDatabaseTheListAndTheSchedule) {
  TabFixture f;
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  hymns->fieldBox()->setCurrentIndex(static_cast<int>(SearchField::Title));
  // The old title of hymn 2 and the one saved below both contain an "e", so the record fits the
  // search before and after the Save. A list that fell back to all four hymns would show up in the
  // ID check.
  hymns->searchBox()->setEditText("e");  // "Jesus' love" and "Title 12 of HYMN"
  ASSERT_TRUE(hymns->Search());
  ASSERT_EQ(TabFixture::ids(hymns), (std::vector<qint64>{2, 4}));
  ASSERT_TRUE(TabFixture::clickRow(hymns, 2));
  // The record goes into the schedule before it is edited, so that there is an item for the Save
  // to update.
  EXPECT_EQ(hymns->AddSelectedToSchedule(), 1);
  ASSERT_EQ(f.fields().shows(), WorshipTextFields::Shows::ResultRow);
  EXPECT_EQ(f.fields().numberField()->text(), "12");
  EXPECT_EQ(f.fields().editor()->toPlainText(), QStringLiteral(u"예수 사랑하심은\n거룩하신 말일세"));

  // The number is typed with blanks around it and is stored as 13. The text uses the editor's
  // plain line feed, which the query below expects to find as a carriage return and line feed.
  f.edit(" 13 ", "Jesus loves me", QStringLiteral(u"예수 사랑하심은\n새 줄"));
  ASSERT_TRUE(f.fields().Save());
  const QString hymnDb = f.path(WorshipDbFile::Hymn);
  // The content is read through hex() so that the stored line break can be seen byte for byte.
  // SQLite's hex() writes capitals and Qt's toHex() small letters, hence the toUpper() on the
  // expected side.
  EXPECT_EQ(test::queryRows(hymnDb, "SELECT [PAGE], [TITLE], hex([CONTENT]) FROM [HYMN] WHERE [ID] = 2"),
            QStringList{"13|Jesus loves me|" +
                        QString::fromLatin1(QStringLiteral(u"예수 사랑하심은\r\n새 줄").toUtf8().toHex().toUpper())});
  EXPECT_EQ(TabFixture::ids(hymns), (std::vector<qint64>{2, 4})) << "the search stays";
  {
    // The row is looked up again by its ID instead of reusing a row number from before the Save,
    // as a refreshed list need not keep its positions.
    const WorshipRows& rows = hymns->resultModel()->rows();
    EXPECT_EQ(rows.page(rows.findId(2)), 13);
  }
  // The item was made when the hymn had the number 12. Number, title and the label built from them
  // must all follow the Save, while the count below stays at 1 because the item is updated in
  // place and not added again.
  EXPECT_EQ(f.schedule().item(0).number, 13);
  EXPECT_EQ(f.schedule().item(0).title, "Jesus loves me");
  EXPECT_EQ(f.schedule().item(0).label, QStringLiteral(u"찬송가:13"));
  EXPECT_EQ(f.page->scheduleList()->count(), 1);
  EXPECT_TRUE(f.prompter.messages().empty());

  // The same record edited through its schedule item.
  f.page->scheduleList()->selectRows({0});
  // Selecting the item moves the text fields from the result row to the schedule item. The next
  // Save therefore starts from the item and has to find its way back to the database record and to
  // the list row.
  ASSERT_EQ(f.fields().shows(), WorshipTextFields::Shows::ScheduleItem);
  EXPECT_EQ(f.fields().titleField()->text(), "Jesus loves me");
  f.fields().titleField()->setText("Jesus loves me!");
  ASSERT_TRUE(f.fields().Save());
  EXPECT_EQ(test::queryRows(hymnDb, "SELECT [TITLE] FROM [HYMN] WHERE [ID] = 2"), QStringList{"Jesus loves me!"});
  EXPECT_EQ(f.schedule().item(0).title, "Jesus loves me!");
  const WorshipRows& shown = hymns->resultModel()->rows();
  EXPECT_EQ(shown.title(shown.findId(2)), "Jesus loves me!");
  // A Save leaves its source selected: the fields still belong to the schedule item, so a further
  // edit would go to the same record.
  EXPECT_EQ(f.fields().shows(), WorshipTextFields::Shows::ScheduleItem);

  // A verse: one line, two spaces made one.
  WorshipTabPanel* bible = f.show(kWorshipBible);
  // Version 0 is the one stored in the table [KORNKRV], which the query below reads; the two must
  // be changed together.
  bible->setBibleVersion(0);
  ASSERT_TRUE(TabFixture::clickRow(bible, 99));  // 창 1:2
  EXPECT_FALSE(f.fields().numberField()->isEnabled());
  // The typed text has two leading spaces, a double space inside and a line break at the end. What
  // is stored is "In the beginning": the ends are trimmed and the double space is reduced to one.
  // The Save works although the number field is disabled.
  f.fields().editor()->setPlainText(QStringLiteral("  In the  beginning\n"));
  ASSERT_TRUE(f.fields().Save());
  EXPECT_EQ(test::queryRows(f.path(WorshipDbFile::Bible), "SELECT [CONTENT] FROM [KORNKRV] WHERE [ID] = 99"),
            QStringList{"In the beginning"});
  EXPECT_EQ(bible->resultModel()->rows().content(bible->resultModel()->rows().findId(99)), "In the beginning");
}

// A Save that is refused or fails writes nothing and changes nothing on screen.
TEST(WorshipTabSave, ARefusedOrFailedSaveChangesNothing) {
  TabFixture f;
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  ASSERT_TRUE(TabFixture::clickRow(hymns, 2));
  ASSERT_EQ(hymns->AddSelectedToSchedule(), 1);
  const QString hymnDb = f.path(WorshipDbFile::Hymn);
  // This snapshot of the whole table is compared after each case, so a change to any column or to
  // another hymn would be noticed too.
  const QStringList stored = test::queryRows(hymnDb, "SELECT * FROM [HYMN] ORDER BY [ID]");
  // The trigger makes SQLite abort an UPDATE of this table with a chosen text, so the last case
  // fails inside the database. It also helps the earlier cases: an input wrongly let through would
  // be reported as a failed write instead of the message the case expects.
  ASSERT_TRUE(test::runSql(hymnDb, "CREATE TRIGGER refuse BEFORE UPDATE ON [HYMN] "
                                   "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
  struct Case {
    const char* name;
    const char* number;
    const char* title;
    const char* text;
    int message;
    const char* says;  // part of the message's text
  };
  // A message of 0 means a warning without a string ID, the fixed Korean one. A title of two
  // blanks counts as not filled in. The last case has valid fields, as it must get past these
  // checks to reach the database.
  const Case cases[] = {
      {"letters in the number", "12a", "t", "x", kMsgIllegalKeyword, ""},
      {"no number", "", "t", "x", 0, ""},
      {"blank title", "12", "  ", "x", 0, ""},
      {"no text", "12", "t", "", 0, ""},
      {"the database refuses", "14", "t", "x", kStrWriteFailed, "readonly"},
  };
  for (const Case& c : cases) {
    const size_t before = f.prompter.messages().size();
    // Selecting the record again gives each case the same start, since the edit refused in the
    // case before is still in the fields.
    ASSERT_TRUE(TabFixture::clickRow(hymns, 2)) << c.name;
    f.edit(c.number, c.title, c.text);
    EXPECT_FALSE(f.fields().Save()) << c.name;
    ASSERT_EQ(f.prompter.messages().size(), before + 1) << c.name;
    const test::ShownMessage& m = f.prompter.messages().back();
    EXPECT_EQ(m.stringId, c.message) << c.name;
    if (c.message == 0) {
      EXPECT_TRUE(m.text.startsWith(kEmptyFieldWarning)) << c.name;
    }
    EXPECT_TRUE(m.text.contains(QLatin1String(c.says))) << c.name << ": " << m.text.toStdString();
    EXPECT_EQ(test::queryRows(hymnDb, "SELECT * FROM [HYMN] ORDER BY [ID]"), stored) << c.name;
    const WorshipRows& rows = hymns->resultModel()->rows();
    EXPECT_EQ(rows.page(rows.findId(2)), 12) << c.name;
    EXPECT_EQ(f.schedule().item(0).number, 12) << c.name;
    EXPECT_EQ(f.schedule().item(0).title, "Jesus' love") << c.name;
    EXPECT_EQ(f.fields().numberField()->text(), QString::fromUtf8(c.number)) << c.name << ": the edit stays";
  }
}

// A left click in the list's empty part below its rows.
void clickBelowTheRows(QAbstractItemView* view) {
  const int rows = view->model()->rowCount();
  // visualRect() and the mouse click both use viewport coordinates, so the bottom of the last row
  // plus 10 pixels lies just below it. In an empty list the click lands at height 10. The view
  // must already be shown at a real size, or there may be no room below the rows.
  const int bottom = rows > 0 ? view->visualRect(view->model()->index(rows - 1, 0)).bottom() : 0;
  const QPoint at(10, bottom + 10);
  // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
  // checks still run and may fail as well.
  ASSERT_LT(at.y(), view->viewport()->height()) << "no room below the rows";
  ASSERT_FALSE(view->indexAt(at).isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Every query shows its rows with none picked and the text fields empty, so Save cannot act on a
// row the operator did not choose; Delete, Delete All and a click beside either list empty them
// too. Each case starts with the fields showing a row the operator clicked.
TEST(WorshipTextFields, QueriesDeletesAndClicksBesideTheRowsEmptyTheFields) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  using Action = std::function<void(TabFixture&, WorshipTabPanel*)>;
  struct Case {
    const char* name;
    int tab;
    bool fromSchedule;  // the fields show a schedule item first, else a result row
    Action act;
    // The version case starts in 마 because the list must still have rows after the switch to
    // version 8, and the Bible tab test below finds a verse of that book there.
    const char16_t* book = u"창";  // the Bible book shown first (in the first version)
  };
  // QComboBox emits activated when a user picks an entry, not when code sets the index. The helper
  // emits it by hand to act like an operator's choice.
  auto select = [](QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  const Case cases[] = {
      {"search", kWorshipBible, false,
       [](TabFixture&, WorshipTabPanel* p) {
         p->searchBox()->setEditText(QStringLiteral(u"하나"));
         ASSERT_TRUE(p->Search());
       }},
      {"goto", kWorshipBible, false,
       [](TabFixture&, WorshipTabPanel* p) {
         p->gotoBox()->setEditText(QStringLiteral(u"창 1:2"));
         ASSERT_TRUE(p->Goto());
       }},
      {"range search", kWorshipBible, false, [](TabFixture&, WorshipTabPanel* p) { ASSERT_TRUE(p->SearchRange()); }},
      {"version", kWorshipBible, false, [](TabFixture&, WorshipTabPanel* p) { p->setBibleVersion(8); }, u"마"},
      {"book", kWorshipBible, false, [&](TabFixture&, WorshipTabPanel* p) { select(p->newTestamentBox(), 0); }},
      {"hymnal", kWorshipHymn, false, [&](TabFixture&, WorshipTabPanel* p) { select(p->hymnalBox(), 1); }},
      {"collection", kWorshipGospel, false, [&](TabFixture&, WorshipTabPanel* p) { select(p->collectionBox(), 1); }},
      {"Init DB", kWorshipReading, false, [](TabFixture&, WorshipTabPanel* p) { p->initDbButton()->click(); }},
      {"click beside the results", kWorshipHymn, false,
       [](TabFixture&, WorshipTabPanel* p) { clickBelowTheRows(p->resultView()); }},
      {"Delete", kWorshipHymn, true,
       [](TabFixture& f, WorshipTabPanel*) { f.page->scheduleControls()->button(kCmdScheduleDelete)->click(); }},
      {"Delete All", kWorshipHymn, true,
       [](TabFixture& f, WorshipTabPanel*) {
         // The reply has to be queued before the click, because the question is asked and answered
         // while click() is still running.
         f.prompter.queueReply(kReplyYes);
         f.page->scheduleControls()->button(kCmdScheduleDeleteAll)->click();
       }},
      {"click beside the schedule", kWorshipHymn, true,
       [](TabFixture& f, WorshipTabPanel*) { clickBelowTheRows(f.page->scheduleList()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own fixture, since the actions change the list, the schedule or the Bible
    // version and would otherwise affect the next case.
    TabFixture f;
    // The fixed size and show() give the lists a real layout, which the two cases that click below
    // the rows depend on.
    f.page->resize(1400, 900);
    f.page->show();
    WorshipTabPanel* panel = f.show(c.tab);
    if (c.tab == kWorshipBible) {
      panel->setBibleVersion(0);
      panel->setBibleBook(QString::fromUtf16(c.book));
    }
    QTableView* results = panel->resultView();
    const int rows = panel->resultModel()->rowCount();
    ASSERT_GT(rows, 1);
    results->selectRow(rows - 1);
    // The result row serves here to make the schedule item. Selecting that item then hands the
    // fields over to it, which the next check confirms before the action runs.
    if (c.fromSchedule) {
      ASSERT_EQ(panel->AddSelectedToSchedule(), 1);
      f.page->scheduleList()->selectRows({0});
      ASSERT_EQ(f.fields().shows(), WorshipTextFields::Shows::ScheduleItem);
    } else {
      ASSERT_EQ(f.fields().shows(), WorshipTextFields::Shows::ResultRow);
    }
    // If the fields were empty before the action, the checks after it would pass without proving
    // anything.
    ASSERT_FALSE(f.fields().editor()->toPlainText().isEmpty());

    c.act(f, panel);
    // A list without rows has no selection in any case, so rows must remain for the second check
    // to mean something. The schedule cases are left out because their actions do not query the
    // result list.
    if (!c.fromSchedule) {
      EXPECT_GT(panel->resultModel()->rowCount(), 0) << "a row that could have been shown";
      EXPECT_TRUE(results->selectionModel()->selectedRows().empty());
    }
    EXPECT_EQ(f.fields().shows(), WorshipTextFields::Shows::Nothing);
    EXPECT_EQ(f.fields().numberField()->text(), QString());
    EXPECT_EQ(f.fields().titleField()->text(), QString());
    EXPECT_EQ(f.fields().editor()->toPlainText(), QString());
    EXPECT_FALSE(f.fields().Save()) << "nothing to write";
  }
}

// The fixed Korean warning stays in every language; an English or Chinese operator reads its
// translation under it.
TEST(WorshipTabSave, TheFixedKoreanWarningCarriesItsTranslationBesideIt) {
  // The prompter is not passed to showEmptyFieldWarning(), yet the message is recorded in it, so
  // it has to exist before the first call.
  test::RecordingPrompter prompter;
  struct Case { uint16_t language; const char* translation; };
  const Case cases[] = {{kLanguageKorean, ""},
                        {kLanguageEnglish, "One or more fields were not filled in."},
                        {kLanguageChinese, "有一个或多个字段未填写。"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(installUiLanguage(c.language));
    showEmptyFieldWarning();
    const QString translation = QString::fromUtf8(c.translation);
    EXPECT_EQ(prompter.messages().back().text,
              translation.isEmpty() ? kEmptyFieldWarning : kEmptyFieldWarning + u'\n' + translation)
        << c.language;
  }
  // The language set in the loop outlives this test, so English is put back for the tests that run
  // after it in the same process.
  installUiLanguage(kLanguageEnglish);
}

// Shows which names and pages are refused and with what message, then follows one accepted
// category and one accepted page into the combo box, the database and the list. The accepted name
// comes last among the names, because the page cases need its category to be the current one.
TEST(WorshipUserPages, CategoriesAreAddedOnlyWithANewNameAndPagesInsertedOnlyWhole) {
  TabFixture f;
  WorshipTabPanel* gospel = f.show(kWorshipGospel);
  WorshipUserPages* pages = gospel->userPages();
  QComboBox* box = gospel->collectionBox();
  EXPECT_EQ(box->count(), 2 + 4) << "청년부, 주일, Youth, youth";
  EXPECT_FALSE(pages->insertButton()->isEnabled());
  struct AddCase { const char* name; int message; };
  // 찬미예수 is not among the four user categories and is still refused as existing. " 새벽 " is
  // accepted and appears without its blanks. Youth and youth stand side by side in the box, so
  // case makes a different name.
  const AddCase adds[] = {{"  ", kMsgReenterCategory}, {"청년부", kMsgCategoryExists}, {"찬미예수", kMsgCategoryExists},
                          {" 새벽 ", 0}};
  for (const AddCase& c : adds) {
    const size_t before = f.prompter.messages().size();
    pages->nameField()->setText(QString::fromUtf8(c.name));
    EXPECT_EQ(pages->AddCategory(), c.message == 0) << c.name;
    if (c.message != 0) {
      ASSERT_EQ(f.prompter.messages().size(), before + 1) << c.name;
      EXPECT_EQ(f.prompter.messages().back().stringId, c.message) << c.name;
    }
  }
  EXPECT_EQ(box->currentText(), QStringLiteral(u"새벽"));
  EXPECT_TRUE(pages->nameField()->text().isEmpty());
  EXPECT_TRUE(pages->insertButton()->isEnabled() && pages->deleteButton()->isEnabled() &&
              pages->deleteCategoryButton()->isEnabled());
  EXPECT_EQ(gospel->resultModel()->rowCount(), 0) << "the new category is empty";

  struct InsertCase { const char* number; const char* title; const char* text; int message; };
  // Here -1 means the page is inserted, 0 a warning without a string ID, and a larger value the ID
  // of the message. The refused pages lack a title, have a letter in the number or have nothing
  // but blanks as text.
  const InsertCase inserts[] = {
      {"3", "", "x", 0}, {"3x", "t", "x", kMsgIllegalKeyword}, {"3", "t", "  ", 0}, {"3", "Dawn", "a  b\nc", -1}};
  const QString gospelDb = f.path(WorshipDbFile::Gospel);
  for (const InsertCase& c : inserts) {
    const size_t before = f.prompter.messages().size();
    f.edit(c.number, QString::fromUtf8(c.title), QString::fromUtf8(c.text));
    EXPECT_EQ(pages->Insert(), c.message < 0) << c.number << c.title;
    if (c.message >= 0) {
      ASSERT_EQ(f.prompter.messages().size(), before + 1);
      EXPECT_EQ(f.prompter.messages().back().stringId, c.message);
    }
  }
  // "a  b\nc" is stored as "a b\r\nc": the double space becomes one and the line break is kept as
  // carriage return and line feed. A Bible verse, in contrast, is saved as a single line. The
  // single result row also shows that the refused pages wrote nothing.
  EXPECT_EQ(test::queryRows(gospelDb, QString::fromUtf8("SELECT [PAGE], [TITLE], hex([CONTENT]) FROM [USER] WHERE [CAT] = '새벽'")),
            QStringList{"3|Dawn|" + QString::fromLatin1(QByteArray("a b\r\nc").toHex().toUpper())});
  ASSERT_EQ(gospel->resultModel()->rowCount(), 1);
  EXPECT_EQ(gospel->resultModel()->rows().title(0), "Dawn");

  // Leaving the categories for a collection disables the page commands again.
  box->setCurrentIndex(1);
  EXPECT_FALSE(pages->insertButton()->isEnabled() || pages->deleteButton()->isEnabled() ||
               pages->deleteCategoryButton()->isEnabled());
  EXPECT_EQ(gospel->shownTable(), WorshipTable::GospelWs);
}

// Two pages of one category share the number 5: Delete takes the selected one by its ID, and only
// the schedule items made from it.
// A first start: no gospel song and no user page anywhere, the Bible's verse shown last (its
// number and title fields off). Add Cat. turns them on, and the fields say what turns them on.
TEST(WorshipUserPages, OnAFreshInstallAddCatThenInsertMakesTheFirstPage) {
  // The parts are set up by hand because TabFixture can remove the gospel file but not empty its
  // tables. Here the file and the tables remain, so the first page can be written.
  test::RecordingPrompter prompter;
  test::OpenWorshipDbs dbs([](const QString& folder) {
    const QString gospelDb = folder + u'/' + worshipDbFileName(WorshipDbFile::Gospel);
    for (const char* table : {"[GOSPEL_JS]", "[GOSPEL_WS]", "[USER]"})
      EXPECT_TRUE(test::runSql(gospelDb, QStringLiteral("DELETE FROM %1").arg(table))) << table;
  });
  WorshipDb& db = dbs.db;
  const QString gospelDb = dbs.folder + u'/' + worshipDbFileName(WorshipDbFile::Gospel);
  QuietFrame frame;
  CPropAutoWS page(&frame);
  page.InitDatabases(&db, 1, kLanguageEnglish);
  WorshipTextFields& fields = *page.textFields();
  EXPECT_FALSE(fields.numberField()->isEnabled()) << "the Bible's verse has no number or title";
  page.tabWidget()->setCurrentIndex(kWorshipGospel);
  WorshipTabPanel* gospel = page.tab(kWorshipGospel);
  ASSERT_EQ(gospel->resultModel()->rowCount(), 0);
  WorshipUserPages* pages = gospel->userPages();
  EXPECT_FALSE(fields.numberField()->isEnabled()) << "no user category yet";
  EXPECT_FALSE(fields.numberField()->toolTip().isEmpty()) << "the field says what turns it on";
  EXPECT_FALSE(pages->insertButton()->toolTip().isEmpty());

  // The category must come before the typing: adding it enables the number and title fields, and a
  // disabled field ignores key events. That is why the test types with keyClicks here instead of
  // calling setText.
  pages->nameField()->setText("Dawn");
  ASSERT_TRUE(pages->AddCategory());
  EXPECT_TRUE(fields.numberField()->isEnabled());
  EXPECT_TRUE(fields.titleField()->isEnabled());
  QTest::keyClicks(fields.numberField(), "7");
  QTest::keyClicks(fields.titleField(), "Morning");
  fields.editor()->setPlainText("Sing  to the Lord");
  ASSERT_TRUE(pages->Insert());
  EXPECT_EQ(test::queryRows(gospelDb, "SELECT [PAGE], [TITLE], [CAT] FROM [USER]"), QStringList{"7|Morning|Dawn"});
  EXPECT_EQ(gospel->resultModel()->rowCount(), 1);

  // Back on a collection: no user category, nothing to insert into.
  gospel->collectionBox()->setCurrentIndex(0);
  EXPECT_FALSE(fields.numberField()->isEnabled());
}

// The schedule holds page 10, page 12 and a hymn, in that order. Deleting page 12 must take out
// the middle item alone, so item 0 is still page 10 and item 1 is the hymn from another table.
TEST(WorshipUserPages, DeleteTakesTheRowByItsIdAndItsScheduleItems) {
  TabFixture f;
  WorshipTabPanel* gospel = f.show(kWorshipGospel);
  gospel->collectionBox()->setCurrentIndex(gospel->collectionBox()->findText(QStringLiteral(u"청년부")));
  ASSERT_EQ(TabFixture::ids(gospel), (std::vector<qint64>{10, 12}));
  gospel->resultView()->selectAll();
  ASSERT_EQ(gospel->AddSelectedToSchedule(), 2);
  WorshipTabPanel* hymns = f.show(kWorshipHymn);
  ASSERT_TRUE(TabFixture::clickRow(hymns, 12 - 10));  // a hymn whose ID is not a user page's
  ASSERT_EQ(hymns->AddSelectedToSchedule(), 1);

  f.show(kWorshipGospel);
  ASSERT_TRUE(TabFixture::clickRow(gospel, 12));
  EXPECT_TRUE(gospel->userPages()->DeleteSelected());
  EXPECT_EQ(test::queryRows(f.path(WorshipDbFile::Gospel), QString::fromUtf8("SELECT [ID] FROM [USER] WHERE [CAT] = '청년부'")),
            QStringList{"10"});
  EXPECT_EQ(TabFixture::ids(gospel), std::vector<qint64>{10});
  ASSERT_EQ(f.schedule().size(), 2u);
  EXPECT_EQ(f.schedule().item(0).recordId, 10);
  EXPECT_EQ(f.schedule().item(1).table, "[HYMN]");
  EXPECT_EQ(f.page->scheduleList()->count(), 2);
}

TEST(WorshipUserPages, DeleteCategoryAsksThenTakesItsPagesAndTheirScheduleItems) {
  TabFixture f;
  WorshipTabPanel* gospel = f.show(kWorshipGospel);
  QComboBox* box = gospel->collectionBox();
  box->setCurrentIndex(box->findText(QStringLiteral(u"청년부")));
  gospel->resultView()->selectAll();
  ASSERT_EQ(gospel->AddSelectedToSchedule(), 2);
  const QString gospelDb = f.path(WorshipDbFile::Gospel);
  const QString count = QString::fromUtf8("SELECT count(*) FROM [USER] WHERE [CAT] = '청년부'");

  // First the answer is No: the question is asked, but both pages and both schedule items must
  // still be there. The same call with Yes afterwards then removes them.
  f.prompter.queueReply(kReplyNo);
  EXPECT_FALSE(gospel->userPages()->DeleteCategory());
  EXPECT_EQ(f.prompter.messages().back().stringId, kMsgDeleteCategory);
  EXPECT_EQ(test::queryRows(gospelDb, count), QStringList{"2"});
  EXPECT_EQ(f.schedule().size(), 2u);

  f.prompter.queueReply(kReplyYes);
  EXPECT_TRUE(gospel->userPages()->DeleteCategory());
  EXPECT_EQ(test::queryRows(gospelDb, count), QStringList{"0"});
  EXPECT_EQ(f.schedule().size(), 0u);
  EXPECT_EQ(f.page->scheduleList()->count(), 0);
  // The name disappears from the box along with its pages, and the selection falls back to entry
  // 0, the first collection, for which the category commands are disabled.
  EXPECT_EQ(box->findText(QStringLiteral(u"청년부")), -1);
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(gospel->shownTable(), WorshipTable::GospelJs);
  EXPECT_FALSE(gospel->userPages()->deleteCategoryButton()->isEnabled());
}

TEST(WorshipUserPages, WithoutTheGospelDatabaseTheTabIsEmptyAndChangesNothing) {
  TabFixture f(false);
  WorshipTabPanel* gospel = f.show(kWorshipGospel);
  WorshipUserPages* pages = gospel->userPages();
  EXPECT_EQ(gospel->resultModel()->rowCount(), 0);
  EXPECT_EQ(gospel->collectionBox()->count(), 2) << "no user categories";
  pages->nameField()->setText("night");
  EXPECT_TRUE(pages->AddCategory()) << "a category is only a name until a page carries it";
  EXPECT_EQ(gospel->resultModel()->rowCount(), 0);
  // All three fields are filled in properly so that Insert gets past its field checks and fails at
  // the write itself.
  f.edit("1", "t", "x");
  EXPECT_FALSE(pages->Insert());
  EXPECT_EQ(f.prompter.messages().back().stringId, kStrWriteFailed);
  gospel->resultView()->selectAll();
  EXPECT_FALSE(pages->DeleteSelected());
  // Even with the question answered Yes, the deletion must report failure, because there is no
  // database to delete from.
  f.prompter.queueReply(kReplyYes);
  EXPECT_FALSE(pages->DeleteCategory());
  gospel->InitDb();
  gospel->searchBox()->setEditText("x");
  // The return value is left unchecked on purpose of the check below: what counts here is that no
  // rows appear.
  gospel->Search();
  EXPECT_EQ(gospel->resultModel()->rowCount(), 0);
  EXPECT_EQ(gospel->AddSelectedToSchedule(), 0);
  EXPECT_FALSE(f.fields().Save());
  EXPECT_TRUE(f.schedule().empty());
  // SQLite by default creates a missing file when it is opened for writing, so the attempts above
  // could have left an empty database behind.
  EXPECT_FALSE(QFile::exists(f.path(WorshipDbFile::Gospel))) << "nothing creates the file";
}

// The book boxes load a book and give the range boxes its chapters and verse counts; the range
// search reads them; an English version shows English book names over the Korean keys.
TEST(WorshipBibleTab, BooksRangesAndEnglishNames) {
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  TabFixture f;
  WorshipTabPanel* bible = f.show(kWorshipBible);
  bible->setBibleVersion(0);
  WorshipBibleRange* range = bible->rangeBoxes();
  EXPECT_EQ(range->firstChapterBox()->count(), 3);
  EXPECT_EQ(range->lastVerseBox()->count(), 5);
  // The range lists first chapter, last chapter, first verse and last verse, and each box index is
  // one less than its number. The start is therefore chapter 1, verses 1 to 5.
  EXPECT_EQ(range->range(), (WorshipBibleRange::Range{1, 1, 1, 5}));
  range->firstChapterBox()->setCurrentIndex(1);
  range->firstVerseBox()->setCurrentIndex(2);
  range->lastChapterBox()->setCurrentIndex(0);  // before the first: moves back
  EXPECT_EQ(range->range(), (WorshipBibleRange::Range{2, 2, 3, 5}));
  range->lastVerseBox()->setCurrentIndex(0);  // before the first verse of the same chapter
  EXPECT_EQ(range->range(), (WorshipBibleRange::Range{2, 2, 3, 3}));
  // Index 2 is chapter 3. With the range now ending in a later chapter, verse 1 is accepted
  // although the first verse is 3; within one chapter the same choice was moved back to 3 above.
  range->lastChapterBox()->setCurrentIndex(2);
  range->lastVerseBox()->setCurrentIndex(0);  // another chapter: any verse
  EXPECT_EQ(range->range(), (WorshipBibleRange::Range{2, 3, 3, 1}));
  // With chapters 2 and 3 and the verse bounds 3 and 1, six rows are expected, which fits three
  // verses from each of the two chapters.
  ASSERT_TRUE(bible->SearchRange());
  // The rule of the database layer: every chapter of the range with the same verse bounds.
  EXPECT_EQ(bible->resultModel()->rowCount(), 6);

  bible->newTestamentBox()->setCurrentIndex(0);
  emit bible->newTestamentBox()->activated(0);
  EXPECT_EQ(bible->bibleBook(), QStringLiteral(u"마"));
  EXPECT_EQ(bible->resultModel()->rowCount(), 15);
  EXPECT_EQ(bible->resultModel()->headerData(0, Qt::Horizontal).toString(), "Book");
  EXPECT_EQ(bible->resultModel()->data(bible->resultModel()->index(0, 0)).toString(), QStringLiteral(u"마"));

  // The book chosen above stays current through the version switch, so the search that follows
  // covers 마 in version 8 and finds a single verse.
  bible->currentBookBox()->setChecked(true);
  bible->setBibleVersion(8);
  bible->searchBox()->setEditText("jerusalem");
  ASSERT_TRUE(bible->Search());
  ASSERT_EQ(bible->resultModel()->rowCount(), 1) << "Cur Book: Matthew only";
  // The list translates the book name for display while the row keeps the Korean key, so code that
  // looks up a book must use the row's key and not the displayed text.
  EXPECT_EQ(bible->resultModel()->data(bible->resultModel()->index(0, 0)).toString(), "Matt");
  EXPECT_EQ(bible->resultModel()->rows().book(0), QStringLiteral(u"마")) << "the stored key stays";
  bible->resultView()->selectAll();
  ASSERT_EQ(bible->AddSelectedToSchedule(), 1);
  // The item names its book as the list does: the schedule and the reference line on air say
  // "Matt" for an English version.
  EXPECT_EQ(f.schedule().item(0).title, QStringLiteral("Matt"));
  EXPECT_TRUE(f.schedule().item(0).label.startsWith(QStringLiteral("Matt:"))) << f.schedule().item(0).label.toStdString();
}

}  // namespace
}  // namespace orvella
