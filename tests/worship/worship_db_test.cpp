/*
 * Checks what a set of worship databases returns for its commands, and what the recordsets hold
 * after success, refusal and failure. Most tests share a parameterised fixture that builds the
 * files, opens them through a single WorshipDb and picks the read path, so the same expectations
 * run against both paths. Such a test opens a table, narrows it by search, range or category, and
 * reads the rows back from a recordset that keeps state between calls. The last three tests build
 * their own folders, to cover damaged files, foreign schemas and a statement that runs too long.
 */
#include "worship/worship_db.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <QFile>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/bible_books.h"

namespace orvella {
namespace {

using T = WorshipTable;

// "창 1:2" for each Bible row, in order.
QStringList refs(const WorshipRecordset& rs) {
  QStringList out;
  const WorshipRows& rows = *rs.rows();
  for (int r = 0; r < rows.size(); ++r)
    out << QStringLiteral("%1 %2:%3").arg(rows.book(r)).arg(rows.chapter(r)).arg(rows.verse(r));
  return out;
}

std::vector<qint64> ids(const WorshipRecordset& rs) {
  std::vector<qint64> out;
  for (int r = 0; r < rs.rows()->size(); ++r) out.push_back(rs.rows()->id(r));
  return out;
}

// Every verse of `book` from first to last (chapter:verse pairs), five verses a chapter.
QStringList verses(const QString& book, std::initializer_list<std::pair<int, int>> list) {
  // Formats the pairs it is given, in the order given and in the same form as refs(), so the two
  // lists compare directly.
  QStringList out;
  for (auto [c, v] : list) out << QStringLiteral("%1 %2:%3").arg(book).arg(c).arg(v);
  return out;
}

// The query tests run twice: reading through the SQLite handle and through QSqlQuery.
class WorshipQueries : public ::testing::TestWithParam<bool> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test queries a file that did
  // not open. The read path is set on each file's database, because one left out would ignore the
  // parameter.
  void SetUp() override {
    test::buildFixtureDbs(folder_);
    db_.open(folder_);
    for (int i = 0; i < kWorshipDbFileCount; ++i) {
      WorshipDatabase& d = db_.database(static_cast<WorshipDbFile>(i));
      ASSERT_TRUE(d.isOpen()) << d.lastError().toStdString();
      d.setNativeReads(GetParam());
    }
  }

  // Members are built in this order: folder_ needs home_, and db_ comes last so that it is
  // destroyed first, before the home its files sit in.
  test::TempHome home_;
  const QString folder_ = home_.path(QStringLiteral("DB"));
  WorshipDb db_;
};

TEST_P(WorshipQueries, ReadsThroughTheChosenPath) {
  EXPECT_EQ(db_.database(WorshipDbFile::Bible).readsNatively(), GetParam());
}

TEST_P(WorshipQueries, BibleVersionKeepsItsSortAndBookFilter) {
  // Opened without a sort: ID order, which the fixture runs backwards.
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("창")), DbStatus::Ok);
  ASSERT_EQ(db_.bible().rows()->size(), 15);
  EXPECT_EQ(refs(db_.bible()).front(), QStringLiteral("창 3:5"));

  ASSERT_EQ(db_.ReloadBibleBook(QStringLiteral("창")), DbStatus::Ok);
  EXPECT_EQ(refs(db_.bible()).mid(0, 6),
            verses(QStringLiteral("창"), {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}}));

  // The sort stays with the recordset when another book or version is opened.
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("마")), DbStatus::Ok);
  // 1:1 in front shows that the sort survived, and 15 rows (three chapters of five verses) show
  // that the new book replaced the filter rather than joining it.
  EXPECT_EQ(refs(db_.bible()).front(), QStringLiteral("마 1:1"));
  EXPECT_EQ(db_.bible().rows()->size(), 15);
  ASSERT_EQ(db_.OpenBibleVersion(8, QStringLiteral("시")), DbStatus::Ok);
  EXPECT_EQ(refs(db_.bible()), QStringList({"시 122:6", "시 122:7", "시 125:2"}));
}

TEST_P(WorshipQueries, BibleVersionOutsideTheListChangesNothing) {
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("창")), DbStatus::Ok);
  const auto before = db_.bible().rows();
  // These are the values just outside either end of the list. The pointer from rows() must stay
  // the same, which rules out a requery that happens to return equal rows.
  for (int version : {-1, kBibleVersionCount}) {
    EXPECT_EQ(db_.OpenBibleVersion(version, QStringLiteral("창")), DbStatus::BadArgument);
    EXPECT_EQ(db_.bible().rows(), before);
    EXPECT_EQ(db_.bible().table(), T::KorNkrv);
  }
}

TEST_P(WorshipQueries, BibleKeywordSearchMatchesTheKeywordLiterally) {
  struct Case {
    int version;
    const char* keyword;
    std::optional<QString> book;
    QStringList expected;
  };
  // In a LIKE pattern % and _ are wildcards, so such keywords must be escaped to match as
  // themselves. Plain text order would put 마 (U+B9C8) before 창 (U+CC3D), so the expected lists
  // need the books' own order. "1 말씀" finds the first verse of each chapter except 창 2:1, whose
  // text in the fixture is 가 repeated 3000 times.
  const Case cases[] = {
      {0, "God's", std::nullopt, {"창 1:2"}},
      {0, "100%", std::nullopt, {"창 1:3"}},  // not "1000"
      {0, "a_b", std::nullopt, {"창 1:3"}},   // not "axb"
      {0, "\\", std::nullopt, {"창 1:5"}},
      {0, "3:4 말씀", QStringLiteral("마"), {"마 3:4"}},
      // In the Bible's order: book, then chapter and verse (the fixture's IDs run backwards).
      {0, "1:1 말씀", std::nullopt, {"창 1:1", "마 1:1"}},
      {0, "1 말씀", std::nullopt, {"창 1:1", "창 3:1", "마 1:1", "마 2:1", "마 3:1"}},
      {0, "no such words", std::nullopt, {}},
      // Letters match in either case (SQLite folds ASCII).
      {8, "jerusalem", std::nullopt, {"시 122:6", "시 125:2", "마 2:1"}},
      {8, "Jerusalem", QStringLiteral("시"), {"시 122:6", "시 125:2"}},
  };
  for (const Case& c : cases) {
    // Reopening selects the case's version and puts the recordset back on one book, so a search
    // without a book has to widen it again.
    ASSERT_EQ(db_.OpenBibleVersion(c.version, QStringLiteral("창")), DbStatus::Ok);
    EXPECT_EQ(db_.BibleKeywordSearch(QString::fromUtf8(c.keyword), c.book), DbStatus::Ok);
    EXPECT_EQ(refs(db_.bible()), c.expected) << c.keyword;
  }
}

TEST_P(WorshipQueries, BibleRangeTakesEveryChapterWithTheSameVerseBounds) {
  struct Case {
    int c1, c2, v1, v2;
    QStringList expected;
  };
  const QString g = QStringLiteral("창");
  // The bounds cut a rectangle, not a running passage: chapters 2 to 3 with verses 2 to 3 give
  // 2:2, 2:3, 3:2 and 3:3, while 2:4 and 2:5 stay out. Bounds that match no verse still return Ok,
  // with no rows.
  const Case cases[] = {
      {1, 1, 2, 4, verses(g, {{1, 2}, {1, 3}, {1, 4}})},
      {2, 3, 2, 3, verses(g, {{2, 2}, {2, 3}, {3, 2}, {3, 3}})},
      // 2:3 to 3:2: the same rectangle, whichever bound comes first.
      {2, 3, 3, 2, verses(g, {{2, 2}, {2, 3}, {3, 2}, {3, 3}})},
      {3, 2, 2, 3, verses(g, {{2, 2}, {2, 3}, {3, 2}, {3, 3}})},
      {1, 1, 6, 9, {}},
      {4, 4, 1, 1, {}},
  };
  ASSERT_EQ(db_.OpenBibleVersion(0, g), DbStatus::Ok);
  for (const Case& c : cases) {
    EXPECT_EQ(db_.BibleRange(g, c.c1, c.c2, c.v1, c.v2), DbStatus::Ok);
    EXPECT_EQ(refs(db_.bible()), c.expected) << c.c1 << ":" << c.v1 << "-" << c.c2 << ":" << c.v2;
  }
}

TEST_P(WorshipQueries, GotoShowsOneVerseOfTheCurrentVersion) {
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("창")), DbStatus::Ok);
  const std::optional<GotoTarget> target = parseGoto(QStringLiteral("마 2:3"));
  ASSERT_TRUE(target);
  // BibleRange wants the book as the abbreviation stored in the table, so the parsed target is
  // translated first. Equal lower and upper bounds pick one verse, and 마 replaces the 창 that was
  // opened.
  const QString book = bibleBookAbbreviation(target->book);
  ASSERT_EQ(db_.BibleRange(book, target->chapter, target->chapter, target->verse, target->verse),
            DbStatus::Ok);
  EXPECT_EQ(refs(db_.bible()), QStringList{"마 2:3"});
}

TEST_P(WorshipQueries, VerseCountsComeFromTheBookNotTheLastSearch) {
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("창")), DbStatus::Ok);
  // Leaves a single row in the recordset; counts taken from it would give {1} rather than {5, 5,
  // 5}.
  ASSERT_EQ(db_.BibleRange(QStringLiteral("창"), 1, 1, 1, 1), DbStatus::Ok);
  EXPECT_EQ(db_.chapterVerseCounts(QStringLiteral("창")), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(db_.chapterVerseCounts(QStringLiteral("계")), std::vector<int>{});
  // A chapter without verses counts 0; a damaged chapter number is left out.
  test::runSql(db_.database(WorshipDbFile::Bible).path(),
               "INSERT INTO [KORNKRV] ([BOOK], [CHAP], [PAR], [CONTENT]) VALUES "
               "('창', 5, 2, 'x'), ('창', 2000000000, 1, 'y'), ('창', 1001, 1, 'y'), ('창', 0, 9, 'z'), "
               "('창', -3, 9, 'z')");
  // Entry c - 1 holds the highest verse number of chapter c, not its number of rows: chapter 5 has
  // one row, verse 2, and counts 2. Chapter 4 has none and gives 0. Chapters 0, -3, 1001 and
  // 2000000000 are skipped; the list reaches up to the largest chapter taken, so a damaged number
  // would otherwise stretch it enormously.
  EXPECT_EQ(db_.chapterVerseCounts(QStringLiteral("창")), (std::vector<int>{5, 5, 5, 0, 2}));
}

TEST_P(WorshipQueries, KeywordSearchByNumberTitleAndContent) {
  struct Case {
    WorshipTable table;
    SearchField field;
    const char* keyword;
    std::vector<qint64> expected;
  };
  // Number compares values, so 0012 equals 12, while Title and Content look for the keyword inside
  // the text. The apostrophe in Jesus' must reach SQLite as data and not end a string literal.
  const Case cases[] = {
      {T::Hymn, SearchField::Number, "12", {2}},  // not 120, nor the title holding 12
      {T::Hymn, SearchField::Number, "0012", {2}},
      {T::Hymn, SearchField::Title, "12", {4}},
      {T::Hymn, SearchField::Title, "Jesus'", {2}},
      {T::Hymn, SearchField::Content, "하나님", {1}},
      {T::Hymn21c, SearchField::Number, "12", {1}},
      {T::Versicle, SearchField::Content, "사회", {1, 2}},
      {T::GospelJs, SearchField::Title, "예수", {1}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(db_.OpenTable(c.table), DbStatus::Ok);
    // KeywordSearch takes a tab, not a table: both hymnals share the Hymn tab, and the one opened
    // last is the one searched.
    const WorshipTab tab = c.table == T::Versicle  ? WorshipTab::Versicle
                           : c.table == T::GospelJs ? WorshipTab::Gospel
                                                    : WorshipTab::Hymn;
    EXPECT_EQ(db_.KeywordSearch(tab, std::nullopt, c.field, QString::fromUtf8(c.keyword)),
              DbStatus::Ok);
    EXPECT_EQ(ids(db_.recordsetOf(c.table)), c.expected) << c.keyword;
  }
}

TEST_P(WorshipQueries, NumberSearchWithANonNumberRunsNothing) {
  ASSERT_EQ(db_.OpenTable(T::Hymn), DbStatus::Ok);
  ASSERT_EQ(db_.KeywordSearch(WorshipTab::Hymn, std::nullopt, SearchField::Number, "1"),
            DbStatus::Ok);
  const auto before = db_.hymn().rows();
  const auto filterBefore = db_.hymn().selectValues();
  // Only plain ASCII digits that fit the number type pass: 99999999999 is beyond 32 bits, and ١٢
  // is 12 in Arabic-Indic digits, which Unicode also classes as digits. An empty keyword is
  // refused too, and does not clear the filter.
  for (const char* keyword : {"12a", "", " 12", "-1", "99999999999", "١٢"}) {
    EXPECT_EQ(db_.KeywordSearch(WorshipTab::Hymn, std::nullopt, SearchField::Number,
                                QString::fromUtf8(keyword)),
              DbStatus::IllegalKeyword)
        << keyword;
    EXPECT_EQ(db_.hymn().rows(), before);
    EXPECT_EQ(db_.hymn().selectValues(), filterBefore);
  }
}

TEST_P(WorshipQueries, FilterPersistsWhenTheHymnalChanges) {
  ASSERT_EQ(db_.OpenTable(T::Hymn), DbStatus::Ok);
  ASSERT_EQ(db_.KeywordSearch(WorshipTab::Hymn, std::nullopt, SearchField::Number, "12"),
            DbStatus::Ok);
  // The number filter 12 carries over to the newly opened hymnal, where it meets ID 1; in the
  // first one the same number is ID 2.
  ASSERT_EQ(db_.OpenTable(T::Hymn21c), DbStatus::Ok);
  EXPECT_EQ(ids(db_.hymn()), std::vector<qint64>{1});
  ASSERT_EQ(db_.FilterCategory(WorshipTab::Hymn, std::nullopt), DbStatus::Ok);  // "Init DB"
  EXPECT_EQ(ids(db_.hymn()), (std::vector<qint64>{1, 2}));
}

TEST_P(WorshipQueries, UserPagesByCategory) {
  // The list is seeded to show that OpenUserTable adds to what it is given: 주일 stays first and
  // does not appear twice.
  QStringList categories{QStringLiteral("주일")};
  ASSERT_EQ(db_.OpenUserTable(&categories), DbStatus::Ok);
  // Sorted by page; each category once, in the order met; the empty one left out.
  EXPECT_EQ(ids(db_.user()), (std::vector<qint64>{13, 11, 14, 15, 10, 12}));
  EXPECT_EQ(categories, QStringList({"주일", "Youth", "youth", "청년부"}));

  // On the Gospel tab a category directs the command to user(), while a keyword search without one
  // goes to gospel(), as in the GospelJs case above.
  ASSERT_EQ(db_.FilterCategory(WorshipTab::Gospel, QStringLiteral("청년부")), DbStatus::Ok);
  EXPECT_EQ(ids(db_.user()), (std::vector<qint64>{10, 12}));
  // Categories are told apart by case, as the category list tells them apart.
  ASSERT_EQ(db_.FilterCategory(WorshipTab::Gospel, QStringLiteral("youth")), DbStatus::Ok);
  EXPECT_EQ(ids(db_.user()), std::vector<qint64>{14});
  ASSERT_EQ(db_.FilterCategory(WorshipTab::Gospel, QStringLiteral("없는 분류")), DbStatus::Ok);
  EXPECT_TRUE(db_.user().rows()->empty());

  // Category and keyword apply together: number 5 fits both pages of 청년부, and the content search
  // after it leaves only 12.
  ASSERT_EQ(
      db_.KeywordSearch(WorshipTab::Gospel, QStringLiteral("청년부"), SearchField::Number, "5"),
      DbStatus::Ok);
  EXPECT_EQ(ids(db_.user()), (std::vector<qint64>{10, 12}));
  ASSERT_EQ(db_.KeywordSearch(WorshipTab::Gospel, QStringLiteral("청년부"), SearchField::Content,
                              QStringLiteral("둘")),
            DbStatus::Ok);
  EXPECT_EQ(ids(db_.user()), std::vector<qint64>{12});
}

TEST_P(WorshipQueries, TextsComeBackWholeWithTheirLineBreaks) {
  ASSERT_EQ(db_.ReloadBibleBook(QStringLiteral("창")), DbStatus::NotOpen);  // nothing open yet
  ASSERT_EQ(db_.OpenBibleVersion(0, QStringLiteral("창")), DbStatus::Ok);
  ASSERT_EQ(db_.BibleRange(QStringLiteral("창"), 2, 2, 1, 1), DbStatus::Ok);
  // 가 takes three bytes in UTF-8, so 3000 characters are 9000 bytes; a read that cut the text
  // short or split a character would show here.
  EXPECT_EQ(db_.bible().rows()->content(0), QString(3000, QChar(u'가')));

  ASSERT_EQ(db_.OpenTable(T::Hymn), DbStatus::Ok);
  const WorshipRows& rows = *db_.hymn().rows();
  EXPECT_EQ(rows.record(0),
            (WorshipRecord{1,
                           {},
                           0,
                           0,
                           1,
                           QStringLiteral("만복의 근원"),
                           QStringLiteral("만복의 근원 하나님\r\n온 백성 찬송 드리고\r\n"
                                          "저 천사여 찬송하세\r\n2 찬송 성부 성자 성령\r\n아멘"),
                           {}}));
  EXPECT_EQ(rows.content(rows.findId(3)).size(), 3000);
}

TEST_P(WorshipQueries, FailedRequeryKeepsTheRows) {
  ASSERT_EQ(db_.OpenTable(T::Hymn), DbStatus::Ok);
  const auto before = db_.hymn().rows();
  // Renames the table without going through db_, so its next query names a table that no longer
  // exists.
  ASSERT_TRUE(test::runSql(db_.database(WorshipDbFile::Hymn).path(),
                           "ALTER TABLE [HYMN] RENAME TO [GONE]"));
  EXPECT_EQ(db_.KeywordSearch(WorshipTab::Hymn, std::nullopt, SearchField::Title, "x"),
            DbStatus::Failed);
  EXPECT_FALSE(db_.lastError().isEmpty());
  EXPECT_EQ(db_.hymn().rows(), before);
  // Opening it again fails and closes the recordset.
  EXPECT_EQ(db_.OpenTable(T::Hymn), DbStatus::Failed);
  EXPECT_FALSE(db_.hymn().isOpen());
  EXPECT_TRUE(db_.hymn().rows()->empty());
}

TEST_P(WorshipQueries, StartupFillsEveryRecordset) {
  QStringList categories;
  db_.openAtStartup(&categories);
  EXPECT_EQ(db_.versicle().rows()->size(), 2);
  EXPECT_EQ(db_.gospel().table(), T::GospelJs);
  EXPECT_EQ(db_.user().rows()->size(), 6);
  EXPECT_EQ(categories.size(), 4);
  EXPECT_EQ(db_.hymn().table(), T::Hymn);
  EXPECT_EQ(db_.bible().table(), T::KorNkrv);
  // 15 rows are one book, so start-up loads 창 alone and not the whole version.
  EXPECT_EQ(db_.bible().rows()->size(), 15);
  EXPECT_EQ(db_.bible().rows()->book(0), QStringLiteral("창"));
}

// The lambda names the two runs of each test. GoogleTest accepts only letters, digits and
// underscores in such names, and they must differ.
INSTANTIATE_TEST_SUITE_P(Reads, WorshipQueries, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "native" : "qsqlquery"; });

TEST(WorshipDbOpen, AMissingOrDamagedFileLeavesItsTabEmptyAndItsCommandsUndone) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB"));
  test::buildFixtureDbs(folder);
  // USER and GOSPEL_JS both live in gospel.db, so removing it must stop the user page commands as
  // well as the gospel table.
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/gospel.db")));
  ASSERT_TRUE(test::writeFile(folder + QStringLiteral("/versicle.db"),
                              QByteArray("not a database, but long enough to look like one.")
                                  .repeated(20)));
  WorshipDb db;
  db.open(folder);
  EXPECT_TRUE(db.isOpen(WorshipDbFile::Bible));
  EXPECT_FALSE(db.isOpen(WorshipDbFile::Gospel));
  EXPECT_FALSE(db.isOpen(WorshipDbFile::Versicle));
  EXPECT_FALSE(db.database(WorshipDbFile::Versicle).lastError().isEmpty());

  QStringList categories;
  EXPECT_EQ(db.OpenTable(T::GospelJs), DbStatus::NotOpen);
  EXPECT_EQ(db.OpenUserTable(&categories), DbStatus::NotOpen);
  EXPECT_EQ(db.FilterCategory(WorshipTab::Gospel, QStringLiteral("청년부")), DbStatus::NotOpen);
  EXPECT_EQ(db.OpenTable(T::Versicle), DbStatus::NotOpen);
  EXPECT_EQ(db.InsertUserPage(1, "t", "c", "cat"), DbStatus::NotOpen);
  EXPECT_EQ(db.DeleteUserPage(10), DbStatus::NotOpen);
  EXPECT_EQ(db.DeleteCategory(QStringLiteral("청년부")), DbStatus::NotOpen);
  EXPECT_EQ(db.SaveText(T::GospelJs, 1, 1, "t", "c"), DbStatus::NotOpen);
  EXPECT_TRUE(categories.isEmpty());
  EXPECT_TRUE(db.gospel().rows()->empty());
  EXPECT_TRUE(db.user().rows()->empty());
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/gospel.db")));  // opening creates nothing
  EXPECT_EQ(db.OpenTable(T::Hymn), DbStatus::Ok);
}

// A database made elsewhere is refused at open when its schema is not the program's: a view can
// run without end at start-up, a trigger runs on the program's own writes.
TEST(WorshipDbOpen, ADatabaseWithAnotherSchemaIsRefusedWithItsReason) {
  const struct {
    const char* name;
    WorshipDbFile file;
    const char* sql;
    const char* reason;
  } cases[] = {
      {"recursive view", WorshipDbFile::Versicle,
       "DROP TABLE [VERSICLE]; CREATE VIEW [VERSICLE] AS WITH RECURSIVE r(n) AS (SELECT 1 UNION "
       "ALL SELECT n + 1 FROM r) SELECT n AS ID, n AS PAGE, '' AS TITLE, '' AS CONTENT FROM r",
       "view"},
      {"trigger", WorshipDbFile::Gospel,
       "CREATE TRIGGER wipe AFTER INSERT ON [USER] BEGIN DELETE FROM [GOSPEL_JS]; "
       "UPDATE [USER] SET [CONTENT] = 'x' WHERE [ID] = new.[ID]; END",
       "trigger wipe"},
      {"extra table", WorshipDbFile::Hymn, "CREATE TABLE [NOTES] (a)", "NOTES"},
      {"missing table", WorshipDbFile::Hymn, "DROP TABLE [HYMN21C]", "[HYMN21C] is missing"},
      {"extra column", WorshipDbFile::Versicle, "ALTER TABLE [VERSICLE] ADD COLUMN [NOTE] TEXT",
       "NOTE"},
      {"generated column", WorshipDbFile::Hymn,
       "ALTER TABLE [HYMN] ADD COLUMN [G] TEXT GENERATED ALWAYS AS (upper([TITLE])) VIRTUAL", "G"},
  };
  for (const auto& c : cases) {
    test::TempHome home;
    const QString folder = home.path(QStringLiteral("DB"));
    test::buildFixtureDbs(folder);
    const QString path = folder + u'/' + worshipDbFileName(c.file);
    QString error;
    ASSERT_TRUE(test::runSql(path, QString::fromUtf8(c.sql), nullptr, &error)) << error.toStdString();
    // Read after the alteration and again after close(): the refused file must stay the same byte
    // for byte, so neither the check at open nor start-up may write to it.
    const QByteArray before = test::readFile(path);
    WorshipDb db;
    db.open(folder);
    EXPECT_FALSE(db.isOpen(c.file)) << c.name;
    const QString why = db.database(c.file).lastError();
    EXPECT_TRUE(why.contains(worshipDbFileName(c.file))) << why.toStdString();
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
    QStringList categories;
    db.openAtStartup(&categories);  // returns: nothing runs on the refused file
    // InsertUserPage writes to USER in gospel.db, so it is refused only in the trigger case; in
    // the others that file opened normally.
    EXPECT_EQ(db.InsertUserPage(1, "t", "c", "cat"),
              c.file == WorshipDbFile::Gospel ? DbStatus::NotOpen : DbStatus::Ok);
    db.close();
    EXPECT_EQ(test::readFile(path), before) << c.name;
  }
}

// A statement that runs past the time limit is interrupted and fails; the next one runs.
TEST(WorshipDbOpen, AStatementPastItsTimeLimitFails) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB"));
  const QString path = test::buildFixtureDb(folder, WorshipDbFile::Hymn);
  WorshipDatabase db;
  ASSERT_TRUE(db.open(path, WorshipDbFile::Hymn)) << db.lastError().toStdString();
  if (!db.readsNatively()) GTEST_SKIP() << "the Qt driver runs on another SQLite library";
  db.setQueryTimeLimit(std::chrono::milliseconds(50));
  // count(*) yields its single row only after r is exhausted, which never happens, so the limit
  // has to act within one step and not between rows.
  const QString endless = QStringLiteral(
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r");
  std::vector<qint64> out;
  EXPECT_FALSE(db.selectIntegers(endless, {}, &out));
  EXPECT_TRUE(db.lastError().contains(QStringLiteral("interrupt"), Qt::CaseInsensitive))
      << db.lastError().toStdString();
  EXPECT_FALSE(db.exec(QStringLiteral("CREATE TABLE t AS ") + endless));
  out.clear();
  EXPECT_TRUE(db.selectIntegers(QStringLiteral("SELECT count(*) FROM [HYMN]"), {}, &out));
}

}  // namespace
}  // namespace orvella
