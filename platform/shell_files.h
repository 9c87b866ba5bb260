// Copy, move, rename and delete of files and whole folders, done by the program itself: no shell,
// no prompts. Symbolic links are never followed: a link is copied or moved as a link, and deleted
// as a link. FIFOs, devices and sockets inside a copied folder are left out.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

// Bytes of regular files done so far and in all; false cancels the operation.
using FileOperationProgress = std::function<bool(int64_t done, int64_t total)>;

class CShellFileOperation {
 public:
  enum Operation : int32_t { kMove = 1, kCopy = 2, kDelete = 3, kRename = 4 };
  // A target name that is taken becomes "name (2).ext", "name (3).ext", ... Without it a taken
  // target fails the operation; nothing is ever overwritten.
  static constexpr uint32_t kRenameOnCollision = 0x0008;

  CShellFileOperation() { Reset(); }

  void Reset();
  void SetOperation(int32_t operation, uint32_t flags);
  bool AddSource(const QString& path);
  bool AddDestination(const QString& path);
  // Called between files and every megabyte; returning false cancels.
  void SetProgress(FileOperationProgress progress) { progress_ = std::move(progress); }

  // Runs the operation. Sources and destinations: one destination for all sources, or one for
  // each. A single destination is a folder the sources go into when there are several sources or
  // when it is an existing folder; otherwise it is the new path of the one source. Rename and
  // several destinations name each new path exactly.
  // A copy that fails or is cancelled removes everything it made; a move removes the part of the
  // item it was moving. started: the checks passed and work began; result: 0 or the errno of the
  // failure (ECANCELED for a cancel); aborted: the progress callback cancelled. True only for a
  // whole success.
  bool Execute(bool* started = nullptr, int* result = nullptr, bool* aborted = nullptr);

  // What failed, for the log; empty after a success.
  const QString& error() const { return error_; }

 private:
  bool operationSet_ = false;
  bool executed_ = false;
  int32_t operation_ = 0;
  uint32_t flags_ = 0;
  QStringList sources_;
  QStringList destinations_;
  FileOperationProgress progress_;
  QString error_;
};

// Copies a file or a whole folder to destination without asking, renaming on collision. True
// when everything was copied; a cancel through progress is a failure and leaves no copy behind.
bool ShellCopyFiles(const QString& source, const QString& destination,
                    const FileOperationProgress& progress = {});
