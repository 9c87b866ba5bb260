#pragma once

#include <chrono>
#include <functional>

#include <QString>
#include <QStringList>

// Media kept inside a project's folder, and the names the program gives to files it makes.

// The local time as 17 digits: year, month, day, hour, minute, second and millisecond.
QString MakeTimeStampName();

// Finds a free name "<time stamp>.<extension>" in `folder` (just the stamp when the extension is
// empty): up to five stamps, 1 ms apart. On success `name` and `path` (folder/name) are set.
// Nothing is created, so callers create the file exclusively.
bool MakeUniqueFile(const QString& folder, QString* name, const QString& extension, QString* path);

// Brings the regular file `sourcePath` into `targetFolder` (a project's Object folder) and sets
// `name` to its bare name there. A source already in the folder is used as it is. Otherwise a copy
// made earlier in this run, from the same source or from another copy of it, is reused when it
// still lies in the folder; else the file is copied under its own name, or under a time-stamp name
// with its extension when that name is taken. False when the source is missing or not a regular
// file, or the copy fails. Safe to call from any thread.
bool ImportMediaFile(const QString& sourcePath, QString* name, const QString& targetFolder);

// Whether an extension (without the dot, any case) is that of a picture file.
bool IsImageExtension(const QString& extension);

// The object type a file becomes by its extension: picture, animation, or neither.
int GetMediaKind(const QString& path);

// The numbered sequence `firstFile` belongs to: the bare names of the regular files in its folder
// with the same extension (any case), the same name length and the same name once the digits and
// the last four characters are dropped, sorted by UTF-16 code units. `list` is replaced.
void FindImageSequence(QStringList* list, const QString& firstFile);

// Appends "<folder>/<sub>/project.lmxprj" for each subfolder of `folder` (by name; names beginning
// with '.' skipped) that holds a regular file of that name.
void ListProjectFiles(const QString& folder, QStringList* list);

namespace orvella {

// Object type codes that GetMediaKind returns.
inline constexpr int kMediaPicture = 3;
inline constexpr int kMediaAnimation = 4;
inline constexpr int kMediaOther = 7;

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The time-stamp name of a moment, in local time.
QString timeStampName(std::chrono::system_clock::time_point when);

// MakeUniqueFile with the clock given (tests freeze it).
bool makeUniqueFile(const QString& folder, QString* name, const QString& extension, QString* path,
                    const WallClock& now);

}  // namespace orvella
