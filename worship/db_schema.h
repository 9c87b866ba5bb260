#pragma once

#include <optional>
#include <span>

#include <QString>
#include <QStringList>
#include <QStringView>

// The worship databases: four SQLite files in the data folder's "DB" folder, the tables each one
// holds and their columns. Queries select every column and read them by position, so the column
// order here is binding. Every table or column name that reaches SQL text comes from these fixed
// lists; a name read from a file is first looked up here.
namespace orvella {

// The nineteen tables in their fixed order: the thirteen Bible versions first (the version choice
// indexes them), then the hymnals, the gospel collections, the user pages and the readings.
enum class WorshipTable : int {
  KorNkrv, KorHrv, KorKcb, KorEasy, KorNrsv, KorKkjv, KorTkv, KorKlb,
  EngKjv, EngNiv, EngNkjv, EngNlt, EngNrsv,
  Hymn, Hymn21c, GospelJs, GospelWs, User, Versicle,
};
inline constexpr int kWorshipTableCount = 19;
inline constexpr int kBibleVersionCount = 13;

enum class WorshipDbFile : int { Bible, Hymn, Gospel, Versicle };
inline constexpr int kWorshipDbFileCount = 4;

enum class WorshipColumn : int { Id, Book, Chap, Par, Page, Title, Content, Cat };

// "[KORNKRV]" ... "[VERSICLE]", brackets included, as the program stores and quotes them.
QString worshipTableName(WorshipTable table);
// Exact match of the bracketed name; anything else (a schedule file's own text) is refused.
std::optional<WorshipTable> worshipTableFromName(QStringView name);
// A table name as an Access file lists it: without brackets, any case.
std::optional<WorshipTable> worshipTableFromBareName(QStringView name);
// The Bible version at a choice index (0 to 12); nothing for any other index.
std::optional<WorshipTable> bibleVersionTable(int index);

bool isBibleTable(WorshipTable table);
WorshipDbFile worshipDbFileOf(WorshipTable table);
std::span<const WorshipTable> worshipTablesOf(WorshipDbFile file);

// "bible.db" and so on: the live SQLite file, beside the Access file "bible.mdb" it may be
// imported from once.
QString worshipDbFileName(WorshipDbFile file);
QString worshipMdbFileName(WorshipDbFile file);

// "[ID]" and so on.
QString worshipColumnName(WorshipColumn column);
// Bible tables: ID, BOOK, CHAP, PAR, CONTENT; hymn, gospel and reading tables: ID, PAGE, TITLE,
// CONTENT; the user pages add CAT.
std::span<const WorshipColumn> worshipColumnsOf(WorshipTable table);

// CREATE TABLE for the table. IDs count up and are never reused, so a schedule item that names
// a deleted row cannot come to name a new one.
QString createTableSql(WorshipTable table);
// The (BOOK, CHAP, PAR) index of a Bible table; empty for the others.
QString createIndexSql(WorshipTable table);

}  // namespace orvella
