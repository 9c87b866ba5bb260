#pragma once

#include <QString>

// The program's folders. Each getter returns a folder path that ends with '/'. They are per user
// (XDG base folders) and are fixed once `SetFolderRoots` has run at start-up.
//
//   program folder      the executable's own folder
//   shared data root    $XDG_DATA_HOME/Halvik/           (style library, clip art, databases)
//   settings folder     $XDG_CONFIG_HOME/Halvik/Orvella-HD/
//   projects root       <documents>/Orvella-HD Projects/
namespace orvella {

struct FolderRoots {
  QString programFolder;  // without the trailing '/' is fine; empty: the executable's folder
  QString dataHome;       // $XDG_DATA_HOME or ~/.local/share
  QString configHome;     // $XDG_CONFIG_HOME or ~/.config
  QString documents;      // the XDG documents folder or ~/Documents
};

// The roots as the environment gives them now (XDG variables, then HOME).
FolderRoots folderRootsFromEnvironment();

// Fixes the four folders from the roots (adding "Halvik", "Orvella-HD" and "Orvella-HD Projects").
void SetFolderRoots(const FolderRoots& roots);

// Creates a folder and its parents with mode 0700 where they are missing (for the XDG base
// folders, which a fresh home lacks). False when it cannot, or a non-folder is in the way.
bool makeBaseFolder(const QString& path);

// Creates one folder (no parents); true when it exists as a folder afterwards.
bool makeFolder(const QString& path);

// Joins a bare name to a folder. Fails (empty result) when the name is not a bare name: empty,
// ".", "..", or holding a '/' or '\'. The program's own folders take names from files this way.
QString joinBareName(const QString& folder, const QString& name);

}  // namespace orvella

QString GetProgramFolder();
QString GetSharedDataFolder();
QString GetSettingsFolder();
QString GetProjectsRoot();

// Path helpers on stored or built paths; both '\' and '/' separate.
//  - GetFileName: the part after the last separator, once trailing separators are removed; empty
//    when there is no separator. A Linux absolute path keeps its root: GetFileName("/x") is "x".
//  - GetFolderPath: the part up to and including the last separator, once trailing separators are
//    removed; the trimmed path itself when it has no separator. GetFolderPath("/x") is "/".
//  - RemoveExtension: the path without the last '.' of its last component and what follows,
//    unless that component has no '.' or begins with its only one.
//  - GetExtension: the last component's extension without its dot; empty when there is none.
QString GetFileName(const QString& path);
QString GetFolderPath(const QString& path);
QString RemoveExtension(const QString& path);
QString GetExtension(const QString& path);
