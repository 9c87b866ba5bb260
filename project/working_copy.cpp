/*
 * Puts the saved copy of a project in place of the project file, or gets rid of it. Saving writes
 * the copy alone; opening and closing both go through replaceWithCopy, which loads the copy in
 * full, writes its bytes over the project file and then removes it. Opening has to tell the
 * outcomes apart, while closing needs just success or failure.
 */
#include "project/working_copy.h"

#include <cstdio>

#include <QFile>

#include "platform/files.h"

namespace orvella {

namespace {

enum class Replace : uint8_t { Done, Missing, DoesNotLoad, CannotWrite };

// The copy's bytes, once they load in full, become the project file; then the copy goes. A crash
// before the copy is removed leaves two equal files, which the next open settles.
Replace replaceWithCopy(const QString& projectFile, QString* error,
                        const ArchiveClassRegistry& classes) {
  const QString copy = workingCopyPath(projectFile);
  if (!QFile::exists(copy)) {
    if (error) *error = QStringLiteral("no working copy %1").arg(copy);
    return Replace::Missing;
  }
  QByteArray bytes;
  ProjectFileContents contents;
  // The bytes checked here are the ones written below, so what reaches the project file cannot
  // differ from what was loaded; the parsed contents are dropped.
  if (!readWholeFile(copy, &bytes, kMaxProjectFileSize, error) ||
      !readProjectBytes(bytes, &contents, error, classes))
    return Replace::DoesNotLoad;
  if (!writeFileAtomically(projectFile, bytes, error)) return Replace::CannotWrite;
  // The result is ignored: the project file is already complete, so a copy that stays behind does
  // not turn success into failure.
  removeFile(copy);
  return Replace::Done;
}

}  // namespace

QString workingCopyPath(const QString& projectFile) { return projectFile + ".backup"; }

QString rejectedCopyPath(const QString& projectFile) { return projectFile + ".backup.damaged"; }

bool saveWorkingCopy(const QString& projectFile, QSize frame, std::span<CPageManager* const> pages,
                     QString* error) {
  return saveProjectFile(workingCopyPath(projectFile), frame, pages, error);
}

Recovery restoreWorkingCopy(const QString& projectFile, QString* error,
                            const ArchiveClassRegistry& classes) {
  switch (replaceWithCopy(projectFile, error, classes)) {
    case Replace::Done:
      return Recovery::Restored;
    case Replace::Missing:
      return Recovery::None;
    case Replace::CannotWrite:
      return Recovery::Failed;
    case Replace::DoesNotLoad:
      break;
  }
  return Recovery::Rejected;
}

bool setAsideWorkingCopy(const QString& projectFile) {
  // Zero from the rename means success, turned into true here.
  return renameFile(workingCopyPath(projectFile), rejectedCopyPath(projectFile)) == 0;
}

bool commitWorkingCopy(const QString& projectFile, QString* error,
                       const ArchiveClassRegistry& classes) {
  return replaceWithCopy(projectFile, error, classes) == Replace::Done;
}

bool discardWorkingCopy(const QString& projectFile) {
  const QString copy = workingCopyPath(projectFile);
  return removeFile(copy);
}

}  // namespace orvella
