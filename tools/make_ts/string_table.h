#pragma once

// The string master table: a header line, then one row per string id with its English, Korean
// and Chinese texts, separated by tabs. Inside a text "\n", "\t" and "\\" stand for a line break,
// a tab and a backslash. Header-only, because the build-time generator runs before any of our
// libraries exist.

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

struct Row {
  int id = 0;
  std::array<QString, kLanguageCount> text;
};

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

// Every row must have a decimal id (1..65535, each once) and three non-empty texts; the first
// fault found is described in *error with its line number.
inline std::optional<std::vector<Row>> parse(const QByteArray& bytes, QString* error) {
  auto fail = [error](int line, const QString& what) {
    if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(what);
    return std::nullopt;
  };
  if (QString::fromUtf8(bytes).toUtf8() != bytes)
    return fail(0, QStringLiteral("not UTF-8"));
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.isEmpty() || lines[0].chopped(lines[0].endsWith('\r') ? 1 : 0) != kHeader)
    return fail(1, QStringLiteral("the header must be \"id<TAB>English<TAB>Korean<TAB>Chinese\""));
  std::vector<Row> rows;
  std::set<int> seen;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const int lineNo = int(n) + 1;
    QByteArray line = lines[n];
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 1 + kLanguageCount)
      return fail(lineNo, QStringLiteral("%1 fields instead of 4").arg(fields.size()));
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
    rows.push_back(row);
  }
  return rows;
}

}  // namespace orvella::strings_table
