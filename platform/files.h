#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvella {

// Replaces `path` with `bytes` so that a crash at any instant leaves either the old file or the
// new one: a fresh temporary file in the same folder is written, flushed, renamed over the target
// and the folder is flushed. On failure before the rename the old file is untouched and the
// temporary file is gone. An existing target's permission bits are kept.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// Reads a whole regular file of at most `maxBytes` bytes. FIFOs, devices and folders are refused
// without being read (a FIFO is never waited on); `out` is only changed on success.
bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

}  // namespace orvella

// Whether a file, folder or other entry of exactly this name exists. The last component is not
// followed: a symbolic link counts as an existing entry even when it points nowhere, so the test
// never leaves the named folder. Trailing '/' or '\' are dropped first; an empty path is false.
bool FileExists(const QString& path);
