#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvella {

// Replaces `path` with `bytes` so that a crash at any instant leaves either the old file or the
// new one: a fresh temporary file in the same folder is written, flushed, renamed over the target
// and the folder is flushed. On failure before the rename the old file is untouched and the
// temporary file is gone. An existing target's permission bits are kept.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* error = nullptr);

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

// The system calls of writeFileAtomically that decide what survives a power cut, for the
// power-loss model of the tests: each is reported with what it touches, a write or rename once it
// is made, a flush just before. A recorder that declines a flush leaves it out (the writer goes on
// as if it had been made), which shows what a writer without that flush would leave behind.
enum class ReplaceCall : uint8_t {
  Write,       // `file`, the new temporary file, now holds `bytes`
  Sync,        // fsync of `file`
  Rename,      // `file` renamed over `target`
  SyncFolder,  // fsync of the folder `file`
  Remove,      // `file` unlinked (removeFile)
};
struct ReplaceCallInfo {
  ReplaceCall call;
  const QString& file;
  const QString& target;
  QByteArrayView bytes;
};
class ReplaceRecorder {
 public:
  // False leaves a Sync or SyncFolder out; the answer is ignored for the others.
  virtual bool record(const ReplaceCallInfo& info) = 0;

 protected:
  ~ReplaceRecorder() = default;
};
// Null, the default, for none. Set it before any thread writes files.
void setReplaceRecorder(ReplaceRecorder* recorder);

// Removes a file, as a save's last step does with what it no longer needs; the recorder sees it.
// True when the file is gone (also when it was missing).
bool removeFile(const QString& path);

// Reads a whole regular file of at most `maxBytes` bytes. FIFOs, devices and folders are refused
// without being read (a FIFO is never waited on); `out` is only changed on success.
bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, QString* error = nullptr);

}  // namespace orvella

// Whether a file, folder or other entry of exactly this name exists. The last component is not
// followed: a symbolic link counts as an existing entry even when it points nowhere, so the test
// never leaves the named folder. Trailing '/' or '\' are dropped first; an empty path is false.
bool FileExists(const QString& path);
