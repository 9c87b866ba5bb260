#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "worship/db_schema.h"
#include "worship/db_setup.h"
#include "worship/worship_database.h"
#include "worship/worship_recordset.h"

// The worship tabs' data: the four databases, their five recordsets (Bible, hymns, gospel songs,
// user pages, responsive readings) and every query and write the tabs make. No widgets: a tab
// calls one of these, then fills its list from the recordset's rows (WorshipResultModel).
//
// Reads that fail leave the recordset's rows as they stand; writes report their failure and
// change nothing. A closed database (missing or unreadable file) answers NotOpen to everything.
namespace orvella {

enum class WorshipTab { Bible, Hymn, Gospel, Versicle };
// The search field of the hymn, gospel and reading tabs.
enum class SearchField { Number, Title, Content };

class WorshipDb {
 public:
  WorshipDb();
  ~WorshipDb();
  WorshipDb(const WorshipDb&) = delete;
  WorshipDb& operator=(const WorshipDb&) = delete;

  // Opens the files of the folder that exist ("bible.db" ...) and hold the program's own schema;
  // any other stays closed with the reason in its lastError. Nothing is created here.
  void open(const QString& dbFolder);
  void close();
  bool isOpen(WorshipDbFile file) const { return database(file).isOpen(); }
  WorshipDatabase& database(WorshipDbFile file) { return databases_[static_cast<size_t>(file)]; }
  const WorshipDatabase& database(WorshipDbFile file) const {
    return databases_[static_cast<size_t>(file)];
  }

  WorshipRecordset& bible() { return bible_; }
  WorshipRecordset& hymn() { return hymn_; }
  WorshipRecordset& gospel() { return gospel_; }
  WorshipRecordset& user() { return user_; }
  WorshipRecordset& versicle() { return versicle_; }
  // The recordset a table is opened on ("[USER]" on the user pages', the other gospel tables on
  // the gospel songs').
  WorshipRecordset& recordsetOf(WorshipTable table);
  // A tab's recordset: on the gospel tab the user pages' when a user category is chosen.
  WorshipRecordset& tabRecordset(WorshipTab tab, bool userCategory);

  // The start-up fill: readings, gospel songs, the user pages (their categories in `categories`),
  // hymns, and the Bible at "창" in version 0.
  void openAtStartup(QStringList* categories);

  // The queries. Each leaves its recordset's rows ready for the tab's list.
  DbStatus OpenTable(WorshipTable table);
  // BadArgument for a version outside 0..12 (no choice made, say).
  DbStatus OpenBibleVersion(int version, const QString& book);
  DbStatus ReloadBibleBook(const QString& book);
  // The tab's filter cleared, or CAT = category on the gospel tab with a user category.
  DbStatus FilterCategory(WorshipTab tab, const std::optional<QString>& category);
  // Tabs hymn to readings. A number search takes a decimal number only: IllegalKeyword otherwise,
  // and nothing runs. On the gospel tab with a user category, the category is a condition too.
  DbStatus KeywordSearch(WorshipTab tab, const std::optional<QString>& category, SearchField field,
                         const QString& keyword);
  // In the current book when one is given ("Cur Book"), else in the whole version; in the Bible's
  // order either way.
  DbStatus BibleKeywordSearch(const QString& keyword, const std::optional<QString>& currentBook);
  // Every chapter from the first to the last chapter, each with the same verse bounds; reversed
  // bounds are taken in order.
  DbStatus BibleRange(const QString& book, int firstChapter, int lastChapter, int firstVerse,
                      int lastVerse);
  // The user pages by page number; `categories` gets every CAT value once, in the order met,
  // empty names left out.
  DbStatus OpenUserTable(QStringList* categories);

  // The last verse of each chapter of a book in the Bible recordset's version, indexed by chapter
  // - 1 (0 for a chapter without verses), asked of the database itself so it does not depend on
  // the last search. Empty when the recordset is closed or the book has no verses.
  std::vector<int> chapterVerseCounts(const QString& book);

  // Save: a verse's text, or a hymn, gospel, reading or user page's number, title and text.
  // NotFound when the row is gone; BadArgument for a table of the other kind.
  DbStatus SaveVerse(WorshipTable table, qint64 id, const QString& content);
  DbStatus SaveText(WorshipTable table, qint64 id, int page, const QString& title,
                    const QString& content);
  // Insert: a user page in a category; its new ID in `id`.
  DbStatus InsertUserPage(int page, const QString& title, const QString& content,
                          const QString& category, qint64* id = nullptr);
  // Delete: one user page, by its ID (two pages may share a number in one category).
  DbStatus DeleteUserPage(qint64 id);
  // Delete Cat.: every user page of the category; the IDs removed in `deletedIds`, so the
  // schedule items made from them can go too.
  DbStatus DeleteCategory(const QString& category, std::vector<qint64>* deletedIds = nullptr);

  const QString& lastError() const { return error_; }

 private:
  DbStatus requery(WorshipRecordset& rs, RecordFilter filter);
  DbStatus finish(WorshipRecordset& rs, DbStatus status);
  WorshipDatabase* openDatabase(WorshipDbFile file);  // null, with the error set, when closed
  DbStatus write(WorshipTable table, const QString& sql, const QVariantList& values);

  std::array<WorshipDatabase, kWorshipDbFileCount> databases_;
  WorshipRecordset bible_;
  WorshipRecordset hymn_;
  WorshipRecordset gospel_;
  WorshipRecordset user_;
  WorshipRecordset versicle_;
  QString error_;
};

// What start-up does until the play page exists, the way that page will: prepares the databases
// in the data folder's "DB/" folder, opens them and fills the start-up recordsets. One line per
// database, for the start-up report; `failed`, when given, gets the line of each database that
// could not be made (the next start tries again).
QStringList openWorshipDatabases(WorshipDb* db, QStringList* failed = nullptr);

// The field check of Save and Insert on the text tabs: EmptyField when number, title or text is
// empty (the fixed warning), IllegalNumber when the number is not a decimal number (message
// 7123); the number in `page` when Ok.
enum class PageFieldCheck { Ok, EmptyField, IllegalNumber };
PageFieldCheck checkPageFields(const QString& number, const QString& title, const QString& content,
                               int* page);

}  // namespace orvella
