/*
 * Makes sure each worship database file exists, building the ones that are absent or empty.
 * prepare builds a database under a temporary name in the same folder, fills it from the Access
 * file or, for the Bible, with fillKjv, flushes it and only then gives it its real name. A run
 * that breaks off therefore leaves no half-filled database under that name. Each file has its own
 * result, so one failure does not stop the others.
 */
#include "worship/db_setup.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "platform/files.h"
#include "platform/folders.h"
#include "worship/worship_database.h"

namespace orvella {

namespace {

using Action = WorshipDbSetup::Action;

QString systemError() { return QString::fromLocal8Bit(strerror(errno)); }

bool flush(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  // syncFolder and syncFile both report success as 0.
  const bool ok = ((flags & O_DIRECTORY) ? syncFolder(fd, path) : syncFile(fd, path)) == 0;
  ::close(fd);
  return ok;
}

// A regular file of no bytes: SQLite takes it for a database without tables.
bool isEmptyFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && !info.isSymLink() && info.size() == 0;
}

// Gives the built file its name unless that name is taken (EEXIST), or held by an empty file
// when `replaceEmpty` is set.
bool publish(const QString& temp, const QString& target, bool replaceEmpty) {
  // The target is looked at again right before the rename: if it has been filled since prepare saw
  // it empty, the other branch runs and leaves it alone.
  if (replaceEmpty && isEmptyFile(target)) return renameFile(temp, target) == 0;
  return renameNoReplace(temp, target) == 0;
}

bool build(WorshipDatabase& db, WorshipDbFile file, const QString& mdbPath,
           const WorshipTools& tools, WorshipDbSetup* result) {
  // The file is new and only becomes the database once it is complete: no journal is needed,
  // and it is flushed once at the end.
  if (!db.exec(QStringLiteral("PRAGMA journal_mode = OFF")) ||
      !db.exec(QStringLiteral("PRAGMA synchronous = OFF")) || !db.transaction())
    return false;
  for (WorshipTable t : worshipTablesOf(file))
    if (!db.exec(createTableSql(t))) return false;
  if (QFileInfo::exists(mdbPath)) {
    // Set before the import is tried; if that fails, prepare changes it to Failed.
    result->action = Action::Imported;
    if (!importMdb(db, mdbPath, file, tools.mdb, &result->missing, &result->error)) return false;
  } else if (file == WorshipDbFile::Bible) {
    // Only the Bible gets text without an Access file; the tables of the other files stay empty.
    if (!fillKjv(db, tools.kjv, &result->error)) return false;
  }
  // The indexes come after the rows, so each is built once over the full table and not updated at
  // every insert.
  for (WorshipTable t : worshipTablesOf(file)) {
    const QString index = createIndexSql(t);
    if (!index.isEmpty() && !db.exec(index)) return false;
  }
  return db.commit();
}

WorshipDbSetup prepare(const QString& folder, WorshipDbFile file, const WorshipTools& tools) {
  WorshipDbSetup result{file, Action::Created, {}, {}};
  const QString target = folder + worshipDbFileName(file);
  const QString mdbPath = folder + worshipMdbFileName(file);
  auto failed = [&](const QString& why) {
    result.action = Action::Failed;
    // A reason already given by the import or fillKjv is kept; the database's own error fills in
    // only when there is none.
    if (result.error.isEmpty()) result.error = why;
    return result;
  };
  // An empty file counts as missing: it is built and then replaced.
  const bool empty = isEmptyFile(target);
  // A target with content is reported as it stands; it is neither opened nor checked here.
  if (FileExists(target) && !empty) {
    result.action = Action::Existing;
    return result;
  }
  if (FileExists(mdbPath) && !QFileInfo(mdbPath).isFile())
    return failed(QStringLiteral("%1 is not a regular file").arg(mdbPath));

  // In the target's folder because a rename cannot cross file systems. The object removes its file
  // when it goes out of scope, which clears up after each failed return.
  QTemporaryFile temp(folder + QStringLiteral(".") + worshipDbFileName(file) +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open())
    return failed(QStringLiteral("cannot create a file in %1: %2").arg(folder, temp.errorString()));
  temp.close();
  {
    // The inner block ends the life of the database object before the file is flushed and renamed.
    WorshipDatabase db;
    if (!db.open(temp.fileName())) return failed(db.lastError());
    if (!build(db, file, mdbPath, tools, &result)) {
      db.rollback();
      return failed(db.lastError());
    }
  }
  if (!flush(temp.fileName(), O_RDONLY))
    return failed(QStringLiteral("cannot flush %1: %2").arg(temp.fileName(), systemError()));
  if (!publish(temp.fileName(), target, empty)) {
    if (errno == EEXIST) {  // made meanwhile by someone else: theirs stays
      result.action = Action::Existing;
      return result;
    }
    return failed(QStringLiteral("cannot name %1: %2").arg(target, systemError()));
  }
  // The flush above covered the content; this one covers the new name in the folder. The result is
  // not used, since the database is already in place.
  flush(folder, O_RDONLY | O_DIRECTORY);
  return result;
}

}  // namespace

QString worshipDbFolder() { return GetSharedDataFolder() + QStringLiteral("DB/"); }

std::vector<WorshipDbSetup> prepareWorshipDatabases(const QString& dbFolder,
                                                    const WorshipTools& tools) {
  QString folder = dbFolder;
  // File names are appended directly, so without the slash "DB" would give "DBbible.db".
  if (!folder.endsWith(u'/')) folder += u'/';
  std::vector<WorshipDbSetup> results;
  const bool haveFolder = makeFolder(folder);
  // One result per file in the order of WorshipDbFile, even when the folder could not be made, so
  // the result at 0 is that of the Bible.
  for (int i = 0; i < kWorshipDbFileCount; ++i) {
    const auto file = static_cast<WorshipDbFile>(i);
    if (haveFolder)
      results.push_back(prepare(folder, file, tools));
    else
      results.push_back(
          {file, Action::Failed, QStringLiteral("cannot create the folder %1").arg(folder), {}});
  }
  return results;
}

}  // namespace orvella
