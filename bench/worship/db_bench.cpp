// Worship database queries on the King James table of a first start, each against the bare
// sqlite3 C API running the identical statement with the identical values on the same file and
// reading every column of every row: the ratio shows what our layer (recordset, rows, result
// model) adds to the query itself.
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "worship/result_model.h"
#include "worship/worship_db.h"

namespace orvella {
namespace {

class BenchDb {
 public:
  BenchDb() : app_(argc_, argv_) {
    for (const WorshipDbSetup& s : prepareWorshipDatabases(dir_.path())) {
      if (s.action == WorshipDbSetup::Action::Failed) error_ += s.error.toStdString() + "; ";
    }
    db_.open(dir_.path());
    if (db_.OpenBibleVersion(8, QStringLiteral("시")) != DbStatus::Ok)
      error_ += db_.lastError().toStdString();
    const QByteArray path = QFile::encodeName(dir_.path() + QStringLiteral("/bible.db"));
    if (sqlite3_open_v2(path.constData(), &bare_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      error_ += "cannot open the file with sqlite3";
  }
  ~BenchDb() {
    sqlite3_close(bare_);
    db_.close();
  }

  const std::string& error() const { return error_; }
  WorshipDb& db() { return db_; }
  sqlite3* bare() { return bare_; }

 private:
  static inline int argc_ = 1;
  static inline char name_[] = "bench_worship";
  static inline char* argv_[] = {name_, nullptr};
  QCoreApplication app_;
  QTemporaryDir dir_;
  WorshipDb db_;
  sqlite3* bare_ = nullptr;
  std::string error_;
};

BenchDb& benchDb() {
  static BenchDb b;
  return b;
}

// Runs one case through our layer: the query, then the tab's list takes the rows.
DbStatus runOurs(WorshipDb& db, const char* keyword) {
  return keyword ? db.BibleKeywordSearch(QString::fromUtf8(keyword), std::nullopt)
                 : db.ReloadBibleBook(QStringLiteral("시"));
}

void ours(benchmark::State& state, const char* keyword) {
  BenchDb& b = benchDb();
  if (!b.error().empty()) return state.SkipWithError(b.error().c_str());
  WorshipResultModel model(RowLayout::Bible);
  for (auto _ : state) {
    if (runOurs(b.db(), keyword) != DbStatus::Ok) return state.SkipWithError("query failed");
    model.setRows(b.db().bible().rows());
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = model.rowCount();
}

void bare(benchmark::State& state, const char* keyword) {
  BenchDb& b = benchDb();
  if (!b.error().empty()) return state.SkipWithError(b.error().c_str());
  // The statement and values our recordset runs for this case.
  if (runOurs(b.db(), keyword) != DbStatus::Ok) return state.SkipWithError("query failed");
  const QByteArray sql = b.db().bible().selectSql().toUtf8();
  std::vector<QVariant> values;
  for (const QVariant& v : b.db().bible().selectValues()) values.push_back(v);
  std::vector<QByteArray> texts;
  for (const QVariant& v : values) texts.push_back(v.toString().toUtf8());

  int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(b.bare(), sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i].typeId() != QMetaType::QString)
        sqlite3_bind_int64(stmt, static_cast<int>(i + 1), values[i].toLongLong());
      else
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].constData(),
                          static_cast<int>(texts[i].size()), SQLITE_STATIC);
    }
    rows = 0;
    int64_t sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      sum += sqlite3_column_int64(stmt, 0);
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
      sum += sqlite3_column_bytes(stmt, 1);
      sum += sqlite3_column_int64(stmt, 2) + sqlite3_column_int64(stmt, 3);
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, 4));
      sum += sqlite3_column_bytes(stmt, 4);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

struct Case {
  const char* name;
  const char* keyword;  // null: the book load of Psalms
};
constexpr Case kCases[] = {
    {"search_the", "the"},
    {"search_jerusalem", "Jerusalem"},
    {"search_nohit", "Zerubbabelx"},
    {"book_psalms", nullptr},
};

const bool kRegistered = [] {
  for (const Case& c : kCases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), ours, c.keyword)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.name) + "/sqlite").c_str(), bare, c.keyword)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace orvella
