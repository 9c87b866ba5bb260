#pragma once

// Every window test starts in a fresh home, whose first start would build the worship databases
// again (the default Bible takes seconds, and each test is a process of its own). They are built
// once per machine into a folder named after the schema, and copied into each new home; the
// program finds them there as a later start would.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "worship/db_schema.h"
#include "worship/db_setup.h"

namespace orvella::test {

// The built databases; empty when they could not be built.
inline QString worshipDbCache() {
  QCryptographicHash schema(QCryptographicHash::Sha1);
  for (int i = 0; i < kWorshipDbFileCount; ++i)
    for (WorshipTable t : worshipTablesOf(static_cast<WorshipDbFile>(i)))
      schema.addData((createTableSql(t) + createIndexSql(t)).toUtf8());
  const QString cache =
      QDir::temp().filePath(QStringLiteral("orvella-test-worship-") + schema.result().toHex().left(16));
  if (QFileInfo::exists(cache + QStringLiteral("/.complete"))) return cache;
  // Built beside it and renamed into place whole, so a test running at the same time never sees
  // half a folder; the one that loses the race uses the winner's.
  QTemporaryDir building(cache + QStringLiteral(".XXXXXX"));
  if (!building.isValid()) return {};
  for (const WorshipDbSetup& s : prepareWorshipDatabases(building.path()))
    if (s.action == WorshipDbSetup::Action::Failed) return {};
  QFile mark(building.filePath(QStringLiteral(".complete")));
  if (!mark.open(QIODevice::WriteOnly)) return {};
  mark.close();
  if (std::rename(QFile::encodeName(building.path()).constData(), QFile::encodeName(cache).constData()) == 0)
    building.setAutoRemove(false);
  return QFileInfo::exists(cache + QStringLiteral("/.complete")) ? cache : QString();
}

inline void seedWorshipDatabases(const QString& dbFolder) {
  const QString cache = worshipDbCache();
  if (cache.isEmpty()) return;  // the program builds its own, as on a first start
  QDir().mkpath(dbFolder);
  for (int i = 0; i < kWorshipDbFileCount; ++i) {
    const QString name = worshipDbFileName(static_cast<WorshipDbFile>(i));
    QFile::copy(QDir(cache).filePath(name), QDir(dbFolder).filePath(name));
  }
}

}  // namespace orvella::test
