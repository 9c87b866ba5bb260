/*
 * Holds the fixed names of the worship tables, columns and files and builds the SQL that creates
 * them. The enums' numbers index the name arrays, and the Bible tables are recognised by their
 * numbers being the lowest, so the order of the enums and the arrays must change together. The
 * lists of columns per table serve both to create a table and, in schemaDifference, to check one.
 */
#include "worship/db_schema.h"

#include <array>

namespace orvella {

namespace {

// In the order of WorshipTable, whose number is the index: KORNKRV is 0, ENGNRSV 12 and VERSICLE
// 18.
constexpr std::array<const char*, kWorshipTableCount> kTableNames = {
    "KORNKRV", "KORHRV", "KORKCB", "KOREASY", "KORNRSV", "KORKKJV", "KORTKV",
    "KORKLB", "ENGKJV", "ENGNIV", "ENGNKJV", "ENGNLT", "ENGNRSV", "HYMN",
    "HYMN21C", "GOSPEL_JS", "GOSPEL_WS", "USER", "VERSICLE",
};

constexpr std::array<const char*, 8> kColumnNames = {
    "ID", "BOOK", "CHAP", "PAR", "PAGE", "TITLE", "CONTENT", "CAT",
};

constexpr std::array<const char*, kWorshipDbFileCount> kFileBases = {"bible", "hymn", "gospel",
                                                                     "versicle"};

using T = WorshipTable;
constexpr WorshipTable kBibleTables[] = {T::KorNkrv, T::KorHrv,  T::KorKcb,  T::KorEasy, T::KorNrsv,
                                         T::KorKkjv, T::KorTkv,  T::KorKlb,  T::EngKjv,  T::EngNiv,
                                         T::EngNkjv, T::EngNlt,  T::EngNrsv};
constexpr WorshipTable kHymnTables[] = {T::Hymn, T::Hymn21c};
constexpr WorshipTable kGospelTables[] = {T::GospelJs, T::GospelWs, T::User};
constexpr WorshipTable kVersicleTables[] = {T::Versicle};

using C = WorshipColumn;
constexpr WorshipColumn kBibleColumns[] = {C::Id, C::Book, C::Chap, C::Par, C::Content};
// CAT must stay last: worshipColumnsOf cuts it off for the hymn, gospel and reading tables by
// taking the first four.
constexpr WorshipColumn kUserColumns[] = {C::Id, C::Page, C::Title, C::Content, C::Cat};

const char* bare(WorshipTable table) { return kTableNames[static_cast<size_t>(table)]; }

const char* sqlType(WorshipColumn column) {
  switch (column) {
    // AUTOINCREMENT is what keeps the ID of a deleted row from being given out again. SQLite keeps
    // its counters in a table sqlite_sequence, which schemaDifference therefore passes over.
    case C::Id: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case C::Chap: case C::Par: case C::Page: return "INTEGER";
    default: return "TEXT";
  }
}

}  // namespace

QString worshipTableName(WorshipTable table) {
  return u'[' + QLatin1String(bare(table)) + u']';
}

std::optional<WorshipTable> worshipTableFromName(QStringView name) {
  // Three characters are the least a bracketed name can have. Testing the size first also keeps
  // front() and back() off an empty text.
  if (name.size() < 3 || name.front() != u'[' || name.back() != u']') return std::nullopt;
  const QStringView inner = name.mid(1, name.size() - 2);
  for (int i = 0; i < kWorshipTableCount; ++i)
    if (inner == QLatin1String(kTableNames[i])) return static_cast<WorshipTable>(i);
  return std::nullopt;
}

std::optional<WorshipTable> worshipTableFromBareName(QStringView name) {
  for (int i = 0; i < kWorshipTableCount; ++i)
    if (name.compare(QLatin1String(kTableNames[i]), Qt::CaseInsensitive) == 0)
      return static_cast<WorshipTable>(i);
  return std::nullopt;
}

std::optional<WorshipTable> bibleVersionTable(int index) {
  if (index < 0 || index >= kBibleVersionCount) return std::nullopt;
  // The cast works because the Bible versions open the enum: choice 8 is EngKjv.
  return static_cast<WorshipTable>(index);
}

bool isBibleTable(WorshipTable table) { return static_cast<int>(table) < kBibleVersionCount; }

WorshipDbFile worshipDbFileOf(WorshipTable table) {
  if (isBibleTable(table)) return WorshipDbFile::Bible;
  // A table added after the Bible versions lands in the gospel file unless it gets a case here,
  // and it must also join the matching list above.
  switch (table) {
    case T::Hymn: case T::Hymn21c: return WorshipDbFile::Hymn;
    case T::Versicle: return WorshipDbFile::Versicle;
    default: return WorshipDbFile::Gospel;
  }
}

std::span<const WorshipTable> worshipTablesOf(WorshipDbFile file) {
  switch (file) {
    case WorshipDbFile::Bible: return kBibleTables;
    case WorshipDbFile::Hymn: return kHymnTables;
    case WorshipDbFile::Gospel: return kGospelTables;
    // Leaves the switch for the return below, which gives the function a value on every path.
    case WorshipDbFile::Versicle: break;
  }
  return kVersicleTables;
}

QString worshipDbFileName(WorshipDbFile file) {
  return QLatin1String(kFileBases[static_cast<size_t>(file)]) + QStringLiteral(".db");
}

QString worshipMdbFileName(WorshipDbFile file) {
  return QLatin1String(kFileBases[static_cast<size_t>(file)]) + QStringLiteral(".mdb");
}

QString worshipColumnName(WorshipColumn column) {
  return u'[' + QLatin1String(kColumnNames[static_cast<size_t>(column)]) + u']';
}

std::span<const WorshipColumn> worshipColumnsOf(WorshipTable table) {
  if (isBibleTable(table)) return kBibleColumns;
  const std::span<const WorshipColumn> all(kUserColumns);
  return table == T::User ? all : all.first(4);
}

QString createTableSql(WorshipTable table) {
  QStringList columns;
  // For the user pages the list reads "[ID] INTEGER PRIMARY KEY AUTOINCREMENT, [PAGE] INTEGER,
  // [TITLE] TEXT, [CONTENT] TEXT, [CAT] TEXT".
  for (WorshipColumn c : worshipColumnsOf(table))
    columns << worshipColumnName(c) + u' ' + QLatin1String(sqlType(c));
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(worshipTableName(table), columns.join(u", "));
}

QString createIndexSql(WorshipTable table) {
  if (!isBibleTable(table)) return {};
  // The index name is built from the bare table name, since the bracketed one would put brackets
  // inside brackets: "[KORNKRV_BOOK_CHAP_PAR] ON [KORNKRV]".
  return QStringLiteral("CREATE INDEX [%1_BOOK_CHAP_PAR] ON %2 ([BOOK], [CHAP], [PAR])")
      .arg(QLatin1String(bare(table)), worshipTableName(table));
}

}  // namespace orvella
