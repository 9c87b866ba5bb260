#pragma once

#include <functional>

#include <QString>

#include "platform/folders.h"
#include "records/attribute_records.h"
#include "records/environment.h"

// The settings folder's files and the folders the program sets up at start-up.
//
//   "lmxproject.ini" [LMX_PROJECT_INI]  Workspace, Project   plain strings
//   "lmxdata.ini"    [LMX_DATA_INI]     default attribute    the stAttribute block, hex + checksum
//   "lmxenv.ini"     [LMX_ENV_INI]      env_ini              the stEnvironment block, hex + checksum

namespace orvella {

inline constexpr char kProjectIni[] = "lmxproject.ini";
inline constexpr char kProjectSection[] = "LMX_PROJECT_INI";
inline constexpr char kDataIni[] = "lmxdata.ini";
inline constexpr char kDataSection[] = "LMX_DATA_INI";
inline constexpr char kDataKey[] = "default attribute";
inline constexpr char kEnvIni[] = "lmxenv.ini";
inline constexpr char kEnvSection[] = "LMX_ENV_INI";
inline constexpr char kEnvKey[] = "env_ini";

// New default projects are "CGProject<n>" for the first free n in 1..kMaxDefaultProjectNumber.
inline constexpr int kMaxDefaultProjectNumber = 10000;

// The blocks a missing or unreadable file gives. The attribute block's font part is the default
// user-interface font of `language`, pinned per language so the bytes do not depend on the machine.
void MakeDefaultAttribute(stAttribute* block, uint16_t language);
void MakeDefaultEnvironment(stEnvironment* block, uint16_t language);

// Makes "CGProject<n>" in `workspace` for the first free n and its project files; `project`
// becomes the project file's path. Stops at the first creation failure other than "already
// exists", so a read-only or full folder cannot hang start-up.
bool CreateDefaultProject(const QString& workspace, QString* project);

// Where a settings file that cannot be read is reported, once per file and run: a line on stderr
// unless a sink is set. Setting one (or none) starts the count of reported files afresh.
using SettingsNoticeSink = std::function<void(const QString&)>;
void SetSettingsNoticeSink(SettingsNoticeSink sink);

}  // namespace orvella

// Sets the four folders from the roots and creates, each only when missing, the XDG base folders
// (with parents), then one by one the shared data root, the settings folder, the style-library
// folders with their empty lists, the projects root and its "Workspaces". A folder that cannot be
// made is not reported: later file operations there fail on their own terms. Returns 1.
int InitFileServices(const orvella::FolderRoots& roots = orvella::folderRootsFromEnvironment());

bool WriteLastProject(const QString& workspace, const QString& project);
// True only when both keys are non-empty paths and the project file exists. The workspace is
// assigned once read, the project only on success. A file that cannot be read at all (too large,
// not a regular file) is reported and renamed to "lmxproject.ini.unreadable", so that a new one
// can be written in its place.
bool ReadLastProject(QString* workspace, QString* project);
// The last project, or else a new default project in the projects root's "Workspaces" (recorded
// in "lmxproject.ini"). True: the project path is to be opened.
bool GetStartupProject(QString* workspace, QString* project);

// Missing file: the defaults, written to the file. Unreadable file or block (size, length or
// checksum): the defaults, reported once, and the file is left as it is. Text fields are forced
// to end inside their field.
void LoadDefaultAttribute(stAttribute* block);
bool SaveDefaultAttribute(const stAttribute& block);
void LoadEnvironment(stEnvironment* block);
bool SaveEnvironment(const stEnvironment& block);
