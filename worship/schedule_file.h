#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "worship/worship_def.h"

// The schedule file (".lmxws"): the framework's archive without class names, little-endian.
//
//   int32 item count (0 or less: an empty schedule)
//   per item: label (string), record id, number, verse (int32), table, title, content (strings),
//             has background (int32), background path (string), effect block (44 bytes),
//             kind, marker count (int32), markers (20 x int32), marker values (20 x int32)
//
// Strings are the archive's strings (written as UTF-16; 8-bit ones read in the ANSI code page).
// The laid-out text is not stored. A file is read whole and checked before anything uses it:
// a fault anywhere refuses the whole file.

namespace orvella {

using Schedule = std::vector<std::unique_ptr<WorshipDef>>;

// Far above any real schedule (a few kilobytes per item).
inline constexpr qint64 kMaxScheduleFileBytes = 32 * 1024 * 1024;

QByteArray encodeSchedule(const Schedule& items);
// On any fault `items` is unchanged and `error` says what and at which byte.
bool decodeSchedule(QByteArrayView bytes, Schedule* items, QString* error = nullptr);

// Whether the stored fields are ones a schedule file may hold: kind 0 to 3, marker count 0 to 20
// with markers and values that are not negative (roles 0 to 2 for readings), flags 0 or 1,
// transition types 0 to 34, speeds 1 to 10, times not negative, and the table empty or one of the
// worship tables. `why` names the first field that is not.
bool checkScheduleItem(const WorshipDef& item, QString* why = nullptr);

// Files: read through a size limit, written atomically. An item that fails checkScheduleItem is
// refused before anything is written.
bool readScheduleFile(const QString& path, Schedule* items, QString* error = nullptr);
bool writeScheduleFile(const QString& path, const Schedule& items, QString* error = nullptr);

// Open takes only names whose extension is exactly "lmxws" (case counts).
bool isScheduleFileName(const QString& path);
// The name Save writes: the chosen name with its extension, if any, replaced by "lmxws"
// ("sunday.", "sunday.txt" and "sunday" all give "sunday.lmxws"). When this differs from the
// name the save dialog confirmed and names an existing file, the caller asks again.
QString scheduleSaveName(const QString& chosen);

}  // namespace orvella
