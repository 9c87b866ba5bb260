#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "worship/db_schema.h"
#include "worship/worship_rows.h"

// A recordset over one worship table, in the manner of the dynasets the worship tabs were built
// on: its filter and sort are kept state that every open and requery applies again, until they
// are set anew. The rows it holds are shared with whoever shows them and never change afterwards.
namespace orvella {

class WorshipDatabase;

enum class DbStatus {
  Ok,
  NotOpen,         // the database or the recordset is not open: nothing was read or written
  BadArgument,     // a choice index outside its list, or a table of another database
  IllegalKeyword,  // a number search whose keyword is not a decimal number
  NotFound,        // the row to write no longer exists
  Failed,          // the database refused the statement; see lastError()
};

// Conditions joined by AND. Columns come from the fixed list and every value is bound.
struct RecordFilter {
  enum class Op { Equals, Contains, Between };
  struct Term {
    WorshipColumn column;
    Op op;
    QVariant first;
    QVariant second;  // Between only
  };
  std::vector<Term> terms;

  bool empty() const { return terms.empty(); }
  RecordFilter& equals(WorshipColumn column, const QVariant& value);
  // The column holds the text anywhere; %, _ and \ in it match only themselves. Letters match
  // without regard to case as far as SQLite folds them (ASCII).
  RecordFilter& contains(WorshipColumn column, const QString& text);
  // Inclusive, whichever bound is given first.
  RecordFilter& between(WorshipColumn column, int a, int b);
};

// Sorts as stated by the queries; ties and unsorted recordsets fall back to the ID, so an order is
// always defined. BibleOrder: the books in canonical order (a book the list does not know last),
// then chapter and verse.
enum class RecordSort { None, ChapterVerse, BibleOrder, Page };

class WorshipRecordset {
 public:
  explicit WorshipRecordset(WorshipDatabase& db);

  // "SELECT * FROM table" with the kept filter and sort. On failure the recordset is closed and
  // holds no rows.
  DbStatus open(WorshipTable table);
  void close();
  bool isOpen() const { return table_.has_value(); }
  std::optional<WorshipTable> table() const { return table_; }

  void setFilter(RecordFilter filter) { filter_ = std::move(filter); }
  const RecordFilter& filter() const { return filter_; }
  void setSort(RecordSort sort) { sort_ = sort; }
  RecordSort sort() const { return sort_; }

  // Runs the query again. On failure the rows stay as they were.
  DbStatus requery();
  // Never null; empty while closed.
  const std::shared_ptr<const WorshipRows>& rows() const { return rows_; }

  // The statement and bound values the next requery runs (empty SQL while closed).
  QString selectSql() const;
  QVariantList selectValues() const;
  const QString& lastError() const { return error_; }

 private:
  WorshipDatabase& db_;
  std::optional<WorshipTable> table_;
  RecordFilter filter_;
  RecordSort sort_ = RecordSort::None;
  std::shared_ptr<const WorshipRows> rows_;
  QString error_;
};

}  // namespace orvella
