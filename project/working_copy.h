#pragma once

// The working copy: while a project is open every save goes into "project.lmxprj.backup" beside
// the project file, which the working copy replaces only when the project is closed (or saved
// under a new name). A copy is always read back whole before it replaces anything, and it
// replaces the project file in one rename, so a crash at any instant leaves a project file that
// loads: the old one or the new one.

#include <span>

#include <QSize>
#include <QString>

#include "platform/archive_registry.h"
#include "project/project_file.h"

namespace orvella {

// The project file's path with ".backup" appended.
QString workingCopyPath(const QString& projectFile);
// Where a working copy that does not load is kept aside, once the operator has chosen to open the
// project file without it.
QString rejectedCopyPath(const QString& projectFile);

// Stores the project into the working copy (see saveProjectFile).
bool saveWorkingCopy(const QString& projectFile, QSize frame, std::span<CPageManager* const> pages,
                     QString* error = nullptr);

enum class Recovery : uint8_t {
  None,      // no working copy was left behind
  Restored,  // it loaded and replaced the project file
  Rejected,  // it did not load: both files as they were, for the operator to choose
  Failed,    // it loaded but could not replace the project file; both files as they were
};

// At open, before the project file is loaded: a working copy left by a run that did not close
// the project replaces the project file when it loads in full.
Recovery restoreWorkingCopy(const QString& projectFile, QString* error = nullptr,
                            const ArchiveClassRegistry& classes = projectClasses());

// Moves a working copy that did not load to rejectedCopyPath, so that the project file opens
// with a fresh copy beside it. False, nothing moved, when the rename fails.
bool setAsideWorkingCopy(const QString& projectFile);

// At close: the working copy, read back whole, replaces the project file. False, both files as
// they were, when the copy is missing, does not load, or cannot be put in place.
bool commitWorkingCopy(const QString& projectFile, QString* error = nullptr,
                       const ArchiveClassRegistry& classes = projectClasses());

// Removes the working copy (closing without saving). True when none is left.
bool discardWorkingCopy(const QString& projectFile);

}  // namespace orvella
