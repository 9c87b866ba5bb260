/*
 * Runs SQL on one SQLite file through a named Qt connection and, when Qt's driver shares this
 * process's SQLite library, reads selects straight from the connection's handle. The public calls
 * go through ready(), which refuses a closed database and restarts the clock that the progress
 * callback checks; rollback() does both itself. Both select paths feed readRow, so they fill the
 * row block alike. Errors end in fail(), which stores the text and returns false.
 */
#include "worship/worship_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "worship/db_schema_check.h"
#include "worship/sql_error_text.h"

namespace orvella {

namespace {

constexpr auto kDriver = "QSQLITE";

// Where each selected column goes, by position.
enum class Target { Id, Number0, Number1, Text0, Text1, Text2 };
// Entry i says where result column i goes, so a select must list its columns in this order. Here
// column 1 is text 0, columns 2 and 3 are the numbers and column 4 is text 1.
constexpr Target kBibleTargets[] = {Target::Id, Target::Text0, Target::Number0, Target::Number1,
                                    Target::Text1};
constexpr Target kTextTargets[] = {Target::Id, Target::Number0, Target::Text0, Target::Text1,
                                   Target::Text2};
// The length of both target tables: reading no more columns than this keeps the index inside them.
constexpr int kReadColumns = 5;
// Virtual machine steps between looks at the clock: well under a millisecond of work.
constexpr int kProgressSteps = 1000;

const Target* targetsOf(RowLayout layout) {
  return layout == RowLayout::Bible ? kBibleTargets : kTextTargets;
}

// Appends one row, reading each column through the accessors of whichever API ran the query.
// False when the texts outgrow the row block.
template <class IntAt, class TextAt>
bool readRow(WorshipRows* rows, int columns, IntAt intAt, TextAt textAt) {
  const Target* targets = targetsOf(rows->layout());
  // Column 0 is the id and starts the row, so the loop begins at 1 and the setters fill the row
  // just appended.
  rows->appendRow(intAt(0));
  for (int i = 1; i < columns; ++i) {
    switch (targets[i]) {
      case Target::Id: break;
      case Target::Number0: rows->setNumber(0, intAt(i)); break;
      case Target::Number1: rows->setNumber(1, intAt(i)); break;
      default: {
        // Relies on Text0, Text1 and Text2 being consecutive: Text1 is 4, Text0 is 3, so the slot
        // is 1.
        const int slot = static_cast<int>(targets[i]) - static_cast<int>(Target::Text0);
        if (!rows->setText(slot, textAt(i))) return false;
      }
    }
  }
  return true;
}

// Picks the values selectNative binds as 64-bit integers; other non-null values, doubles included,
// are bound as text.
bool isIntegerValue(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Qt keeps connections in one registry for the whole process, and adding a name again replaces the
// older connection. The atomic counter gives each object its own name, whichever thread creates
// it.
QString nextConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("orvella.worship.%1").arg(++counter);
}

}  // namespace

WorshipDatabase::WorshipDatabase() : name_(nextConnectionName()) {}

WorshipDatabase::~WorshipDatabase() { close(); }

// Returns false so that callers can write "return ok || fail(...)".
bool WorshipDatabase::fail(const QString& what) {
  error_ = what;
  return false;
}

bool WorshipDatabase::open(const QString& path, std::optional<WorshipDbFile> schema) {
  close();
  path_ = path;
  // SQLite would create a missing file on open, so its existence is checked first.
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("no database file %1").arg(path));
  if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver)))
    return fail(QStringLiteral("the Qt SQLite driver is not installed"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriver), name_);
    db.setDatabaseName(path);
    bool ok = db.open();
    QString why = ok ? QString() : sqlErrorText(db.lastError());
    if (ok) {
      const QVariant h = db.driver()->handle();
      QSqlQuery id(db);
      // The handle is only ours to use when the driver runs on the same SQLite library.
      if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 &&
          id.exec(QStringLiteral("SELECT sqlite_source_id()")) && id.next() &&
          id.value(0).toString() == QLatin1String(sqlite3_sourceid())) {
        handle_ = *static_cast<sqlite3* const*>(h.constData());
        // The callback gets this object's address, so the handler is taken off again before the
        // connection closes.
        sqlite3_progress_handler(handle_, kProgressSteps, &WorshipDatabase::onProgress, this);
      }
    }
    if (ok) {
      // SQLite opens any file lazily; reading the schema tells a database from other bytes.
      startClock();
      QSqlQuery check(db);
      ok = check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
      if (!ok) why = sqlErrorText(check.lastError());
    }
    if (ok && schema) {
      // An empty text means the schema matches; otherwise it becomes the reason in the error. It
      // runs on the clock started for the check above.
      why = schemaDifference(db, *schema);
      ok = why.isEmpty();
    }
    if (!ok) {
      if (handle_) sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
      handle_ = nullptr;
      db.close();
      // Qt wants no QSqlDatabase copy left in use when a connection is removed. The queries ended
      // with their blocks; this drops the last copy.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name_);
      return fail(QStringLiteral("cannot open %1: %2").arg(path, why));
    }
  }
  open_ = true;
  error_.clear();
  return true;
}

void WorshipDatabase::startClock() { deadline_ = std::chrono::steady_clock::now() + timeLimit_; }

// SQLite calls this every kProgressSteps steps while a statement runs. With a limit of 10000 ms,
// the first call later than 10 s after startClock returns 1.
int WorshipDatabase::onProgress(void* self) {
  // Non-zero interrupts the statement, which then fails with SQLITE_INTERRUPT.
  return std::chrono::steady_clock::now() > static_cast<WorshipDatabase*>(self)->deadline_;
}

// May be called repeatedly or before any open. The path and the last error are kept.
void WorshipDatabase::close() {
  if (handle_) sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  handle_ = nullptr;
  open_ = false;
  if (!QSqlDatabase::contains(name_)) return;
  {
    // The false means: do not open the connection just to close it. The block ends this copy
    // before removeDatabase.
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(name_);
}

bool WorshipDatabase::ready() {
  if (!open_) return fail(QStringLiteral("the database is not open"));
  startClock();
  return true;
}

bool WorshipDatabase::run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
  if (!q.prepare(sql)) return fail(sqlErrorText(q.lastError()));
  for (const QVariant& v : values) q.addBindValue(v);
  return q.exec() || fail(sqlErrorText(q.lastError()));
}

bool WorshipDatabase::exec(const QString& sql, const QVariantList& values, int* rowsAffected,
                           qint64* insertId) {
  if (!ready()) return false;
  QSqlQuery q(QSqlDatabase::database(name_, false));
  if (!run(q, sql, values)) return false;
  if (rowsAffected) *rowsAffected = q.numRowsAffected();
  if (insertId) *insertId = q.lastInsertId().toLongLong();
  return true;
}

// Stops at the first failing list. Outside a transaction the earlier runs stay in the database, so
// a caller who needs all or nothing wraps the call in transaction() and commit().
bool WorshipDatabase::execEach(const QString& sql, const std::vector<QVariantList>& valueLists) {
  if (!ready()) return false;
  QSqlQuery q(QSqlDatabase::database(name_, false));
  if (!q.prepare(sql)) return fail(sqlErrorText(q.lastError()));
  for (const QVariantList& values : valueLists) {
    startClock();  // each run of the statement has its own limit
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) return fail(sqlErrorText(q.lastError()));
  }
  return true;
}

// Appends to rows as it reads, so after a failure partway the rows already read are still there.
bool WorshipDatabase::select(const QString& sql, const QVariantList& values, WorshipRows* rows) {
  if (!ready()) return false;
  return readsNatively() ? selectNative(sql, values, rows) : selectQt(sql, values, rows);
}

bool WorshipDatabase::selectNative(const QString& sql, const QVariantList& values,
                                   WorshipRows* rows) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle_, text.constData(), static_cast<int>(text.size()), &stmt,
                         nullptr) != SQLITE_OK)
    return fail(QString::fromUtf8(sqlite3_errmsg(handle_)));
  // Finalizes the statement on every return below. The error text in a return is built before this
  // destructor runs, so it still belongs to the failed call.
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{stmt};

  for (int i = 0; i < values.size(); ++i) {
    const QVariant& v = values[i];
    int rc;
    // Tested first: a null variant of an integer type would otherwise be bound as 0. SQLite
    // numbers parameters from 1, hence i + 1.
    if (v.isNull()) {
      rc = sqlite3_bind_null(stmt, i + 1);
    } else if (isIntegerValue(v)) {
      rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
    } else {
      const QByteArray utf8 = v.toString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone before the statement is
      // stepped.
      rc = sqlite3_bind_text64(stmt, i + 1, utf8.constData(),
                               static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) return fail(QString::fromUtf8(sqlite3_errmsg(handle_)));
  }

  const int columns = std::min(sqlite3_column_count(stmt), kReadColumns);
  if (columns < 1) return fail(QStringLiteral("the statement returns no columns"));
  auto intAt = [stmt](int i) { return qint64{sqlite3_column_int64(stmt, i)}; };
  auto textAt = [stmt](int i) {
    // The text is fetched before its length, since fetching may convert the value and the length
    // must be that of the UTF-8 form. A NULL gives an empty view. The view holds only until the
    // next step.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return QByteArrayView(p, p ? sqlite3_column_bytes(stmt, i) : 0);
  };
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    if (!readRow(rows, columns, intAt, textAt))
      return fail(QStringLiteral("the result is too large"));
  // Any end other than SQLITE_DONE is an error, an interrupt by the time limit included.
  if (rc != SQLITE_DONE) return fail(QString::fromUtf8(sqlite3_errmsg(handle_)));
  return true;
}

bool WorshipDatabase::selectQt(const QString& sql, const QVariantList& values, WorshipRows* rows) {
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.setForwardOnly(true);
  if (!run(q, sql, values)) return false;
  const int columns = std::min<int>(q.record().count(), kReadColumns);
  if (columns < 1) return fail(QStringLiteral("the statement returns no columns"));
  auto intAt = [&q](int i) { return q.value(i).toLongLong(); };
  auto textAt = [&q](int i) { return q.value(i).toString().toUtf8(); };
  while (q.next())
    if (!readRow(rows, columns, intAt, textAt))
      return fail(QStringLiteral("the result is too large"));
  // next() returns false both at the end and on an error; only lastError tells them apart.
  if (q.lastError().isValid()) return fail(sqlErrorText(q.lastError()));
  return true;
}

// The values come out flat: two columns with rows (1, 31) and (2, 25) give 1 31 2 25. A NULL
// becomes 0.
bool WorshipDatabase::selectIntegers(const QString& sql, const QVariantList& values,
                                     std::vector<qint64>* out) {
  if (!ready()) return false;
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.setForwardOnly(true);
  if (!run(q, sql, values)) return false;
  const int columns = q.record().count();
  while (q.next())
    for (int i = 0; i < columns; ++i) out->push_back(q.value(i).toLongLong());
  if (q.lastError().isValid()) return fail(sqlErrorText(q.lastError()));
  return true;
}

bool WorshipDatabase::transaction() {
  if (!ready()) return false;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  return db.transaction() || fail(sqlErrorText(db.lastError()));
}

bool WorshipDatabase::commit() {
  if (!ready()) return false;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  return db.commit() || fail(sqlErrorText(db.lastError()));
}

// Leaves the last error alone, so the reason for the rollback can still be read afterwards.
void WorshipDatabase::rollback() {
  if (!open_) return;
  startClock();  // after a statement ran out of time, the rollback still gets its own
  QSqlDatabase::database(name_, false).rollback();
}

}  // namespace orvella
