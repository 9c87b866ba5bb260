/*
 * Ties the worship database files to the recordsets that the tabs read from, and writes edits
 * back. Reads choose a recordset, set its filter and sort, and load it again through requery() or
 * open(); writes go as SQL straight to the file's database and do not refresh the recordsets. Most
 * operations return a DbStatus and leave the matching text in error_. At start-up,
 * openWorshipDatabases prepares the files, opens them and then loads the first tables, in that
 * order.
 */
#include "worship/worship_db.h"

#include <algorithm>
#include <set>

#include "worship/bible_books.h"

namespace orvella {

namespace {

constexpr int kMaxChapters = 1000;  // no book has more; a damaged CHAP cannot make a huge list

}  // namespace

// gospel_ and user_ share the Gospel file's database, but as separate recordsets each has a table,
// filter and sort of its own.
WorshipDb::WorshipDb()
    : bible_(database(WorshipDbFile::Bible)),
      hymn_(database(WorshipDbFile::Hymn)),
      gospel_(database(WorshipDbFile::Gospel)),
      user_(database(WorshipDbFile::Gospel)),
      versicle_(database(WorshipDbFile::Versicle)) {}

WorshipDb::~WorshipDb() { close(); }

// The results are not checked here: a file that fails to open stays closed with its own error, and
// the others still open. The file id is passed a second time as the schema to compare with.
void WorshipDb::open(const QString& dbFolder) {
  close();
  QString folder = dbFolder;
  if (!folder.endsWith(u'/')) folder += u'/';
  for (int i = 0; i < kWorshipDbFileCount; ++i) {
    const auto file = static_cast<WorshipDbFile>(i);
    databases_[static_cast<size_t>(i)].open(folder + worshipDbFileName(file), file);
  }
}

void WorshipDb::close() {
  // The recordsets are closed while the databases they were given are still open.
  for (WorshipRecordset* rs : {&bible_, &hymn_, &gospel_, &user_, &versicle_}) rs->close();
  for (WorshipDatabase& db : databases_) db.close();
}

WorshipRecordset& WorshipDb::recordsetOf(WorshipTable table) {
  switch (worshipDbFileOf(table)) {
    case WorshipDbFile::Bible: return bible_;
    case WorshipDbFile::Hymn: return hymn_;
    // The Gospel file also holds the user's pages, so the table decides here and not the file
    // alone.
    case WorshipDbFile::Gospel: return table == WorshipTable::User ? user_ : gospel_;
    case WorshipDbFile::Versicle: break;
  }
  return versicle_;
}

WorshipRecordset& WorshipDb::tabRecordset(WorshipTab tab, bool userCategory) {
  switch (tab) {
    case WorshipTab::Bible: return bible_;
    case WorshipTab::Hymn: return hymn_;
    case WorshipTab::Gospel: return userCategory ? user_ : gospel_;
    case WorshipTab::Versicle: break;
  }
  return versicle_;
}

// A table that fails to open does not stop the next one. Each call overwrites error_, so
// afterwards it tells only about the Bible, which comes last.
void WorshipDb::openAtStartup(QStringList* categories) {
  OpenTable(WorshipTable::Versicle);
  OpenTable(WorshipTable::GospelJs);
  OpenUserTable(categories);
  OpenTable(WorshipTable::Hymn);
  OpenBibleVersion(0, bibleBookAbbreviation(0));
}

// Clears error_ on success, so an old message does not outlive the next operation that works.
DbStatus WorshipDb::finish(WorshipRecordset& rs, DbStatus status) {
  error_ = status == DbStatus::Ok ? QString() : rs.lastError();
  return status;
}

DbStatus WorshipDb::requery(WorshipRecordset& rs, RecordFilter filter) {
  rs.setFilter(std::move(filter));
  return finish(rs, rs.requery());
}

DbStatus WorshipDb::OpenTable(WorshipTable table) {
  WorshipRecordset& rs = recordsetOf(table);
  return finish(rs, rs.open(table));
}

// An unknown version returns before bible_ is touched, so its current table and filter stay.
DbStatus WorshipDb::OpenBibleVersion(int version, const QString& book) {
  const std::optional<WorshipTable> table = bibleVersionTable(version);
  if (!table) {
    error_ = QStringLiteral("no Bible version %1").arg(version);
    return DbStatus::BadArgument;
  }
  bible_.setFilter(RecordFilter().equals(WorshipColumn::Book, book));
  return finish(bible_, bible_.open(*table));
}

DbStatus WorshipDb::ReloadBibleBook(const QString& book) {
  // BibleKeywordSearch leaves the sort at BibleOrder, so it is set back here.
  bible_.setSort(RecordSort::ChapterVerse);
  return requery(bible_, RecordFilter().equals(WorshipColumn::Book, book));
}

// A category counts only on the Gospel tab, where it switches from gospel_ to user_. In the other
// cases the empty filter brings back the whole table.
DbStatus WorshipDb::FilterCategory(WorshipTab tab, const std::optional<QString>& category) {
  const bool userCategory = tab == WorshipTab::Gospel && category.has_value();
  RecordFilter filter;
  if (userCategory) filter.equals(WorshipColumn::Cat, *category);
  return requery(tabRecordset(tab, userCategory), std::move(filter));
}

// The category works as in FilterCategory. A refused tab or keyword returns before the recordset
// is given a new filter, so its rows stay as they were.
DbStatus WorshipDb::KeywordSearch(WorshipTab tab, const std::optional<QString>& category,
                                  SearchField field, const QString& keyword) {
  if (tab == WorshipTab::Bible) {
    error_ = QStringLiteral("the Bible tab searches with BibleKeywordSearch");
    return DbStatus::BadArgument;
  }
  const bool userCategory = tab == WorshipTab::Gospel && category.has_value();
  RecordFilter filter;
  if (userCategory) filter.equals(WorshipColumn::Cat, *category);
  switch (field) {
    case SearchField::Number: {
      const std::optional<int> number = parseDecimal(keyword);
      if (!number) {
        error_ = QStringLiteral("not a number: %1").arg(keyword);
        return DbStatus::IllegalKeyword;
      }
      // An exact match, unlike the title and content searches: 12 finds page 12 but not page 120.
      filter.equals(WorshipColumn::Page, *number);
      break;
    }
    case SearchField::Title: filter.contains(WorshipColumn::Title, keyword); break;
    case SearchField::Content: filter.contains(WorshipColumn::Content, keyword); break;
  }
  return requery(tabRecordset(tab, userCategory), std::move(filter));
}

DbStatus WorshipDb::BibleKeywordSearch(const QString& keyword,
                                       const std::optional<QString>& currentBook) {
  RecordFilter filter;
  // Without a current book the search covers the whole open Bible table.
  if (currentBook) filter.equals(WorshipColumn::Book, *currentBook);
  filter.contains(WorshipColumn::Content, keyword);
  // Across books in the Bible's order: chapter and verse alone would mix Genesis 1:1 with
  // Matthew 1:1.
  bible_.setSort(RecordSort::BibleOrder);
  return requery(bible_, std::move(filter));
}

// Chapters and verses are limited separately: chapters 3 to 4 with verses 16 to 18 give 3:16-18
// and 4:16-18, not the run from 3:16 to 4:18.
DbStatus WorshipDb::BibleRange(const QString& book, int firstChapter, int lastChapter,
                               int firstVerse, int lastVerse) {
  RecordFilter filter;
  filter.equals(WorshipColumn::Book, book)
      .between(WorshipColumn::Chap, firstChapter, lastChapter)
      .between(WorshipColumn::Par, firstVerse, lastVerse);
  bible_.setSort(RecordSort::ChapterVerse);
  return requery(bible_, std::move(filter));
}

DbStatus WorshipDb::OpenUserTable(QStringList* categories) {
  user_.setSort(RecordSort::Page);
  const DbStatus status = finish(user_, user_.open(WorshipTable::User));
  if (status != DbStatus::Ok || !categories) return status;
  // Starts with the names already in the list, so only new ones are added, in the order they first
  // appear by page: A, B, A adds A and B once each.
  std::set<QString> seen(categories->begin(), categories->end());
  const WorshipRows& rows = *user_.rows();
  for (int r = 0; r < rows.size(); ++r) {
    const QString cat = rows.category(r);
    if (!cat.isEmpty() && seen.insert(cat).second) categories->append(cat);
  }
  return status;
}

// Entry n - 1 of the result is the highest verse number of chapter n in the open Bible table.
// Pairs 1 31 3 24 give 31 0 24: a chapter without rows stays 0. An empty result can mean no open
// table, a failed query or no such book; only the failed query sets error_.
std::vector<int> WorshipDb::chapterVerseCounts(const QString& book) {
  const std::optional<WorshipTable> table = bible_.table();
  if (!table) return {};
  std::vector<qint64> pairs;
  const QString sql = QStringLiteral(
      "SELECT [CHAP], MAX([PAR]) FROM %1 WHERE [BOOK] = ? GROUP BY [CHAP] ORDER BY [CHAP]")
      .arg(worshipTableName(*table));
  if (!database(WorshipDbFile::Bible).selectIntegers(sql, {book}, &pairs)) {
    error_ = database(WorshipDbFile::Bible).lastError();
    return {};
  }
  std::vector<int> counts;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    // A damaged chapter number (0, negative, past any book) is left out.
    if (pairs[i] < 1 || pairs[i] > kMaxChapters) continue;
    const auto chapter = static_cast<size_t>(pairs[i]);
    counts.resize(std::max(counts.size(), chapter), 0);
    // Clamped before narrowing, so a damaged verse number gives neither a negative nor an
    // overflowing count.
    counts[chapter - 1] = static_cast<int>(std::clamp<qint64>(pairs[i + 1], 0, INT32_MAX));
  }
  return counts;
}

WorshipDatabase* WorshipDb::openDatabase(WorshipDbFile file) {
  WorshipDatabase& db = database(file);
  if (db.isOpen()) return &db;
  error_ = QStringLiteral("the database is not open");
  return nullptr;
}

// Shared by the updates and deletes of a single row. SQLite counts a matched row as changed even
// when the new values equal the old, so a count of 0 means that the id was not found, not that
// nothing differed.
DbStatus WorshipDb::write(WorshipTable table, const QString& sql, const QVariantList& values) {
  WorshipDatabase* db = openDatabase(worshipDbFileOf(table));
  if (!db) return DbStatus::NotOpen;
  int changed = 0;
  if (!db->exec(sql, values, &changed)) {
    error_ = db->lastError();
    return DbStatus::Failed;
  }
  if (changed == 0) {
    error_ = QStringLiteral("the row is no longer in %1").arg(worshipTableName(table));
    return DbStatus::NotFound;
  }
  error_.clear();
  return DbStatus::Ok;
}

// Only the Bible tables are accepted: this changes the text alone, while SaveText also writes PAGE
// and TITLE.
DbStatus WorshipDb::SaveVerse(WorshipTable table, qint64 id, const QString& content) {
  if (!isBibleTable(table)) {
    error_ = QStringLiteral("%1 holds no verses").arg(worshipTableName(table));
    return DbStatus::BadArgument;
  }
  return write(
      table,
      QStringLiteral("UPDATE %1 SET [CONTENT] = ? WHERE [ID] = ?").arg(worshipTableName(table)),
      {content, id});
}

DbStatus WorshipDb::SaveText(WorshipTable table, qint64 id, int page, const QString& title,
                             const QString& content) {
  if (isBibleTable(table)) {
    error_ = QStringLiteral("%1 holds verses").arg(worshipTableName(table));
    return DbStatus::BadArgument;
  }
  return write(table,
               QStringLiteral("UPDATE %1 SET [PAGE] = ?, [TITLE] = ?, [CONTENT] = ? WHERE [ID] = ?")
                   .arg(worshipTableName(table)),
               {page, title, content, id});
}

DbStatus WorshipDb::InsertUserPage(int page, const QString& title, const QString& content,
                                   const QString& category, qint64* id) {
  WorshipDatabase* db = openDatabase(WorshipDbFile::Gospel);
  if (!db) return DbStatus::NotOpen;
  // A local id, so the caller's variable keeps its value when the insert fails.
  qint64 newId = 0;
  if (!db->exec(QStringLiteral(
                    "INSERT INTO [USER] ([PAGE], [TITLE], [CONTENT], [CAT]) VALUES (?, ?, ?, ?)"),
                {page, title, content, category}, nullptr, &newId)) {
    error_ = db->lastError();
    return DbStatus::Failed;
  }
  if (id) *id = newId;
  error_.clear();
  return DbStatus::Ok;
}

DbStatus WorshipDb::DeleteUserPage(qint64 id) {
  return write(WorshipTable::User, QStringLiteral("DELETE FROM [USER] WHERE [ID] = ?"), {id});
}

// The ids are read in the same transaction as the delete, so they name exactly the rows that go.
// The chain stops at the first failing step, and the rollback undoes what came before it. Unlike
// write(), a category without pages is Ok and gives an empty id list.
DbStatus WorshipDb::DeleteCategory(const QString& category, std::vector<qint64>* deletedIds) {
  WorshipDatabase* db = openDatabase(WorshipDbFile::Gospel);
  if (!db) return DbStatus::NotOpen;
  std::vector<qint64> ids;
  const bool ok =
      db->transaction() &&
      db->selectIntegers(QStringLiteral("SELECT [ID] FROM [USER] WHERE [CAT] = ? ORDER BY [ID]"),
                        {category}, &ids) &&
      db->exec(QStringLiteral("DELETE FROM [USER] WHERE [CAT] = ?"), {category}) && db->commit();
  if (!ok) {
    error_ = db->lastError();
    db->rollback();
    return DbStatus::Failed;
  }
  if (deletedIds) *deletedIds = std::move(ids);
  error_.clear();
  return DbStatus::Ok;
}

QStringList openWorshipDatabases(WorshipDb* db, QStringList* failed) {
  const QString folder = worshipDbFolder();
  // Must come before open(), which does not create missing files.
  const std::vector<WorshipDbSetup> setup = prepareWorshipDatabases(folder);
  db->open(folder);
  QStringList categories;
  db->openAtStartup(&categories);
  QStringList lines;
  for (const WorshipDbSetup& s : setup) {
    // Indexed by the value of Action, so the names must follow the order of that enum, and a new
    // action needs an entry here.
    static const char* const kActions[] = {"existing", "imported", "created", "failed"};
    QString line = QStringLiteral("worship database %1%2: %3")
                       .arg(folder, worshipDbFileName(s.file),
                            QLatin1String(kActions[static_cast<int>(s.action)]));
    if (!s.error.isEmpty()) line += QStringLiteral(" (%1)").arg(s.error);
    if (!s.missing.isEmpty()) line += QStringLiteral(" (empty: %1)").arg(s.missing.join(u' '));
    // Covers a file that was prepared but still did not open, for example because its schema
    // differs. A failed preparation already has its reason in the line.
    if (s.action != WorshipDbSetup::Action::Failed && !db->isOpen(s.file))
      line += QStringLiteral(", not open: ") + db->database(s.file).lastError();
    if (failed && s.action == WorshipDbSetup::Action::Failed)
      *failed << QStringLiteral("%1 (%2)").arg(worshipDbFileName(s.file), s.error);
    lines << line;
  }
  return lines;
}

// Empty fields are tested first, so an empty number is reported as EmptyField and not as
// IllegalNumber. Blanks are not trimmed, and page is written only when the result is Ok.
PageFieldCheck checkPageFields(const QString& number, const QString& title, const QString& content,
                               int* page) {
  if (number.isEmpty() || title.isEmpty() || content.isEmpty()) return PageFieldCheck::EmptyField;
  const std::optional<int> n = parseDecimal(number);
  if (!n) return PageFieldCheck::IllegalNumber;
  if (page) *page = *n;
  return PageFieldCheck::Ok;
}

}  // namespace orvella
