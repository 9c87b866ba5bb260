/*
 * Runs the one-file database wrapper against real files in a temporary home: which files it agrees
 * to open, how its Qt connections are named and released, and how its error text is put together.
 * The checks rest on process-wide state, Qt's list of connection names and the installed message
 * handler, so a connection or handler left behind would upset later tests.
 */
#include "worship/worship_database.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/sql_error_text.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg) g_messages << text;
}

TEST(WorshipDatabase, ConnectionsHaveTheirOwnNamesAndCloseCleanly) {
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB"));
  test::buildFixtureDbs(folder);
  g_messages.clear();
  const QtMessageHandler old = qInstallMessageHandler(collect);
  {
    // The inner block makes both destructors run while collect() is still installed, so a warning
    // Qt prints as connections are removed, such as one still in use, lands in g_messages.
    WorshipDb first;
    WorshipDb second;
    first.open(folder);
    second.open(folder);
    QStringList names;
    for (WorshipDb* db : {&first, &second}) {
      for (int f = 0; f < kWorshipDbFileCount; ++f) {
        const WorshipDatabase& d = db->database(static_cast<WorshipDbFile>(f));
        EXPECT_TRUE(d.isOpen());
        names << d.connectionName();
      }
      QStringList categories;
      db->openAtStartup(&categories);
    }
    names.removeDuplicates();
    // Two objects with four files each give 8 names; a name shared by both would drop out as a
    // duplicate.
    EXPECT_EQ(names.size(), 8);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), 8);
    first.open(folder);  // opening again closes what was open
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), 8);
    EXPECT_EQ(first.OpenTable(WorshipTable::Hymn), DbStatus::Ok);
  }
  qInstallMessageHandler(old);
  EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
  EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join(u'\n').toStdString();
}

TEST(WorshipDatabase, OpensOnlyAnExistingDatabaseFile) {
  test::TempHome home;
  WorshipDatabase db;
  EXPECT_FALSE(db.open(home.path(QStringLiteral("missing.db"))));
  // SQLite by default creates a file it cannot find, so the failed open must also leave nothing on
  // disk.
  EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("missing.db"))));
  EXPECT_FALSE(db.open(home.root()));  // a folder
  // SQLite reads a file's header only when first asked for data, so open() has to touch the
  // content to refuse this text.
  ASSERT_TRUE(test::writeFile(home.path(QStringLiteral("text.db")), QByteArray(4096, 'x')));
  EXPECT_FALSE(db.open(home.path(QStringLiteral("text.db"))));
  EXPECT_FALSE(db.lastError().isEmpty());
  EXPECT_FALSE(db.isOpen());
  EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
  EXPECT_FALSE(db.exec(QStringLiteral("SELECT 1")));
}

// A database error reaches the operator's messages as one phrase: what the driver was doing, a
// colon, what the database said; never the two run together.
TEST(WorshipDatabase, AnErrorReadsAsTheDriversStepThenTheDatabasesCause) {
  struct Case { const char* driver; const char* database; const char* text; };
  // Both parts are trimmed, and the colon appears only when both have text.
  const Case cases[] = {
      {"Unable to fetch row", "disk I/O error", "Unable to fetch row: disk I/O error"},
      {" Unable to fetch row ", "database or disk is full\n", "Unable to fetch row: database or disk is full"},
      {"", "disk I/O error", "disk I/O error"},
      {"Driver not loaded", "", "Driver not loaded"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sqlErrorText(QSqlError(QString::fromUtf8(c.driver), QString::fromUtf8(c.database))),
              QString::fromUtf8(c.text))
        << c.driver << " / " << c.database;

  // What a failed statement leaves behind reads so too.
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB"));
  test::buildFixtureDbs(folder);
  WorshipDatabase db;
  ASSERT_TRUE(db.open(folder + u'/' + worshipDbFileName(WorshipDbFile::Hymn)));
  EXPECT_FALSE(db.exec(QStringLiteral("SELECT * FROM [NO_SUCH_TABLE]")));
  // [^:]+ lets no colon come before the first one, so the cause must follow the driver's step
  // directly.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][^:]+: no such table: NO_SUCH_TABLE"))
                  .match(db.lastError())
                  .hasMatch())
      << db.lastError().toStdString();
}

}  // namespace
}  // namespace orvella
