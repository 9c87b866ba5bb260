#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "worship/db_schema.h"
#include "worship/worship_rows.h"

class QSqlQuery;
struct sqlite3;

// One worship database file, open through Qt Sql (QSQLITE) under a connection name of its own.
// Every value reaches SQLite as a bound parameter; SQL text is built only from the fixed names of
// db_schema.h. Writes go through QSqlQuery. Selects read through the connection's own SQLite
// handle when the Qt driver uses this process's SQLite library: QSqlQuery turns every value into
// a QVariant and every text into UTF-16 first, which triples the time of a book load.
//
// Every statement has a time limit: a file from elsewhere may hold a query that never ends, and
// start-up waits on these queries.
namespace orvella {

class WorshipDatabase {
 public:
  WorshipDatabase();
  ~WorshipDatabase();
  WorshipDatabase(const WorshipDatabase&) = delete;
  WorshipDatabase& operator=(const WorshipDatabase&) = delete;

  // Opens an existing SQLite file read-write (a missing file is not created). A file that is not a
  // database fails here, not at its first query; with `schema`, so does one whose schema is not the
  // program's for that file (db_schema_check.h). Closes what was open before.
  bool open(const QString& path, std::optional<WorshipDbFile> schema = std::nullopt);
  void close();
  bool isOpen() const { return open_; }
  const QString& path() const { return path_; }
  const QString& connectionName() const { return name_; }
  const QString& lastError() const { return error_; }

  // Runs one statement. rowsAffected and insertId are set after a successful write.
  bool exec(const QString& sql, const QVariantList& values = {}, int* rowsAffected = nullptr,
            qint64* insertId = nullptr);
  // Runs one prepared statement once per value list.
  bool execEach(const QString& sql, const std::vector<QVariantList>& valueLists);
  // Runs a select and appends its rows, read by position in the layout's column order.
  bool select(const QString& sql, const QVariantList& values, WorshipRows* rows);
  // Runs a small select of integer columns and appends every value, row by row.
  bool selectIntegers(const QString& sql, const QVariantList& values, std::vector<qint64>* out);

  bool transaction();
  bool commit();
  void rollback();

  // How long one statement may run before it is interrupted and fails.
  static constexpr std::chrono::milliseconds kDefaultQueryTimeLimit{10000};
  void setQueryTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

  // For tests: read through QSqlQuery even when the handle could be used.
  void setNativeReads(bool on) { allowNative_ = on; }
  bool readsNatively() const { return allowNative_ && handle_ != nullptr; }

 private:
  bool fail(const QString& what);
  void startClock();  // the time limit counts from here
  static int onProgress(void* self);
  bool ready();  // false, with the error set, while closed
  bool run(QSqlQuery& q, const QString& sql, const QVariantList& values);
  bool selectNative(const QString& sql, const QVariantList& values, WorshipRows* rows);
  bool selectQt(const QString& sql, const QVariantList& values, WorshipRows* rows);

  QString name_;
  QString path_;
  QString error_;
  bool open_ = false;
  bool allowNative_ = true;
  sqlite3* handle_ = nullptr;
  std::chrono::milliseconds timeLimit_ = kDefaultQueryTimeLimit;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace orvella
