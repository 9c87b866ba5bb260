/*
 * Copies worship tables from an Access file into an open database by way of two external programs.
 * One run lists the tables, then each wanted table is exported as CSV, parsed whole, matched to
 * our columns and inserted before the next is exported. The first failure ends the import and
 * nothing here takes back the tables already written, so the database is complete only when
 * importMdb returns true.
 */
#include "worship/mdb_import.h"

#include <QFileInfo>

#include "platform/child_process.h"
#include "worship/worship_database.h"

namespace orvella {

namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Only these columns have their text turned into numbers; in the others digits stay text, so
// leading zeros survive.
bool isIntegerColumn(WorshipColumn c) {
  return c == WorshipColumn::Id || c == WorshipColumn::Chap || c == WorshipColumn::Par ||
         c == WorshipColumn::Page;
}

// Cuts off the brackets, "[ID]" to "ID", since the CSV header has plain names.
QString bareColumnName(WorshipColumn c) { return worshipColumnName(c).mid(1).chopped(1); }

// The rest of the environment is passed on, so the tools are still found through PATH. The output
// must be UTF-8 because the parser decodes it as such, and MDBOPTS is removed so that a user's own
// options cannot change the output.
QProcessEnvironment mdbEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP949"));
  env.insert(QStringLiteral("MDBICONV"), QStringLiteral("UTF-8"));
  env.remove(QStringLiteral("MDBOPTS"));
  return env;
}

}  // namespace

bool parseMdbCsv(QByteArrayView csv, CsvTable* table, QString* error) {
  std::vector<std::vector<std::optional<QString>>> records;
  std::vector<std::optional<QString>> record;
  qsizetype i = 0;
  int line = 1;
  const qsizetype n = csv.size();
  while (i < n) {
    // One field, then its separator.
    std::optional<QString> field;
    // A quoted field is gathered in runs between quotes: for "a""b" the first run gives a, the
    // doubled quote adds one quote and the loop goes on, and the second run gives b. Commas and
    // line breaks inside are plain text.
    if (csv[i] == '"') {
      QByteArray text;
      ++i;
      for (;;) {
        if (i >= n)
          return fail(error, QStringLiteral("unclosed quote in the CSV at line %1").arg(line));
        const qsizetype close = csv.indexOf('"', i);
        if (close < 0)
          return fail(error, QStringLiteral("unclosed quote in the CSV at line %1").arg(line));
        text += csv.sliced(i, close - i);
        // Line breaks inside the quotes count too, so that error messages give the right line.
        for (qsizetype k = i; k < close; ++k) line += csv[k] == '\n';
        i = close + 1;
        if (i < n && csv[i] == '"') {
          text += '"';
          ++i;
          continue;
        }
        break;
      }
      // Set even when the text is empty: "" is an empty string, while an unquoted empty field
      // stays NULL.
      field = QString::fromUtf8(text);
    } else {
      qsizetype end = i;
      while (end < n && csv[end] != ',' && csv[end] != '\n') ++end;
      QByteArrayView text = csv.sliced(i, end - i);
      if (text.endsWith('\r')) text.chop(1);
      if (!text.isEmpty()) field = QString::fromUtf8(text);
      i = end;
    }
    record.push_back(std::move(field));
    // After a closing quote the CR of a CR LF is still ahead; an unquoted field has already
    // dropped its own.
    if (i < n && csv[i] == '\r' && i + 1 < n && csv[i + 1] == '\n') ++i;
    if (i >= n || csv[i] == '\n') {
      records.push_back(std::move(record));
      record.clear();
      ++line;
      ++i;
    } else if (csv[i] == ',') {
      ++i;
      if (i == n) record.push_back(std::nullopt);  // a last line ending in a comma
    } else {
      return fail(error,
                  QStringLiteral("text after a closing quote in the CSV at line %1").arg(line));
    }
  }
  // Reached with a record only when the input ends in a comma: "a," leaves a and a NULL here.
  // Otherwise the end of input has closed the record in the loop.
  if (!record.empty()) records.push_back(std::move(record));
  if (records.empty()) return fail(error, QStringLiteral("the CSV has no header line"));

  CsvTable out;
  for (const std::optional<QString>& name : records.front()) out.header << name.value_or(QString());
  // Each row must be as long as the header, because importCsvTable indexes the fields by header
  // position without checking again.
  for (size_t r = 1; r < records.size(); ++r) {
    if (records[r].size() != static_cast<size_t>(out.header.size()))
      return fail(error, QStringLiteral("CSV row %1 has %2 fields, the header %3")
                             .arg(r).arg(records[r].size()).arg(out.header.size()));
    out.rows.push_back(std::move(records[r]));
  }
  *table = std::move(out);
  return true;
}

bool importCsvTable(WorshipDatabase& db, WorshipTable table, const CsvTable& csv, QString* error) {
  const std::span<const WorshipColumn> columns = worshipColumnsOf(table);
  // `source[k]` is the CSV position that feeds our column k. When a header name occurs twice, the
  // first one is taken.
  std::vector<qsizetype> source;
  bool byName = true;
  for (WorshipColumn c : columns) {
    qsizetype at = -1;
    for (qsizetype k = 0; k < csv.header.size() && at < 0; ++k)
      if (csv.header[k].trimmed().compare(bareColumnName(c), Qt::CaseInsensitive) == 0) at = k;
    byName = byName && at >= 0;
    source.push_back(at);
  }
  // A single unmatched name drops the matches of all columns, and every column is then read by
  // position. When all names match, extra CSV columns are ignored.
  if (!byName) {
    if (csv.header.size() != static_cast<qsizetype>(columns.size()))
      return fail(error, QStringLiteral("%1 has the columns %2, not %3 of them")
                             .arg(worshipTableName(table), csv.header.join(u", "))
                             .arg(columns.size()));
    for (size_t k = 0; k < columns.size(); ++k) source[k] = static_cast<qsizetype>(k);
  }

  std::vector<QVariantList> rows;
  rows.reserve(csv.rows.size());
  QStringList names;
  for (WorshipColumn c : columns) names << worshipColumnName(c);
  for (const auto& fields : csv.rows) {
    QVariantList values;
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::optional<QString>& f = fields[static_cast<size_t>(source[k])];
      bool isNumber = false;
      const qint64 number = f && isIntegerColumn(columns[k]) ? f->toLongLong(&isNumber) : 0;
      if (!f)
        values << QVariant();
      else if (isNumber)
        values << number;
      else
        values << *f;  // SQLite's column affinity decides; a text ID is refused
    }
    rows.push_back(std::move(values));
  }
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(worshipTableName(table), names.join(u", "),
                               QStringList(names.size(), QStringLiteral("?")).join(u", "));
  if (!db.execEach(sql, rows))
    return fail(error, QStringLiteral("%1: %2").arg(worshipTableName(table), db.lastError()));
  return true;
}

bool importMdb(WorshipDatabase& db, const QString& mdbPath, WorshipDbFile file,
               const MdbTools& tools, QStringList* missing, QString* error) {
  // An absolute path cannot be taken for an option.
  const QString path = QFileInfo(mdbPath).absoluteFilePath();
  // The same ChildRun serves every run: environment and timeout stay, while program and arguments
  // are replaced before the exports.
  ChildRun run;
  run.environment = mdbEnvironment();
  run.timeoutMs = tools.timeoutMs;
  run.program = tools.listTables;
  run.arguments = {QStringLiteral("-1"), path};
  QByteArray listing;
  if (runChild(run, &listing, error) != ChildEnd::Ok) return false;

  std::vector<std::pair<WorshipTable, QString>> found;
  for (const QByteArray& raw : listing.split('\n')) {
    const QString name = QString::fromUtf8(raw).trimmed();
    const std::optional<WorshipTable> t = worshipTableFromBareName(name);
    // Skips names that are no worship table and tables that belong to another of the database
    // files.
    if (!t || worshipDbFileOf(*t) != file) continue;
    // The first name found for a table wins, so its rows are not inserted twice.
    bool seen = false;
    for (const auto& f : found) seen = seen || f.first == *t;
    if (!seen) found.emplace_back(*t, name);
  }
  if (found.empty())
    return fail(error, QStringLiteral("%1 holds none of the tables of %2")
                           .arg(mdbPath, worshipDbFileName(file)));
  // Filled before the exports, so it is set even if one of them fails; null means the caller does
  // not want the list.
  if (missing) {
    for (WorshipTable t : worshipTablesOf(file)) {
      bool has = false;
      for (const auto& f : found) has = has || f.first == t;
      if (!has) missing->append(worshipTableName(t));
    }
  }

  run.program = tools.exportTable;
  for (const auto& [table, name] : found) {
    run.arguments = {path, name};
    QByteArray csvBytes;
    CsvTable csv;
    if (runChild(run, &csvBytes, error) != ChildEnd::Ok) return false;
    // Kept apart from `error` so that the table's name can be put before it; importCsvTable names
    // the table in its own messages.
    QString why;
    if (!parseMdbCsv(csvBytes, &csv, &why))
      return fail(error, QStringLiteral("%1: %2").arg(worshipTableName(table), why));
    if (!importCsvTable(db, table, csv, error)) return false;
  }
  return true;
}

}  // namespace orvella
