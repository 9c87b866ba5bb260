#pragma once

// The system calls that decide what a power cut leaves on disk: a file's bytes, the flush of a
// file or a folder, a rename and an unlink. Every one the program makes goes through here, and
// each reports itself to the power-loss recorder of the tests in the same call that asks the
// kernel, so the recorder's log is what the kernel was asked and a flush removed from a writer is
// missing from the log too.

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvella {

enum class ReplaceCall : uint8_t {
  Write,       // `file` now holds `bytes`, all of them, from its start (no bytes: what it holds on disk)
  Sync,        // fsync of `file`
  Rename,      // `file` renamed over `target`
  SyncFolder,  // fsync of the folder `file`
  Remove,      // `file` unlinked
};
struct ReplaceCallInfo {
  ReplaceCall call;
  const QString& file;
  const QString& target;
  QByteArrayView bytes;
};
// Each call is reported once it is made, a flush just before. A recorder that declines a flush
// leaves it out (the caller goes on as if it had been made), which shows what a writer without
// that flush would leave behind.
class ReplaceRecorder {
 public:
  // False leaves a Sync or SyncFolder out; the answer is ignored for the others.
  virtual bool record(const ReplaceCallInfo& info) = 0;

 protected:
  ~ReplaceRecorder() = default;
};
// Null, the default, for none. Set it before any thread writes files.
void setReplaceRecorder(ReplaceRecorder* recorder);

// Writes all of `bytes` to a fresh file `fd` (named `path`), retrying short writes and EINTR.
// False with errno set on failure.
bool writeWholeFile(int fd, QByteArrayView bytes, const QString& path);
// Copies what is left of the file `from` into a fresh file `to` (named `path`), in pieces.
bool copyWholeFile(int from, int to, const QString& path);
// fsync of the file `fd` named `path`; 0 or -1 with errno, as the call.
int syncFile(int fd, const QString& path);
// fsync of the folder `fd` named `path`. Some file systems cannot flush a folder (EINVAL):
// nothing more can be done there, and that counts as done.
int syncFolder(int fd, const QString& path);
// rename(2) and unlink(2), and unlinkat(2) of `name` in the folder `dirFd` whose full path is `path`.
int renameFile(const QString& from, const QString& to);
// The rename, failing with EEXIST when `to` is taken.
int renameNoReplace(const QString& from, const QString& to);
// Its road on file systems without the no-replace rename: a hard link, then `from` unlinked.
int linkNoReplace(const QString& from, const QString& to);
int unlinkFile(const QString& path);
int unlinkAt(int dirFd, const QByteArray& name, const QString& path);

}  // namespace orvella
