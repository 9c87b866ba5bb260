/*
 * Compares an open database with the fixed lists of tables and columns and words the first
 * difference it meets. schemaDifference first goes through what the file holds and refuses
 * anything extra, then goes through what it must hold and has columnsDifference compare each
 * table. Columns are compared by name, order and being ordinary ones; their types are not.
 */
#include "worship/db_schema_check.h"

#include <optional>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "worship/sql_error_text.h"

namespace orvella {

namespace {

// The table of `file` with this name as SQLite lists it (names are compared without case there).
std::optional<WorshipTable> tableOf(WorshipDbFile file, const QString& name) {
  const std::optional<WorshipTable> table = worshipTableFromBareName(name);
  // A known name is not enough: a hymn table inside the Bible file is refused too.
  if (!table || worshipDbFileOf(*table) != file) return std::nullopt;
  return table;
}

QString columnsDifference(const QSqlDatabase& db, WorshipTable table) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // table_xinfo lists generated and hidden columns too, which table_info leaves out.
  if (!q.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(worshipTableName(table))))
    return sqlErrorText(q.lastError());
  const auto want = worshipColumnsOf(table);
  size_t i = 0;
  for (; q.next(); ++i) {
    const QString name = q.value(1).toString();
    // Value 1 of a row is the column's name and value 6 its hidden mark, 0 for an ordinary column.
    // The size is tested first so that want[i] stays in range.
    if (i >= want.size() || q.value(6).toInt() != 0 ||
        u'[' + name.toUpper() + u']' != worshipColumnName(want[i]))
      return QStringLiteral("the table %1 has a column %2 of its own")
          .arg(worshipTableName(table), name);
  }
  if (i == 0) return QStringLiteral("the table %1 is missing").arg(worshipTableName(table));
  if (i != want.size())
    return QStringLiteral("the table %1 lacks the column %2")
        .arg(worshipTableName(table), worshipColumnName(want[i]));
  return {};
}

}  // namespace

QString schemaDifference(const QSqlDatabase& db, WorshipDbFile file) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master")))
    return sqlErrorText(q.lastError());
  while (q.next()) {
    const QString type = q.value(0).toString();
    const QString name = q.value(1).toString();
    if (type == QLatin1String("table")) {
      // SQLite makes this table itself for the AUTOINCREMENT IDs.
      if (name == QLatin1String("sqlite_sequence")) continue;
      if (!tableOf(file, name))
        return QStringLiteral("it holds a table %1 the program does not make").arg(name);
      if (q.value(3).toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                     Qt::CaseInsensitive))
        return QStringLiteral("its table %1 is a virtual table").arg(name);
    } else if (type == QLatin1String("index")) {
      if (!tableOf(file, q.value(2).toString()))
        return QStringLiteral("it holds an index %1 on a table the program does not make").arg(name);
    } else {
      return QStringLiteral("it holds a %1 %2 the program did not make").arg(type, name);
    }
  }
  // next() returns false at the end and on an error alike; without this test a list broken off
  // early would pass as complete.
  if (q.lastError().isValid()) return sqlErrorText(q.lastError());
  for (WorshipTable table : worshipTablesOf(file)) {
    const QString difference = columnsDifference(db, table);
    if (!difference.isEmpty()) return difference;
  }
  return {};
}

}  // namespace orvella
