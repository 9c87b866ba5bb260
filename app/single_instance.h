#pragma once

#include <QString>

namespace orvella {

// The one-instance guard. The lock lives in $XDG_RUNTIME_DIR, or, when that is unset (root in CI
// has none), in a 0700 folder the program makes in the user's cache folder. Never a fixed name in
// a shared folder, where another user could hold it and silently keep the program from starting.
//
// The instance is the process that holds the kernel's lock on the file (flock), whatever the file
// holds: an empty file left by a power cut or garbage names nobody, and a process that ends lets
// go of its lock with its last descriptor, so taking over a broken file is the same single step
// as taking a free one.
class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance() { release(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The folder the lock goes in; empty when no private folder can be had.
  static QString lockFolder();

  // True when this process now holds the lock; false when another instance holds it (or the
  // lock cannot be made at all, which is reported through `error`).
  bool acquire(QString* error = nullptr);
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace orvella
