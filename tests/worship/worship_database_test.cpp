#include "worship/worship_database.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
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
  EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("missing.db"))));
  EXPECT_FALSE(db.open(home.root()));  // a folder
  ASSERT_TRUE(test::writeFile(home.path(QStringLiteral("text.db")), QByteArray(4096, 'x')));
  EXPECT_FALSE(db.open(home.path(QStringLiteral("text.db"))));
  EXPECT_FALSE(db.lastError().isEmpty());
  EXPECT_FALSE(db.isOpen());
  EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
  EXPECT_FALSE(db.exec(QStringLiteral("SELECT 1")));
}

}  // namespace
}  // namespace orvella
