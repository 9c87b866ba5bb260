#include "worship/kjv_import.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/bible_books.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

TEST(KjvText, BooksFollowInCanonicalOrder) {
  std::vector<KjvVerse> verses;
  QString error;
  ASSERT_TRUE(parseKjvText(test::kjvLikeText(), &verses, &error)) << error.toStdString();
  ASSERT_EQ(verses.size(), 66u * 4);
  EXPECT_EQ(verses.front().book, 0);
  EXPECT_EQ(verses.front().text, QStringLiteral("Book 0 verse 1.1"));
  // With four verses a book, index 5 is the second verse of book 1, books being counted from 0.
  EXPECT_EQ(verses[5].book, 1);
  EXPECT_EQ(verses[5].chapter, 1);
  EXPECT_EQ(verses[5].verse, 2);
  EXPECT_EQ(verses.back().book, 65);

  ASSERT_TRUE(parseKjvText(test::kjvLikeText().replace("\n", "\r\n"), &verses, &error));
  EXPECT_EQ(verses.back().text, QStringLiteral("Book 65 verse 2.2"));
}

TEST(KjvText, AnythingElseIsRefused) {
  const QByteArray good = test::kjvLikeText();
  const std::pair<QByteArray, const char*> cases[] = {
      {test::kjvLikeText(65), "65 books"},
      {good + "Zz1:1 one more book\n", "more than 66"},
      {"Ge1:1 text\n" + good, "more than 66"},
      {good + "Zz1:1\n", "line 265"},
      {"Ge1 no verse\n" + good, "line 1"},
      {"Ge0:1 chapter zero\n" + good, "line 1"},
      {"1:1 no book\n" + good, "line 1"},
      {"Ge1:1text\n" + good, "line 1"},
      {"", "0 books"},
  };
  for (const auto& [text, why] : cases) {
    std::vector<KjvVerse> verses;
    QString error;
    EXPECT_FALSE(parseKjvText(text, &verses, &error)) << why;
    EXPECT_TRUE(error.contains(QLatin1String(why))) << error.toStdString() << " / " << why;
    EXPECT_TRUE(verses.empty());
  }
}

TEST(KjvText, FillsTheEnglishTableWithKoreanBookNames) {
  test::TempHome home;
  const QString text = home.path(QStringLiteral("kjv.txt"));
  ASSERT_TRUE(test::writeFile(text, test::kjvLikeText()));
  // The script exits with 3 unless its first two arguments are exactly these, so a successful fill
  // also proves which range was asked for.
  ASSERT_TRUE(test::writeScript(home.path(QStringLiteral("bible")),
                                "[ \"$1 $2\" = '-f Ge1:1-Re22:21' ] || exit 3\ncat '" +
                                    QFile::encodeName(text) + "'"));
  const QString path = home.path(QStringLiteral("bible.db"));
  ASSERT_TRUE(test::runSql(path, createTableSql(WorshipTable::EngKjv)));
  WorshipDatabase db;
  ASSERT_TRUE(db.open(path));
  QString error;
  ASSERT_TRUE(fillKjv(db, {home.path(QStringLiteral("bible")), 10000}, &error))
      << error.toStdString();
  // IDs run from 1 across all books, so 264 is the last of 66 * 4 verses.
  EXPECT_EQ(test::queryRows(path, "SELECT [ID], [BOOK], [CHAP], [PAR], [CONTENT] FROM [ENGKJV] "
                                  "WHERE [ID] IN (1, 264) ORDER BY [ID]"),
            QStringList({"1|창|1|1|Book 0 verse 1.1", "264|계|2|2|Book 65 verse 2.2"}));
  EXPECT_FALSE(fillKjv(db, {home.path(QStringLiteral("missing")), 10000}, &error));
}

}  // namespace
}  // namespace orvella
