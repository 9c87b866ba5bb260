/*
 * Checks the fixed facts about the worship tables by return value alone, without opening a
 * database. One test walks the table enum against a list of bracketed names in both directions,
 * the other walks files to tables and back and then compares generated SQL letter for letter. Both
 * loops cast plain integers to the enums, so enum order matters here.
 */
#include "worship/db_schema.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(WorshipTables, OnlyTheNineteenBracketedNamesAreTables) {
  const char* const names[] = {"[KORNKRV]", "[KORHRV]", "[KORKCB]", "[KOREASY]", "[KORNRSV]",
                               "[KORKKJV]", "[KORTKV]", "[KORKLB]", "[ENGKJV]", "[ENGNIV]",
                               "[ENGNKJV]", "[ENGNLT]", "[ENGNRSV]", "[HYMN]", "[HYMN21C]",
                               "[GOSPEL_JS]", "[GOSPEL_WS]", "[USER]", "[VERSICLE]"};
  // The position in the list is the enum value: 13 must give [HYMN], and [HYMN] must give 13 back.
  // A new table needs its name at the same position.
  for (int i = 0; i < kWorshipTableCount; ++i) {
    const auto t = static_cast<WorshipTable>(i);
    EXPECT_EQ(worshipTableName(t), QLatin1String(names[i]));
    EXPECT_EQ(worshipTableFromName(QString::fromLatin1(names[i])), t);
  }
  // A schedule file's table text never becomes SQL unless it is one of them exactly.
  for (const char* name : {"", "[]", "HYMN", "[hymn]", "[HYMN] ", "[USER] WHERE 0=1 UNION SELECT 1",
                           "[HYMN]; DELETE FROM [USER]", "[[HYMN]]", "[HYMN"})
    EXPECT_FALSE(worshipTableFromName(QString::fromUtf8(name))) << name;
  // The bare lookup ignores case but takes no brackets, while the bracketed one above refuses
  // "[hymn]".
  EXPECT_EQ(worshipTableFromBareName(u"hymn21c"), WorshipTable::Hymn21c);
  EXPECT_FALSE(worshipTableFromBareName(u"[HYMN]"));
}

TEST(WorshipTables, BelongToTheirFilesWithTheirColumnsInOrder) {
  EXPECT_EQ(bibleVersionTable(0), WorshipTable::KorNkrv);
  EXPECT_EQ(bibleVersionTable(12), WorshipTable::EngNrsv);
  EXPECT_FALSE(bibleVersionTable(-1));
  // 13 is the enum value of the first hymn table, so a bare cast without a range check would
  // return it as a Bible.
  EXPECT_FALSE(bibleVersionTable(13));
  // A table listed under two files fails the check on its own file; one listed under none leaves
  // the total short.
  int total = 0;
  for (int f = 0; f < kWorshipDbFileCount; ++f) {
    const auto file = static_cast<WorshipDbFile>(f);
    for (WorshipTable t : worshipTablesOf(file)) {
      EXPECT_EQ(worshipDbFileOf(t), file);
      ++total;
    }
  }
  EXPECT_EQ(total, kWorshipTableCount);
  EXPECT_EQ(worshipTablesOf(WorshipDbFile::Gospel).size(), 3u);
  EXPECT_EQ(worshipDbFileName(WorshipDbFile::Versicle), QStringLiteral("versicle.db"));
  EXPECT_EQ(worshipMdbFileName(WorshipDbFile::Bible), QStringLiteral("bible.mdb"));

  EXPECT_EQ(createTableSql(WorshipTable::EngKjv),
            QStringLiteral("CREATE TABLE [ENGKJV] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "[BOOK] TEXT, [CHAP] INTEGER, [PAR] INTEGER, [CONTENT] TEXT)"));
  EXPECT_EQ(createTableSql(WorshipTable::Hymn),
            QStringLiteral("CREATE TABLE [HYMN] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "[PAGE] INTEGER, [TITLE] TEXT, [CONTENT] TEXT)"));
  EXPECT_TRUE(
      createTableSql(WorshipTable::User).endsWith(QStringLiteral("[CONTENT] TEXT, [CAT] TEXT)")));
  EXPECT_EQ(
      createIndexSql(WorshipTable::KorNkrv),
      QStringLiteral("CREATE INDEX [KORNKRV_BOOK_CHAP_PAR] ON [KORNKRV] ([BOOK], [CHAP], [PAR])"));
  // An empty string means the table has no index, and callers must test for it before running the
  // SQL.
  EXPECT_TRUE(createIndexSql(WorshipTable::Versicle).isEmpty());
}

}  // namespace
}  // namespace orvella
