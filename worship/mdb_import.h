#pragma once

#include <optional>
#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "worship/db_schema.h"

// The one-off import of an Access worship database (".mdb") into its SQLite file, through
// mdbtools: "mdb-tables" lists the tables, "mdb-export" prints each one as CSV, and we parse that
// and write the rows with bound inserts into our own schema. No SQL text comes from the file.
// The Access file itself is only read.
namespace orvella {

class WorshipDatabase;

// mdb-export's CSV: a header line of column names, then one line per row; fields separated by
// commas; text in double quotes with a doubled quote for a quote, and kept as it is inside them
// (CR LF line breaks included). An unquoted empty field is NULL.
struct CsvTable {
  QStringList header;
  std::vector<std::vector<std::optional<QString>>> rows;
};
bool parseMdbCsv(QByteArrayView csv, CsvTable* table, QString* error);

// Writes the rows into the table, each of our columns taken from the CSV column of the same name
// (any case), or by position when the names do not match but the count does.
bool importCsvTable(WorshipDatabase& db, WorshipTable table, const CsvTable& csv, QString* error);

struct MdbTools {
  QString listTables = QStringLiteral("mdb-tables");
  QString exportTable = QStringLiteral("mdb-export");
  int timeoutMs = 120000;  // each run
};

// Imports every table of `file` that the Access file holds (matched by name, any case); tables it
// lacks stay empty and are named in `missing`. Fails when it holds none of them. Text of old
// (Access 97) files is read as CP949, the Korean code page the databases were written in.
bool importMdb(WorshipDatabase& db, const QString& mdbPath, WorshipDbFile file,
               const MdbTools& tools, QStringList* missing, QString* error);

}  // namespace orvella
