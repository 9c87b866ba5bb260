/*
 * Carries out a copy, move, rename or delete of files and folder trees. The caller sets the
 * operation, adds sources and, except for a delete, destinations, then calls Execute, which checks
 * the request before it touches the disk, adds up the bytes and takes the sources in order until
 * the first failure. One Run travels through the helpers: it counts bytes for the progress
 * callback and keeps the first error, and a false from a helper ends the operation. Copies are
 * listed as they are made so that a failed copy can be undone; completed moves and deletes are not
 * put back.
 */
#include "platform/shell_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <QFile>

#include "platform/durable_calls.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kChunkBytes = int64_t{1} << 20;
constexpr int kMaxCollisionTries = 1000;

fs::path toPath(const QString& s) {
  QString clean = s;
  // "a/b/" names the folder b: keep a name in the last component.
  while (clean.size() > 1 && clean.endsWith(u'/')) clean.chop(1);
  return fs::path(QFile::encodeName(clean).toStdString());
}

QString toQString(const fs::path& p) { return QFile::decodeName(QByteArray(p.c_str())); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Gives up ownership, so the destructor will not close the descriptor a second time.
  int release() { int fd = fd_; fd_ = -1; return fd; }

 private:
  int fd_;
};

// One run of an operation: progress, and the first failure.
struct Run {
  const FileOperationProgress* progress = nullptr;
  int64_t done = 0;
  int64_t total = 0;
  int error = 0;
  QString what;
  bool aborted = false;

  bool fail(int err, const QString& text, const fs::path& path) {
    // Later failures are dropped, so the report names the first cause. The constant false lets
    // callers fail and return in one statement.
    if (error == 0) {
      error = err;
      what = text + QStringLiteral(": ") + toQString(path);
    }
    return false;
  }
  bool tick() {
    // Without a callback, or with an empty one, nothing can cancel and the work goes on.
    if (!progress || !*progress || (*progress)(done, total)) return true;
    aborted = true;
    return fail(ECANCELED, QStringLiteral("cancelled"), {});
  }
};

bool lstatPath(const fs::path& p, struct stat* st) { return ::lstat(p.c_str(), st) == 0; }

// Follows a link: a destination may be a link to a folder.
bool isFolder(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entryExists(const fs::path& p) {
  struct stat st;
  return lstatPath(p, &st);
}

// Bytes of the regular files the item holds; links are not followed.
int64_t itemBytes(const fs::path& p) {
  // What cannot be read counts as 0 bytes. The sum only feeds the progress figures and does not
  // decide what is copied or deleted.
  struct stat st;
  if (!lstatPath(p, &st)) return 0;
  if (S_ISREG(st.st_mode)) return st.st_size;
  if (!S_ISDIR(st.st_mode)) return 0;
  int64_t sum = 0;
  std::error_code ec;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
    sum += itemBytes(it->path());
  return sum;
}

bool copyFile(const fs::path& from, const fs::path& to, Run& run, bool* created) {
  // O_NOFOLLOW and O_NONBLOCK cover an entry that changed since it was examined: a link fails to
  // open, and a FIFO opens without waiting and is skipped by the type check.
  Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st;
  if (!in.ok() || ::fstat(in.get(), &st) != 0) return run.fail(errno, "cannot read", from);
  if (!S_ISREG(st.st_mode)) return true;  // replaced by something else since it was listed
  // O_EXCL makes the open fail if the name has been taken meanwhile. `created` is then still
  // false, so the caller does not remove somebody else's file.
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                st.st_mode & 07777));
  if (!out.ok()) return run.fail(errno, "cannot create", to);
  *created = true;
  auto buffer = std::make_unique<char[]>(kChunkBytes);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.get(), kChunkBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return run.fail(errno, "cannot read", from);
    if (n == 0) break;
    // write may take only part of the chunk; the rest is offered again from `put`.
    for (ssize_t put = 0; put < n;) {
      const ssize_t w = ::write(out.get(), buffer.get() + put, static_cast<size_t>(n - put));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return run.fail(errno, "cannot write", to);
      put += w;
    }
    run.done += n;
    if (!run.tick()) return false;
  }
  // Closed by hand because some file systems report a failed write only at close, and the
  // destructor would ignore it.
  if (::close(out.release()) != 0) return run.fail(errno, "cannot write", to);
  return true;
}

bool copyItem(const fs::path& from, const fs::path& to, Run& run);

// Copies one item to a path that must not exist yet; `created` tells whether `to` was made, so
// that only our own copy is removed on failure.
bool copyItem(const fs::path& from, const fs::path& to, Run& run, bool* created) {
  struct stat st;
  if (!lstatPath(from, &st)) return run.fail(errno, "cannot read", from);
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    // The link's text is copied unchanged, so a relative link resolves from its new folder and may
    // lead elsewhere.
    const fs::path target = fs::read_symlink(from, ec);
    if (ec) return run.fail(ec.value(), "cannot read", from);
    fs::create_symlink(target, to, ec);
    if (ec) return run.fail(ec.value(), "cannot create", to);
    *created = true;
    return true;
  }
  if (S_ISREG(st.st_mode)) return copyFile(from, to, run, created);
  if (!S_ISDIR(st.st_mode)) return true;  // FIFOs, devices and sockets are not copied
  // mkdir fails on an existing name, so a folder is never merged into another. The copy starts as
  // 0700 so that it can be filled even if the source folder is read-only; the source's mode is set
  // once the contents are in.
  if (::mkdir(to.c_str(), 0700) != 0) return run.fail(errno, "cannot create", to);
  *created = true;
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    if (!copyItem(it->path(), to / it->path().filename(), run)) return false;
  // A listing error also ends the loop, so this check is what tells a broken listing from a
  // finished one.
  if (ec) return run.fail(ec.value(), "cannot list", from);
  ::chmod(to.c_str(), st.st_mode & 07777);
  return run.tick();
}

// Used for entries inside a folder. They need no `created` result, because undoing a copy removes
// its top folder with everything in it.
bool copyItem(const fs::path& from, const fs::path& to, Run& run) {
  bool created = false;
  return copyItem(from, to, run, &created);
}

bool removeItem(const fs::path& p, Run& run) {
  std::error_code ec;
  fs::remove_all(p, ec);  // removes links, never what they point to
  return ec ? run.fail(ec.value(), "cannot delete", p) : true;
}

// Whether `inner` is `outer` or lies inside it, judged on the resolved paths.
bool isInside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  // Compares whole path components, not characters: /a/bc is not inside /a/b, while /a/b/c is, and
  // so is /a/b itself.
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // the empty last part of "x/"
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// "name (k).ext" for the first k from 2 that is free; empty when none is.
fs::path freeName(const fs::path& taken) {
  // Only the last extension is split off: "x.txt" gives "x (2).txt", but "x.tar.gz" gives "x.tar
  // (2).gz". Folders are treated alike, so "v1.2" gives "v1 (2).2".
  const fs::path folder = taken.parent_path();
  const std::string stem = taken.stem().string();
  const std::string ext = taken.extension().string();
  for (int k = 2; k <= kMaxCollisionTries; ++k) {
    fs::path candidate = folder / (stem + " (" + std::to_string(k) + ")" + ext);
    if (!entryExists(candidate)) return candidate;
  }
  return {};
}

// Refuses an empty path and the root, which have no last component to use as a name inside a
// destination folder.
bool hasName(const fs::path& p) { return !p.empty() && p.has_filename() && p != p.root_path(); }

}  // namespace

void CShellFileOperation::Reset() {
  operationSet_ = false;
  executed_ = false;
  operation_ = 0;
  flags_ = 0;
  sources_.clear();
  destinations_.clear();
  progress_ = {};
  error_.clear();
}

void CShellFileOperation::SetOperation(int32_t operation, uint32_t flags) {
  operation_ = operation;
  flags_ = flags;
  operationSet_ = true;
}

bool CShellFileOperation::AddSource(const QString& path) {
  sources_ << path;
  return true;
}

bool CShellFileOperation::AddDestination(const QString& path) {
  destinations_ << path;
  return true;
}

bool CShellFileOperation::Execute(bool* started, int* result, bool* aborted) {
  executed_ = false;
  error_.clear();
  if (started) *started = false;
  if (result) *result = 0;
  if (aborted) *aborted = false;
  const qsizetype n = sources_.size();
  const qsizetype d = destinations_.size();
  const bool needsDestination = operation_ != kDelete;
  bool valid = operationSet_ && operation_ >= kMove && operation_ <= kRename && n > 0;
  // With three sources, one or three destinations pass and two do not. A delete ignores any
  // destinations.
  if (needsDestination) valid = valid && (d == 1 || d == n);
  // Several sources cannot all be renamed to one name.
  if (operation_ == kRename) valid = valid && d == n;
  std::vector<fs::path> from;
  for (const QString& s : sources_) from.push_back(toPath(s));
  std::vector<fs::path> to;
  if (needsDestination)
    for (const QString& s : destinations_) to.push_back(toPath(s));
  for (const fs::path& p : from) valid = valid && hasName(p);
  for (const fs::path& p : to) valid = valid && !p.empty();
  if (!valid) {
    error_ = QStringLiteral("invalid file operation");
    if (result) *result = EINVAL;
    return false;
  }

  executed_ = true;
  if (started) *started = true;
  Run run;
  run.progress = &progress_;
  for (const fs::path& p : from) run.total += itemBytes(p);
  std::vector<fs::path> made;  // copies made so far, removed again when the copy fails
  // Reports 0 of the total first, so the callback can cancel before anything has changed.
  bool ok = run.tick();

  // One destination for several sources is a folder, made when missing.
  const bool intoFolder = needsDestination && d == 1 && operation_ != kRename &&
                          (n > 1 || isFolder(to[0]));
  // A folder made here is listed for undo only in a copy. After a failed move it may already hold
  // originals moved by earlier steps, and removing it would destroy them.
  if (ok && intoFolder && !entryExists(to[0])) {
    std::error_code ec;
    if (!fs::create_directories(to[0], ec) && ec)
      ok = run.fail(ec.value(), "cannot create", to[0]);
    else if (operation_ == kCopy)
      made.push_back(to[0]);
  }

  for (qsizetype i = 0; ok && i < n; ++i) {
    const fs::path& src = from[static_cast<size_t>(i)];
    if (operation_ == kDelete) {
      // Measured before the removal, since afterwards there is nothing left to measure.
      const int64_t bytes = itemBytes(src);
      ok = entryExists(src) ? removeItem(src, run) : run.fail(ENOENT, "cannot delete", src);
      run.done += bytes;
      ok = ok && run.tick();
      continue;
    }
    fs::path target = intoFolder ? to[0] / src.filename() : to[d == 1 ? 0 : i];
    if (!entryExists(src)) {
      ok = run.fail(ENOENT, "cannot read", src);
      break;
    }
    // The check runs per source, so it also catches earlier results of this run: /a/x.txt and
    // /c/x.txt copied into /b collide at the second, which becomes "x (2).txt" with
    // kRenameOnCollision and otherwise fails with EEXIST. An empty path stands for no usable name.
    if (entryExists(target)) {
      target = (flags_ & kRenameOnCollision) ? freeName(target) : fs::path();
      if (target.empty()) {
        ok = run.fail(EEXIST, "target exists", intoFolder ? to[0] / src.filename() : to[i]);
        break;
      }
    }
    struct stat st;
    // Copying a folder into itself would keep finding its own new entries. A link to a folder
    // passes, because lstat sees the link and only the link is copied.
    if (lstatPath(src, &st) && S_ISDIR(st.st_mode) && isInside(target, src)) {
      ok = run.fail(EINVAL, "cannot copy a folder into itself", src);
      break;
    }
    bool created = false;
    if (operation_ == kCopy) {
      ok = copyItem(src, target, run, &created);
      if (created) made.push_back(target);
      continue;
    }
    // Taken while the source is still at its old path. Only the rename branch adds it; in the
    // fallback copy, copyFile counts the bytes itself.
    const int64_t bytes = itemBytes(src);
    if (orvella::renameNoReplace(QFile::decodeName(src.c_str()), QFile::decodeName(target.c_str())) == 0) {
      run.done += bytes;
      ok = run.tick();
    } else if (errno == EXDEV && operation_ == kMove) {
      // Another file system: copy, then remove the original only once the copy is whole.
      ok = copyItem(src, target, run, &created);
      // A separate Run keeps trouble during the clean-up out of the reported result. Without
      // `created`, whatever stands at the target is not ours and stays.
      Run cleanup;
      if (!ok && created) removeItem(target, cleanup);
      if (ok) ok = removeItem(src, run);
    } else {
      ok = run.fail(errno, "cannot rename", src);
    }
  }

  if (!ok) {
    Run cleanup;
    // Newest first, so a destination folder made at the start goes after the copies placed in it.
    for (auto it = made.rbegin(); it != made.rend(); ++it) removeItem(*it, cleanup);
    error_ = run.what;
  }
  if (result) *result = run.error;
  if (aborted) *aborted = run.aborted;
  return ok;
}

// The destination follows Execute's rule for a single one: copying /a/x to an existing folder /b
// makes /b/x, or "/b/x (2)" if that is taken; if /b does not exist, the copy itself becomes /b.
bool ShellCopyFiles(const QString& source, const QString& destination,
                    const FileOperationProgress& progress) {
  CShellFileOperation op;
  op.SetOperation(CShellFileOperation::kCopy, CShellFileOperation::kRenameOnCollision);
  op.AddSource(source);
  op.AddDestination(destination);
  op.SetProgress(progress);
  bool started = false;
  bool aborted = false;
  return op.Execute(&started, nullptr, &aborted) && started && !aborted;
}
