/*
 * Runs the start-up preparation of the worship databases in temporary homes and checks the files
 * it leaves. Each run reports one action per database file, with the Bible first: Created,
 * Existing or Failed. The tests cover a fresh home, a missing King James program, files already
 * present, a file of no bytes and a folder that cannot be made. Contents are mostly read back
 * through queryRows, which opens the file with SQLite directly and so does not lean on WorshipDb.
 */
#include "worship/db_setup.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/folders.h"
#include "project/settings_files.h"
#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

using Action = WorshipDbSetup::Action;

// Hidden files are listed too, so a leftover under a dotted name would break the exact comparisons
// below. Sorting by name makes the result comparable with a fixed list.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString bare(const QString& bracketed) { return bracketed.mid(1).chopped(1); }

// The "name" column of a table-valued pragma, in order.
QStringList namesOf(const QString& db, const QString& pragma) {
  // SQLite returns no rows for an index that does not exist, so an empty list here means "absent"
  // and not an error.
  return test::queryRows(db, QStringLiteral("SELECT name FROM ") + pragma);
}

// The start-up of a fresh home, with Debian's King James text.
TEST(WorshipDbSetup, FirstStartMakesEveryTableAndTheKingJamesText) {
  test::TempHome home;
  // Has to come after the temporary home is made and before the databases are opened, since the
  // shared data folder is worked out from these roots.
  InitFileServices(folderRootsFromEnvironment());
  WorshipDb db;
  const QStringList lines = openWorshipDatabases(&db);
  const QString folder = GetSharedDataFolder() + QStringLiteral("DB/");
  // One line is reported per file. The test stops here on a wrong count because lines[0] is read
  // next.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("worship database %1bible.db: created").arg(folder));
  EXPECT_EQ(entries(folder), QStringList({"bible.db", "gospel.db", "hymn.db", "versicle.db"}));

  for (int f = 0; f < kWorshipDbFileCount; ++f) {
    const auto file = static_cast<WorshipDbFile>(f);
    EXPECT_TRUE(db.isOpen(file));
    const QString path = folder + worshipDbFileName(file);
    for (WorshipTable t : worshipTablesOf(file)) {
      const QString name = bare(worshipTableName(t));
      QStringList columns;
      for (WorshipColumn c : worshipColumnsOf(t)) columns << bare(worshipColumnName(c));
      EXPECT_EQ(namesOf(path, QStringLiteral("pragma_table_info('%1')").arg(name)), columns);
      // The name is built for every table, but only Bible tables have such an index; for the
      // others the query must come back empty.
      const QString index = name + QStringLiteral("_BOOK_CHAP_PAR");
      EXPECT_EQ(namesOf(path, QStringLiteral("pragma_index_info('%1')").arg(index)),
                isBibleTable(t) ? QStringList({"BOOK", "CHAP", "PAR"}) : QStringList());
      // The King James table is the only one filled on a first start; its rows are checked
      // separately below.
      if (t != WorshipTable::EngKjv) {
        EXPECT_EQ(test::queryRows(path, QStringLiteral("SELECT count(*) FROM ") + worshipTableName(t)),
                  QStringList{"0"});
      }
    }
  }

  const QString bible = folder + QStringLiteral("bible.db");
  auto kjv = [&bible](const char* sql) { return test::queryRows(bible, QString::fromUtf8(sql)); };
  // IDs are unique, so 31102 rows running from 1 to 31102 leave no gap in the numbering.
  EXPECT_EQ(kjv("SELECT count(*), count(DISTINCT [BOOK]), min([ID]), max([ID]) FROM [ENGKJV]"),
            QStringList{"31102|66|1|31102"});
  // The BOOK column holds the Korean abbreviation even for English text. SELECT * also fixes the
  // column order: ID, book, chapter, verse, content.
  EXPECT_EQ(kjv("SELECT * FROM [ENGKJV] WHERE [ID] IN (1, 31102) ORDER BY [ID]"),
            QStringList({"1|창|1|1|In the beginning God created the heaven and the earth.",
                         "31102|계|22|21|The grace of our Lord Jesus Christ be with you all. Amen."}));
  EXPECT_EQ(kjv("SELECT count(*), max([CHAP]) FROM [ENGKJV] WHERE [BOOK] = '시'"),
            QStringList{"2461|150"});
  // Finding a known sentence by its text shows that content and reference belong together, which
  // the counts alone would not.
  EXPECT_EQ(kjv("SELECT [BOOK], [CHAP], [PAR] FROM [ENGKJV] "
                "WHERE [CONTENT] LIKE 'The book of the generation of Jesus Christ%'"),
            QStringList{"마|1|1"});

  // A new user can search the English Bible at once.
  ASSERT_EQ(db.OpenBibleVersion(8, QStringLiteral("요")), DbStatus::Ok);
  // Chapters 3 to 3 and verses 16 to 16 select the single row of John 3:16. The range is read from
  // the version opened just before, number 8, which is [ENGKJV].
  ASSERT_EQ(db.BibleRange(QStringLiteral("요"), 3, 3, 16, 16), DbStatus::Ok);
  ASSERT_EQ(db.bible().rows()->size(), 1);
  EXPECT_TRUE(
      db.bible().rows()->content(0).startsWith(QStringLiteral("For God so loved the world")));
}

TEST(WorshipDbSetup, WithoutTheKingJamesTextTheBibleIsTriedAgainLater) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB/"));
  WorshipTools tools;
  // Nothing exists at this path yet. The script is written to the same path later, so the second
  // run uses the same tools unchanged.
  tools.kjv.program = home.path(QStringLiteral("no-such-program"));
  const std::vector<WorshipDbSetup> first = prepareWorshipDatabases(folder, tools);
  EXPECT_EQ(first[0].action, Action::Failed);
  EXPECT_TRUE(first[0].error.contains(QStringLiteral("no-such-program")))
      << first[0].error.toStdString();
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(first[i].action, Action::Created);
  // The failed build leaves no bible.db behind, not even a partial one. A leftover with bytes in
  // it could be taken for an existing database on the next start.
  EXPECT_EQ(entries(folder), QStringList({"gospel.db", "hymn.db", "versicle.db"}));

  ASSERT_TRUE(test::writeFile(home.path(QStringLiteral("kjv.txt")), test::kjvLikeText()));
  ASSERT_TRUE(test::writeScript(
      tools.kjv.program, "cat '" + QFile::encodeName(home.path(QStringLiteral("kjv.txt"))) + "'"));
  const std::vector<WorshipDbSetup> second = prepareWorshipDatabases(folder, tools);
  EXPECT_EQ(second[0].action, Action::Created);
  for (size_t i = 1; i < second.size(); ++i) EXPECT_EQ(second[i].action, Action::Existing);
  // 66 books of 2 chapters of 2 verses make 264 rows.
  EXPECT_EQ(test::queryRows(folder + QStringLiteral("bible.db"), "SELECT count(*) FROM [ENGKJV]"),
            QStringList{"264"});
}

TEST(WorshipDbSetup, ExistingFilesAreNeverReplaced) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB/"));
  test::buildFixtureDbs(folder);
  std::vector<QByteArray> before;
  for (int f = 0; f < kWorshipDbFileCount; ++f) {
    const auto file = static_cast<WorshipDbFile>(f);
    before.push_back(test::readFile(folder + worshipDbFileName(file)));
    // An Access file beside each database must not set off a new import when the database is
    // already there.
    ASSERT_TRUE(test::writeFile(folder + worshipMdbFileName(file), "Access file"));
  }
  WorshipTools tools;  // any run of a tool would fail
  // None of these programs exist, so an attempt to run one would show up as a failure instead of
  // Existing.
  tools.mdb = {home.path(QStringLiteral("none")), home.path(QStringLiteral("none")), 1000};
  tools.kjv = {home.path(QStringLiteral("none")), 1000};
  for (const WorshipDbSetup& s : prepareWorshipDatabases(folder, tools)) {
    EXPECT_EQ(s.action, Action::Existing) << s.error.toStdString();
    // Compared byte for byte, so even a rewrite with the same rows but another layout would be
    // noticed.
    EXPECT_EQ(test::readFile(folder + worshipDbFileName(s.file)),
              before[static_cast<size_t>(s.file)]);
  }
}

// A file of no bytes has no tables: it is built as a missing one is, and the others stay.
TEST(WorshipDbSetup, AnEmptyFileIsBuiltAsAMissingOne) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB/"));
  test::buildFixtureDbs(folder);
  const QString hymn = folder + QStringLiteral("hymn.db");
  // Cuts the fixture database down to zero bytes, so the rows it held are gone.
  ASSERT_TRUE(test::writeFile(hymn, QByteArray()));
  const QByteArray bible = test::readFile(folder + QStringLiteral("bible.db"));
  for (const WorshipDbSetup& s : prepareWorshipDatabases(folder)) {
    EXPECT_EQ(s.action, s.file == WorshipDbFile::Hymn ? Action::Created : Action::Existing)
        << s.error.toStdString();
  }
  EXPECT_EQ(test::readFile(folder + QStringLiteral("bible.db")), bible);
  // The query succeeds only if the table was made again, and the count of 0 shows that the fixture
  // rows did not come back.
  EXPECT_EQ(test::queryRows(hymn, QStringLiteral("SELECT count(*) FROM [HYMN21C]")),
            QStringList{"0"});
  WorshipDb db;
  db.open(folder);
  EXPECT_TRUE(db.isOpen(WorshipDbFile::Hymn)) << db.database(WorshipDbFile::Hymn).lastError().toStdString();
  // Checked after the database was opened, so a journal or temporary file named after hymn.db
  // would be caught as well.
  EXPECT_EQ(entries(folder).filter(QStringLiteral("hymn")), QStringList{"hymn.db"});
}

TEST(WorshipDbSetup, FailsWhenTheFolderCannotBeMade) {
  test::TempHome home;
  // A plain file already has the folder's name, so no directory can be made there and every
  // database reports its own error.
  ASSERT_TRUE(test::writeFile(home.path(QStringLiteral("DB")), "a file in the way"));
  for (const WorshipDbSetup& s : prepareWorshipDatabases(home.path(QStringLiteral("DB")))) {
    EXPECT_EQ(s.action, Action::Failed);
    EXPECT_FALSE(s.error.isEmpty());
  }
}

}  // namespace
}  // namespace orvella
