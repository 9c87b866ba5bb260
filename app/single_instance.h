#pragma once

#include <memory>

#include <QLockFile>
#include <QString>

namespace orvella {

// The one-instance guard. The lock lives in $XDG_RUNTIME_DIR, or, when that is unset (root in CI
// has none), in a 0700 folder the program makes in the user's cache folder. Never a fixed name in
// a shared folder, where another user could hold it and silently keep the program from starting.
class SingleInstance {
 public:
  // The folder the lock goes in; empty when no private folder can be had.
  static QString lockFolder();

  // True when this process now holds the lock; false when another instance holds it (or the
  // lock cannot be made at all, which is reported through `error`).
  bool acquire(QString* error = nullptr);
  bool held() const { return lock_ && lock_->isLocked(); }
  void release();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace orvella
