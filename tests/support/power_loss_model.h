#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/files.h"

// A power-loss model of the safe-replace writer, in the manner of the file-system crash-consistency
// checkers: the writer's system calls are recorded while a save runs, then every prefix of the log
// is replayed under the rules of a power cut, giving each folder the disk could hold afterwards.
//
// Loss rules: data written to a file and not flushed since may be lost whole, kept whole or torn
// (its first half kept); a rename, a removal or a new file's name not yet made durable by a flush
// of its folder may be undone. Everything flushed stays.
namespace orvella::test {

struct RecordedCall {
  ReplaceCall call;
  QString file;
  QString target;
  QByteArray bytes;
};

// Records the calls of every replace while it lives. With `leaveOut` (Sync or SyncFolder) every
// flush of that kind is left out, as a writer without that line would.
class SaveRecorder : public ReplaceRecorder {
 public:
  explicit SaveRecorder(std::optional<ReplaceCall> leaveOut = std::nullopt);
  ~SaveRecorder();
  SaveRecorder(const SaveRecorder&) = delete;
  SaveRecorder& operator=(const SaveRecorder&) = delete;

  bool record(const ReplaceCallInfo& info) override;

  std::vector<RecordedCall> calls;  // the flushes left out are not among them

  // The recorded flushes the kernel was never asked for (a report without its fsync); 0 when
  // every one was made.
  int64_t flushesNotMade() const;

 private:
  std::optional<ReplaceCall> leaveOut_;
  uint64_t kernelFlushesAtStart_;
  int64_t recordedFlushes_ = 0;
};

// Every regular file below `root`, by its path relative to it.
using FolderFiles = std::map<QString, QByteArray>;
FolderFiles readFolder(const QString& root);
// Makes `root` hold exactly `files` (the folder is emptied first).
bool writeFolder(const QString& root, const FolderFiles& files);

struct CrashState {
  size_t cut;      // calls made before the power went
  QString choice;  // what was lost, for the report
  FolderFiles files;
};

// Every folder a power cut could leave below `root`, which held `before` when the log began: for
// each cut point from 0 to calls.size() and each choice the loss rules allow at that point. Files
// the log does not touch stay as they were.
std::vector<CrashState> crashStates(const QString& root, const FolderFiles& before,
                                    const std::vector<RecordedCall>& calls);

// Every file of `got` holds its bytes of `old` or of `fresh` (absent counts as a content too).
bool eachFileOldOrNew(const FolderFiles& got, const FolderFiles& old, const FolderFiles& fresh);

// Records the calls `action` makes below `root`, then replays every power cut of them: empty
// when each leaves every file old or new and the cut after the last call leaves the folder as the
// action did; otherwise the first state that does not, with what was lost.
QString powerLossOfAction(const QString& root, const std::function<bool()>& action);

}  // namespace orvella::test
