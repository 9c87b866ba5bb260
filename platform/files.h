#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/durable_calls.h"

namespace orvella {

// Replaces `path` with `bytes` so that a crash at any instant leaves either the old file or the
// new one: a fresh temporary file in the same folder is written, flushed, renamed over the target
// and the folder is flushed. On failure before the rename the old file is untouched and the
// temporary file is gone. An existing target's permission bits are kept.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// The same safe writer for a file that must not exist yet: fails (EEXIST) when `path` is taken,
// which leaves that file as it is.
bool writeNewFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);
// The same, with a copy of the regular file `from` (read in pieces, never whole in memory).
bool copyToNewFile(const QString& from, const QString& to, QString* error = nullptr);

// Flushes the folder holding `file`, making a rename into it durable; for a file that Qt's
// QSaveFile wrote (flushed and renamed, but its folder left as it was).
bool syncFolderOf(const QString& file);

// The steps of writeFileAtomically, in order, for fault trials.
enum class ReplaceStep : uint8_t {
  Written,       // the temporary file holds every byte, not yet flushed
  Synced,        // flushed
  Closed,        // closed, about to be renamed
  Renamed,       // the target holds the new bytes; the folder is not flushed yet
  FolderSynced,  // done
};
// Called at every step with the target path. Returning false fails the replace at that step as an
// I/O error would (before the rename the temporary file is removed); a crash trial kills the
// process from it instead. Null, the default, for none. Set it before any thread writes files.
using ReplaceHook = bool (*)(ReplaceStep step, const QString& path);
void setReplaceHook(ReplaceHook hook);

// Removes a file, as a save's last step does with what it no longer needs.
// True when the file is gone (also when it was missing).
bool removeFile(const QString& path);

// The names writeFileAtomically gives its temporary files: ".orvella-tmp-" and 16 hex digits.
bool isReplaceTemporaryName(QStringView name);
// Removes what replaces killed part of the way left directly in `folder`: regular files of exactly
// a temporary's name, nothing else. A folder that is a symbolic link is left alone, and no entry is
// followed.
void removeReplaceTemporaries(const QString& folder);

// The first symbolic link among the entries of `folder`, looking `depth` levels further into its
// subfolders (which are never entered through a link); empty when there is none.
QString findSymbolicLink(const QString& folder, int depth);

// Reads a whole regular file of at most `maxBytes` bytes. FIFOs, devices and folders are refused
// without being read (a FIFO is never waited on); `out` is only changed on success.
bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

}  // namespace orvella

// Whether a file, folder or other entry of exactly this name exists. The last component is not
// followed: a symbolic link counts as an existing entry even when it points nowhere, so the test
// never leaves the named folder. Trailing '/' or '\' are dropped first; an empty path is false.
bool FileExists(const QString& path);
