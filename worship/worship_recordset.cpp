/*
 * Turns a kept filter and sort into one SELECT over a worship table, runs it and holds the rows it
 * returned. open() picks the table and goes through requery(), which takes the statement from
 * selectSql() and its values from selectValues(). Those two walk the filter's terms in the same
 * order, and must go on doing so, because placeholders and values are matched by position alone. A
 * new result replaces the old one as a whole behind a shared pointer, so a list still showing the
 * earlier rows keeps them intact.
 */
#include "worship/worship_recordset.h"

#include <algorithm>

#include <QStringList>

#include "worship/bible_books.h"
#include "worship/worship_database.h"

namespace orvella {

namespace {

// The backslash is escaped along with the two wildcards because selectSql() names it as the escape
// character. Searching for 50%_a gives the pattern %50\%\_a%.
QString likePattern(const QString& text) {
  QString p;
  p.reserve(text.size() + 2);
  p += u'%';
  for (QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_') p += u'\\';
    p += c;
  }
  p += u'%';
  return p;
}

std::shared_ptr<const WorshipRows> noRows(std::optional<WorshipTable> table) {
  const bool bible = table && isBibleTable(*table);
  return std::make_shared<const WorshipRows>(bible ? RowLayout::Bible : RowLayout::Text);
}

// A book's place in the Bible, as SQL: the abbreviations are the program's own constants, never
// text from a file or the operator.
const QString& bookOrderSql() {
  static const QString sql = [] {
    QString out = QStringLiteral("CASE [BOOK]");
    for (int i = 0; i < kBibleBookCount; ++i)
      out += QStringLiteral(" WHEN '%1' THEN %2").arg(bibleBookAbbreviation(i)).arg(i);
    // Listed books take 0 to kBibleBookCount - 1, so this value sorts a book outside the list
    // after them instead of giving it NULL, which SQLite would sort first.
    return out + QStringLiteral(" ELSE %1 END").arg(kBibleBookCount);
  }();
  return sql;
}

}  // namespace

RecordFilter& RecordFilter::equals(WorshipColumn column, const QVariant& value) {
  terms.push_back({column, Op::Equals, value, {}});
  return *this;
}

RecordFilter& RecordFilter::contains(WorshipColumn column, const QString& text) {
  terms.push_back({column, Op::Contains, likePattern(text), {}});
  return *this;
}

RecordFilter& RecordFilter::between(WorshipColumn column, int a, int b) {
  // SQL's BETWEEN matches nothing when its first bound is the larger, so between(column, 9, 3) is
  // kept as 3 and 9.
  terms.push_back({column, Op::Between, std::min(a, b), std::max(a, b)});
  return *this;
}

WorshipRecordset::WorshipRecordset(WorshipDatabase& db) : db_(db), rows_(noRows(std::nullopt)) {}

DbStatus WorshipRecordset::open(WorshipTable table) {
  close();
  if (!db_.isOpen()) {
    error_ = QStringLiteral("the database is not open");
    return DbStatus::NotOpen;
  }
  // Must be set before requery(), which reads the table from here both for the statement and for
  // the row layout.
  table_ = table;
  const DbStatus status = requery();
  if (status != DbStatus::Ok) {
    const QString why = error_;
    close();
    error_ = why;
  }
  return status;
}

// Filter, sort and the last error are left alone, so a later open() applies the same conditions
// again.
void WorshipRecordset::close() {
  table_.reset();
  rows_ = noRows(std::nullopt);
}

QString WorshipRecordset::selectSql() const {
  if (!table_) return {};
  QString sql = QStringLiteral("SELECT * FROM ") + worshipTableName(*table_);
  QStringList conditions;
  for (const RecordFilter::Term& t : filter_.terms) {
    const QString column = worshipColumnName(t.column);
    switch (t.op) {
      case RecordFilter::Op::Equals: conditions << column + QStringLiteral(" = ?"); break;
      case RecordFilter::Op::Contains:
        conditions << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        break;
      case RecordFilter::Op::Between:
        conditions << column + QStringLiteral(" BETWEEN ? AND ?");
        break;
    }
  }
  if (!conditions.isEmpty())
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  switch (sort_) {
    case RecordSort::None: sql += QStringLiteral(" ORDER BY [ID] ASC"); break;
    case RecordSort::ChapterVerse:
      sql += QStringLiteral(" ORDER BY [CHAP] ASC, [PAR] ASC, [ID] ASC");
      break;
    case RecordSort::BibleOrder:
      sql += QStringLiteral(" ORDER BY ") + bookOrderSql() + QStringLiteral(" ASC, [CHAP] ASC, [PAR] ASC, [ID] ASC");
      break;
    case RecordSort::Page: sql += QStringLiteral(" ORDER BY [PAGE] ASC, [ID] ASC"); break;
  }
  return sql;
}

QVariantList WorshipRecordset::selectValues() const {
  QVariantList values;
  for (const RecordFilter::Term& t : filter_.terms) {
    values << t.first;
    // Between has two question marks in selectSql(), so it adds two values: an Equals term
    // followed by a Between term binds three.
    if (t.op == RecordFilter::Op::Between) values << t.second;
  }
  return values;
}

DbStatus WorshipRecordset::requery() {
  if (!table_) {
    error_ = QStringLiteral("the recordset is not open");
    return DbStatus::NotOpen;
  }
  // The query fills a fresh object, and rows_ is pointed at it only after success, so a select
  // that fails part way never shows.
  auto rows =
      std::make_shared<WorshipRows>(isBibleTable(*table_) ? RowLayout::Bible : RowLayout::Text);
  if (!db_.select(selectSql(), selectValues(), rows.get())) {
    error_ = db_.lastError();
    return DbStatus::Failed;
  }
  rows_ = std::move(rows);
  error_.clear();
  return DbStatus::Ok;
}

}  // namespace orvella
