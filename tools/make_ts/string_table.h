#pragma once

// The string master table: a header line, then one row per string id with its English, Korean
// and Chinese texts, separated by tabs. Inside a text "\n", "\t" and "\\" stand for a line break,
// a tab and a backslash. A table whose header ends in a "name" column may give a row a fifth
// field: the name code uses for the id (empty, or left out, where no code names it). Header-only,
// because the build-time generator runs before any of our libraries exist.

#include <array>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvella::strings_table {

enum Language { kEnglish, kKorean, kChinese, kLanguageCount };

inline constexpr const char* kHeader = "id\tEnglish\tKorean\tChinese";
inline constexpr const char* kNameColumn = "\tname";

struct Row {
  int id = 0;
  std::array<QString, kLanguageCount> text;
  QString name;  // empty where no code names the id
};

// A constant's name in the house style: "k", a capital, then letters and digits.
inline bool isConstantName(const QString& name) {
  if (name.size() < 2 || name[0] != u'k' || name[1] < u'A' || name[1] > u'Z') return false;
  for (const QChar c : name)
    if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

inline std::optional<QString> unescape(const QByteArray& field) {
  const QString raw = QString::fromUtf8(field);
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != u'\\') {
      out += raw[i];
      continue;
    }
    if (++i == raw.size()) return std::nullopt;
    switch (raw[i].unicode()) {
      case u'n': out += u'\n'; break;
      case u't': out += u'\t'; break;
      case u'\\': out += u'\\'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// Every row must have a decimal id (1..65535, each once), three non-empty texts and, when it has
// one, a valid name no other row of the table has; the first fault found is described in *error
// with its line number.
inline std::optional<std::vector<Row>> parse(const QByteArray& bytes, QString* error) {
  auto fail = [error](int line, const QString& what) {
    if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return std::nullopt;
  };
  if (QString::fromUtf8(bytes).toUtf8() != bytes)
    return fail(0, QStringLiteral("not UTF-8"));
  const QList<QByteArray> lines = bytes.split('\n');
  const QByteArray header = lines.isEmpty() ? QByteArray() : lines[0].chopped(lines[0].endsWith('\r') ? 1 : 0);
  const bool named = header == QByteArray(kHeader) + kNameColumn;
  if (header != kHeader && !named)
    return fail(1, QStringLiteral("the header must be \"id<TAB>English<TAB>Korean<TAB>Chinese\", "
                                  "optionally followed by \"<TAB>name\""));
  std::vector<Row> rows;
  std::set<int> seen;
  std::set<QString> names;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const int lineNo = int(n) + 1;
    QByteArray line = lines[n];
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 1 + kLanguageCount && !(named && fields.size() == 2 + kLanguageCount))
      return fail(lineNo, QStringLiteral("%1 fields instead of %2")
                              .arg(fields.size())
                              .arg(QString::fromLatin1(named ? "4 or 5" : "4")));
    bool ok = false;
    Row row;
    row.id = fields[0].toInt(&ok);
    if (!ok || row.id < 1 || row.id > 65535 || fields[0] != QByteArray::number(row.id))
      return fail(lineNo, QStringLiteral("bad id \"%1\"").arg(QString::fromUtf8(fields[0])));
    if (!seen.insert(row.id).second) return fail(lineNo, QStringLiteral("id %1 twice").arg(row.id));
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      std::optional<QString> text = unescape(fields[1 + lang]);
      if (!text) return fail(lineNo, QStringLiteral("bad escape in id %1").arg(row.id));
      if (text->isEmpty())
        return fail(lineNo, QStringLiteral("id %1 lacks text %2").arg(row.id).arg(lang + 1));
      row.text[lang] = *text;
    }
    if (fields.size() > 1 + kLanguageCount && !fields.back().isEmpty()) {
      row.name = QString::fromUtf8(fields.back());
      if (!isConstantName(row.name))
        return fail(lineNo, QStringLiteral("id %1: \"%2\" is not a constant's name").arg(row.id).arg(row.name));
      if (!names.insert(row.name).second) return fail(lineNo, QStringLiteral("name %1 twice").arg(row.name));
    }
    rows.push_back(row);
  }
  return rows;
}

// The master table's files read together: each id and each name belongs to one row of one file.
class MasterTable {
 public:
  // False, with the first fault in *error, when a row repeats an id or a name added before.
  // A refused part adds nothing.
  bool add(const std::vector<Row>& part, QString* error) {
    for (const Row& row : part) {
      if (ids_.count(row.id)) {
        if (error) *error = QStringLiteral("id %1 is in another table too").arg(row.id);
        return false;
      }
      if (!row.name.isEmpty() && names_.count(row.name)) {
        if (error) *error = QStringLiteral("name %1 is in another table too").arg(row.name);
        return false;
      }
    }
    for (const Row& row : part) {
      ids_.insert(row.id);
      if (!row.name.isEmpty()) names_.insert(row.name);
      rows_.push_back(row);
    }
    return true;
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
  std::set<int> ids_;
  std::set<QString> names_;
};

}  // namespace orvella::strings_table
