#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "worship/db_schema.h"
#include "worship/kjv_import.h"
#include "worship/mdb_import.h"

// Makes sure the four worship databases exist before they are opened. For each SQLite file that
// is missing: an Access file of the same name beside it is imported once; without one, a new file
// gets every table, and the Bible file the King James text in "[ENGKJV]". A file is built under a
// temporary name and only then given its own, never replacing one that exists, so a failed or
// interrupted build leaves nothing that would stop the next start from trying again.
namespace orvella {

// The data folder's "DB/".
QString worshipDbFolder();

struct WorshipTools {
  MdbTools mdb;
  KjvSource kjv;
};

struct WorshipDbSetup {
  enum class Action { Existing, Imported, Created, Failed };
  WorshipDbFile file;
  Action action;
  QString error;       // Failed: why
  QStringList missing; // Imported: the tables the Access file lacked (left empty)
};

// Creates the folder when needed and prepares the four files in it, in their fixed order.
std::vector<WorshipDbSetup> prepareWorshipDatabases(const QString& dbFolder,
                                                    const WorshipTools& tools = {});

}  // namespace orvella
