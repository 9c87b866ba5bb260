#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/support/temp_home.h"
#include "worship/db_schema.h"
#include "worship/worship_db.h"

// Worship database fixtures: the program's own schema plus the rows of a SQL script kept in
// tests/fixtures/worship/, built into a fresh file when a test starts.
namespace orvella::test {

// Runs SQL on a database file through the bare SQLite API; rows come back as "a|b" lines.
inline bool runSql(const QString& dbPath, const QString& sql, QStringList* rows = nullptr,
                   QString* error = nullptr) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  bool ok =
      sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, flags, nullptr) == SQLITE_OK;
  char* message = nullptr;
  if (ok) {
    auto collect = [](void* out, int n, char** values, char**) {
      QStringList fields;
      for (int i = 0; i < n; ++i) fields << (values[i] ? QString::fromUtf8(values[i]) : QString());
      if (out) static_cast<QStringList*>(out)->append(fields.join(u'|'));
      return 0;
    };
    ok = sqlite3_exec(db, sql.toUtf8().constData(), collect, rows, &message) == SQLITE_OK;
  }
  if (!ok && error) *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  sqlite3_close(db);
  return ok;
}

inline QStringList queryRows(const QString& dbPath, const QString& sql) {
  QStringList rows;
  QString error;
  EXPECT_TRUE(runSql(dbPath, sql, &rows, &error)) << error.toStdString();
  return rows;
}

inline QString fixtureScript(WorshipDbFile file) {
  QFile f(qEnvironmentVariable("ORVELLA_FIXTURES") + QStringLiteral("/worship/") +
          worshipDbFileName(file).replace(QStringLiteral(".db"), QStringLiteral(".sql")));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  return QString::fromUtf8(f.readAll());
}

// Builds <folder>/<file>.db: every table and index of the file, then the script's rows.
inline QString buildFixtureDb(const QString& folder, WorshipDbFile file) {
  QDir().mkpath(folder);
  const QString path = folder + u'/' + worshipDbFileName(file);
  QString sql = QStringLiteral("BEGIN;\n");
  for (WorshipTable t : worshipTablesOf(file)) {
    sql += createTableSql(t) + QStringLiteral(";\n");
    if (!createIndexSql(t).isEmpty()) sql += createIndexSql(t) + QStringLiteral(";\n");
  }
  sql += fixtureScript(file) + QStringLiteral("\nCOMMIT;");
  QString error;
  EXPECT_TRUE(runSql(path, sql, nullptr, &error)) << error.toStdString();
  return path;
}

inline void buildFixtureDbs(const QString& folder) {
  for (int i = 0; i < kWorshipDbFileCount; ++i)
    buildFixtureDb(folder, static_cast<WorshipDbFile>(i));
}

// A fresh home with the fixture databases built in its "db" folder and opened as the program
// opens them at start; `prepare` may change the files before they are opened.
struct OpenWorshipDbs {
  TempHome home;
  QString folder = home.path("db");
  WorshipDb db;
  QStringList categories;

  explicit OpenWorshipDbs(const std::function<void(const QString& folder)>& prepare = {}) {
    buildFixtureDbs(folder);
    if (prepare) prepare(folder);
    db.open(folder);
    db.openAtStartup(&categories);
  }
};

// Writes an executable shell script, a stand-in for one of the helper programs.
inline bool writeScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("#!/bin/sh\n" + body + "\n");
  f.close();
  return ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

// Text in the form the King James program prints: 66 books of two chapters of two verses, the
// books named "1Aa", "Ab", "Ac", "1Ad" ... so that some names start with a digit.
inline QByteArray kjvLikeText(int books = 66) {
  QByteArray out;
  for (int b = 0; b < books; ++b) {
    QByteArray name =
        (b % 3 == 0 ? "1" : "") + QByteArray(1, char('A' + b / 26)) + char('a' + b % 26);
    for (int c = 1; c <= 2; ++c)
      for (int v = 1; v <= 2; ++v)
        out += name + QByteArray::number(c) + ':' + QByteArray::number(v) + " Book " +
               QByteArray::number(b) + " verse " + QByteArray::number(c) + '.' +
               QByteArray::number(v) + '\n';
  }
  return out;
}

}  // namespace orvella::test
