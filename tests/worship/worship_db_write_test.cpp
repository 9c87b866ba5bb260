/*
 * Checks the commands that change the worship databases by looking at the files themselves rather
 * than at the recordsets. Each fixture test builds fresh files, opens them, runs saves, inserts or
 * deletes, and queries the file by path to see what was stored. Where a write has to fail, a
 * trigger is added after the open, because a file that already holds one is refused when it is
 * opened. A last test, without a database, covers the check of page fields given as text.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

using T = WorshipTable;

class WorshipWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    test::buildFixtureDbs(folder_);
    db_.open(folder_);
  }
  QString path(WorshipDbFile file) const { return db_.database(file).path(); }
  // Each row comes back as one string with its columns joined by |, such as 6|청년부.
  QStringList rows(WorshipDbFile file, const char* sql) const {
    return test::queryRows(path(file), QString::fromUtf8(sql));
  }

  test::TempHome home_;
  const QString folder_ = home_.path(QStringLiteral("DB"));
  WorshipDb db_;
};

TEST_F(WorshipWrites, SaveWritesTheRowAndKeepsLineBreaks) {
  ASSERT_EQ(
      db_.SaveText(T::Hymn, 2, 13, QStringLiteral("새 제목's"), QStringLiteral("첫 줄\r\n둘째 줄")),
      DbStatus::Ok);
  // The comparison runs inside SQLite and yields 1 when the stored text matches with its CR LF,
  // char(13, 10), so no line break has to pass through the joined output.
  EXPECT_EQ(rows(WorshipDbFile::Hymn,
                 "SELECT [PAGE], [TITLE], [CONTENT] = '첫 줄' || char(13, 10) || "
                 "'둘째 줄' FROM [HYMN] WHERE [ID] = 2"),
            QStringList{"13|새 제목's|1"});
  const QString longText(5000, QChar(u'말'));
  ASSERT_EQ(db_.SaveVerse(T::KorNkrv, 100, longText), DbStatus::Ok);
  // length() counts characters, not bytes, hence 5000; book, chapter and verse stay, as SaveVerse
  // changes the text alone.
  EXPECT_EQ(rows(WorshipDbFile::Bible,
                 "SELECT length([CONTENT]), [BOOK], [CHAP], [PAR] FROM [KORNKRV] WHERE [ID] = 100"),
            QStringList{"5000|창|1|1"});
  // The user pages are saved the same way.
  ASSERT_EQ(db_.SaveText(T::User, 10, 6, "t", "c"), DbStatus::Ok);
  EXPECT_EQ(rows(WorshipDbFile::Gospel, "SELECT [PAGE], [CAT] FROM [USER] WHERE [ID] = 10"),
            QStringList{"6|청년부"});
}

TEST_F(WorshipWrites, SaveReportsWhatItCouldNotWrite) {
  // Another kind of table, a row that is gone, a database that refuses the write.
  EXPECT_EQ(db_.SaveVerse(T::Hymn, 1, "x"), DbStatus::BadArgument);
  EXPECT_EQ(db_.SaveText(T::EngKjv, 1, 1, "t", "x"), DbStatus::BadArgument);
  // An update that meets no row is not an SQL error, so a missing ID has to be told apart from
  // success.
  EXPECT_EQ(db_.SaveText(T::Hymn, 999, 1, "t", "x"), DbStatus::NotFound);
  EXPECT_EQ(db_.SaveVerse(T::EngKjv, 999, "x"), DbStatus::NotFound);
  ASSERT_TRUE(test::runSql(path(WorshipDbFile::Hymn),
                           "CREATE TRIGGER refuse BEFORE UPDATE ON [HYMN] "
                           "BEGIN SELECT RAISE(ABORT, 'the file is read-only'); END"));
  EXPECT_EQ(db_.SaveText(T::Hymn, 2, 13, "t", "x"), DbStatus::Failed);
  EXPECT_TRUE(db_.lastError().contains(QStringLiteral("read-only")))
      << db_.lastError().toStdString();
  EXPECT_EQ(rows(WorshipDbFile::Hymn, "SELECT [PAGE], [TITLE] FROM [HYMN] WHERE [ID] = 2"),
            QStringList{"12|Jesus' love"});
}

TEST_F(WorshipWrites, InsertedPagesGetIdsThatAreNeverReused) {
  qint64 first = 0, second = 0;
  ASSERT_EQ(db_.InsertUserPage(7, "제목", "내용\r\n둘째", "청년부", &first), DbStatus::Ok);
  EXPECT_EQ(first, 16);
  EXPECT_EQ(
      rows(WorshipDbFile::Gospel, "SELECT [PAGE], [TITLE], [CAT] FROM [USER] WHERE [ID] = 16"),
      QStringList{"7|제목|청년부"});
  // A schedule item may still name a deleted page: its ID must not come to name a new one.
  ASSERT_EQ(db_.DeleteUserPage(first), DbStatus::Ok);
  // With 16 gone the highest ID is 15 again, so taking the highest plus one would give 16 a second
  // time.
  ASSERT_EQ(db_.InsertUserPage(8, "t", "c", "청년부", &second), DbStatus::Ok);
  EXPECT_EQ(second, 17);
}

TEST_F(WorshipWrites, DeleteRemovesOnlyThatPage) {
  // 10 and 12 share category and page number.
  ASSERT_EQ(db_.DeleteUserPage(12), DbStatus::Ok);
  EXPECT_EQ(rows(WorshipDbFile::Gospel, "SELECT [ID] FROM [USER] WHERE [CAT] = '청년부'"),
            QStringList{"10"});
  EXPECT_EQ(db_.DeleteUserPage(12), DbStatus::NotFound);
}

TEST_F(WorshipWrites, DeleteCategoryRemovesItsPagesAndNamesThem) {
  // Both calls share this vector: the second leaves {14} alone, so the list is replaced and not
  // added to. Pages of Youth survive the deletion of youth.
  std::vector<qint64> deleted;
  ASSERT_EQ(db_.DeleteCategory(QStringLiteral("청년부"), &deleted), DbStatus::Ok);
  EXPECT_EQ(deleted, (std::vector<qint64>{10, 12}));
  ASSERT_EQ(db_.DeleteCategory(QStringLiteral("youth"), &deleted), DbStatus::Ok);
  EXPECT_EQ(deleted, std::vector<qint64>{14});
  EXPECT_EQ(rows(WorshipDbFile::Gospel, "SELECT [ID] FROM [USER] ORDER BY [ID]"),
            QStringList({"11", "13", "15"}));
}

TEST_F(WorshipWrites, DeleteCategoryThatFailsDeletesNothing) {
  // The trigger refuses only page 12, so page 10 may already be deleted when the failure comes and
  // has to be restored.
  ASSERT_TRUE(test::runSql(path(WorshipDbFile::Gospel),
                           "CREATE TRIGGER refuse BEFORE DELETE ON [USER] WHEN OLD.[ID] = 12 "
                           "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
  // Starts with 99 to show that a failed call leaves the caller's list as it was.
  std::vector<qint64> deleted{99};
  EXPECT_EQ(db_.DeleteCategory(QStringLiteral("청년부"), &deleted), DbStatus::Failed);
  EXPECT_EQ(deleted, std::vector<qint64>{99});
  EXPECT_EQ(rows(WorshipDbFile::Gospel, "SELECT count(*) FROM [USER] WHERE [CAT] = '청년부'"),
            QStringList{"2"});
  // The connection is usable afterwards.
  EXPECT_EQ(db_.InsertUserPage(1, "t", "c", "청년부"), DbStatus::Ok);
}

TEST(PageFields, EveryFieldIsNeededAndTheNumberIsDecimal) {
  struct Case {
    const char* number;
    const char* title;
    const char* content;
    PageFieldCheck expected;
    int page;
  };
  // An empty number is reported as an empty field, not as an illegal number, so emptiness takes
  // precedence. 2147483647 is the largest 32-bit int and passes; one more does not fit and is
  // illegal.
  const Case cases[] = {
      {"12", "제목", "내용", PageFieldCheck::Ok, 12},
      {"", "제목", "내용", PageFieldCheck::EmptyField, 0},
      {"12", "", "내용", PageFieldCheck::EmptyField, 0},
      {"12", "제목", "", PageFieldCheck::EmptyField, 0},
      {"12a", "제목", "내용", PageFieldCheck::IllegalNumber, 0},
      {"abc", "제목", "내용", PageFieldCheck::IllegalNumber, 0},
      {"2147483648", "제목", "내용", PageFieldCheck::IllegalNumber, 0},
      {"2147483647", "제목", "내용", PageFieldCheck::Ok, 2147483647},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a refused number shows as 0 and not as the page before.
    int page = 0;
    EXPECT_EQ(checkPageFields(QString::fromUtf8(c.number), QString::fromUtf8(c.title),
                              QString::fromUtf8(c.content), &page),
              c.expected)
        << c.number << "/" << c.title << "/" << c.content;
    EXPECT_EQ(page, c.page) << c.number;
  }
}

}  // namespace
}  // namespace orvella
