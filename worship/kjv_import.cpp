/*
 * Fills "[ENGKJV]" from the output of an external program. The whole output is captured first,
 * then parsed into verses, and rows are inserted only once every line and the count of books have
 * passed, so a run or parse failure writes nothing to the database.
 */
#include "worship/kjv_import.h"

#include "worship/bible_books.h"
#include "platform/child_process.h"
#include "worship/db_schema.h"
#include "worship/worship_database.h"

namespace orvella {

namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number of at most six digits at `pos`; 0 when there is none.
int readNumber(QByteArrayView line, qsizetype* pos) {
  // The limit of six digits keeps the value within an int. A seventh digit stays at `pos`, where
  // the caller expects ':' or a blank, so "Ge1234567:1" is refused rather than cut short.
  int value = 0;
  int digits = 0;
  while (*pos < line.size() && isDigit(line[*pos]) && digits < 6) {
    value = value * 10 + (line[*pos] - '0');
    ++*pos;
    ++digits;
  }
  return value;
}

}  // namespace

bool parseKjvText(QByteArrayView output, std::vector<KjvVerse>* verses, QString* error) {
  std::vector<KjvVerse> out;
  QByteArrayView lastName;
  int book = -1;
  int lineNo = 0;
  qsizetype start = 0;
  while (start < output.size()) {
    qsizetype end = output.indexOf('\n', start);
    if (end < 0) end = output.size();
    QByteArrayView line = output.sliced(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    start = end + 1;
    ++lineNo;
    if (line.isEmpty()) continue;
    // "1Sm3:4 text": an optional digit, letters, chapter, ':', verse, a blank.
    qsizetype pos = (isDigit(line[0]) && line.size() > 1 && isLetter(line[1])) ? 1 : 0;
    while (pos < line.size() && isLetter(line[pos])) ++pos;
    // For "1Sm3:4 text" the name is "1Sm", the chapter 3 and the verse 4, and `pos` ends on the
    // blank before the text.
    const QByteArrayView name = line.first(pos);
    const int chapter = readNumber(line, &pos);
    const bool colon = pos < line.size() && line[pos] == ':';
    if (colon) ++pos;
    const int verse = colon ? readNumber(line, &pos) : 0;
    if (name.isEmpty() || chapter <= 0 || verse <= 0 || pos >= line.size() || line[pos] != ' ')
      return fail(error,
                  QStringLiteral("line %1 of the King James text is not a verse").arg(lineNo));
    // `lastName` starts empty and a name never is, so the first verse opens book 0. A name that
    // comes back after another book counts as a new book.
    if (name != lastName) {
      lastName = name;
      if (++book >= kBibleBookCount)
        return fail(
            error,
            QStringLiteral("the King James text has more than %1 books").arg(kBibleBookCount));
    }
    out.push_back({book, chapter, verse, QString::fromUtf8(line.sliced(pos + 1))});
  }
  // `book` is the last index, hence the + 1; output without verses leaves it at -1 and is reported
  // as 0 books. `*verses` is written only on success.
  if (book + 1 != kBibleBookCount)
    return fail(error, QStringLiteral("the King James text has %1 books, not %2")
                           .arg(book + 1)
                           .arg(kBibleBookCount));
  *verses = std::move(out);
  return true;
}

bool fillKjv(WorshipDatabase& db, const KjvSource& source, QString* error) {
  ChildRun run;
  run.program = source.program;
  run.arguments = {QStringLiteral("-f"), QStringLiteral("Ge1:1-Re22:21")};
  run.workingDirectory = QStringLiteral("/");
  run.timeoutMs = source.timeoutMs;
  QByteArray output;
  if (runChild(run, &output, error) != ChildEnd::Ok) return false;
  std::vector<KjvVerse> verses;
  if (!parseKjvText(output, &verses, error)) return false;

  std::vector<QVariantList> rows;
  rows.reserve(verses.size());
  qint64 id = 0;
  for (const KjvVerse& v : verses)
    rows.push_back({++id, bibleBookAbbreviation(v.book), v.chapter, v.verse, v.text});
  const QString sql =
      QStringLiteral(
          "INSERT INTO %1 ([ID], [BOOK], [CHAP], [PAR], [CONTENT]) VALUES (?, ?, ?, ?, ?)")
          .arg(worshipTableName(WorshipTable::EngKjv));
  return db.execEach(sql, rows) || fail(error, db.lastError());
}

}  // namespace orvella
