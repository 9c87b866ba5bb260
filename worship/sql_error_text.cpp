/*
 * Trims an SQL error's driver and database texts and joins them with a colon, or returns one alone
 * when the other is empty or equal.
 */
#include "worship/sql_error_text.h"

#include <QSqlError>

namespace orvella {

QString sqlErrorText(const QSqlError& error) {
  const QString driver = error.driverText().trimmed();
  const QString database = error.databaseText().trimmed();
  if (driver.isEmpty() || database.isEmpty()) return driver.isEmpty() ? database : driver;
  if (driver == database) return driver;
  return driver + QStringLiteral(": ") + database;
}

}  // namespace orvella
