#pragma once

#include <QString>

#include "worship/db_schema.h"

class QSqlDatabase;

// Tells a worship database made by the program from one made elsewhere. The program's own file
// holds the tables of its kind with their columns in order, indexes on them and SQLite's own
// bookkeeping, nothing else: a trigger would run on the program's writes and a view can run
// without end, so a file that differs is refused before any query touches it.
namespace orvella {

// Empty when the open database matches the schema of `file`; otherwise the first difference.
QString schemaDifference(const QSqlDatabase& db, WorshipDbFile file);

}  // namespace orvella
