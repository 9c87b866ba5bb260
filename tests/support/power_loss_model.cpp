/*
 * Turns a recorded save into the folders a power cut could leave and checks each of them.
 * powerLossOfAction snapshots the folder, runs the action under a SaveRecorder, snapshots again
 * and hands the log to crashStates, which replays it call by call on an in-memory disk. That disk
 * keeps a flushed and a latest version of both names and contents, and the crash states are
 * mixtures of the two. Recorded flushes are compared with the kernel's own count, so no unrelated
 * fsync should run while a recorder lives.
 */
#include "tests/support/power_loss_model.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "tests/support/kernel_flushes.h"

namespace orvella::test {

SaveRecorder::SaveRecorder(std::optional<ReplaceCall> leaveOut)
    : leaveOut_(leaveOut), kernelFlushesAtStart_(kernelFlushCount()) {
  setReplaceRecorder(this);
}

// One recorder at a time: this clears the registration instead of restoring an earlier recorder.
SaveRecorder::~SaveRecorder() { setReplaceRecorder(nullptr); }

bool SaveRecorder::record(const ReplaceCallInfo& info) {
  // Returns before counting, so a flush left out on purpose is not reported by flushesNotMade. An
  // empty leaveOut_ equals no call, so then nothing is skipped.
  if (info.call == leaveOut_) return false;
  if (info.call == ReplaceCall::Sync || info.call == ReplaceCall::SyncFolder) ++recordedFlushes_;
  QByteArray bytes = info.bytes.toByteArray();
  // Null data means the report carries no bytes, so they are read from the file, which must
  // already hold them. An empty view that is not null stays an empty write.
  if (info.call == ReplaceCall::Write && info.bytes.data() == nullptr) {
    QFile written(info.file);
    if (written.open(QIODevice::ReadOnly)) bytes = written.readAll();
  }
  calls.push_back({info.call, info.file, info.target, std::move(bytes)});
  return true;
}

// With 3 flushes recorded and the kernel count going from 10 to 12, the result is 1. It is
// negative when the kernel saw more flushes than were recorded.
int64_t SaveRecorder::flushesNotMade() const {
  return recordedFlushes_ - static_cast<int64_t>(kernelFlushCount() - kernelFlushesAtStart_);
}

FolderFiles readFolder(const QString& root) {
  FolderFiles files;
  const QDir base(root);
  // Hidden files take part in the comparisons too. Folders get no entry of their own, so an empty
  // one goes unseen.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[base.relativeFilePath(path)] = f.readAll();
  }
  return files;
}

bool writeFolder(const QString& root, const FolderFiles& files) {
  QDir(root).removeRecursively();
  for (const auto& [name, bytes] : files) {
    const QString path = root + u'/' + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  }
  // Needed when `files` is empty, since the loop then creates no folder.
  return QDir().mkpath(root);
}

namespace {

// The disk as the model sees it: files (inodes) with their flushed and their latest bytes, and
// names pointing at them, as flushed and as the running system sees them.
struct Inode {
  QByteArray durable;
  QByteArray current;
  // Set by a write that differs from the flushed bytes and cleared by Sync; only dirty inodes get
  // a lost, kept or torn choice.
  bool dirty = false;
};

struct Disk {
  // Never shrinks, because the name maps hold indexes into it and a durable name may still need an
  // inode that the running system has replaced or removed.
  std::vector<Inode> inodes;
  std::map<QString, size_t> durableNames;  // relative path -> inode
  std::map<QString, size_t> currentNames;

  // A name's folder, relative to the root ("" for the root itself).
  static QString folderOf(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
  }
};

// The root itself becomes "", matching what folderOf gives for names directly in it.
QString relative(const QString& root, const QString& path) {
  const QString r = QDir(root).relativeFilePath(path);
  return r == QLatin1String(".") ? QString() : r;
}

void apply(Disk& disk, const QString& root, const RecordedCall& c) {
  const QString name = relative(root, c.file);
  switch (c.call) {
    case ReplaceCall::Write: {
      auto it = disk.currentNames.find(name);
      if (it == disk.currentNames.end()) {
        disk.inodes.push_back({});
        it = disk.currentNames.emplace(name, disk.inodes.size() - 1).first;
      }
      // Existing names are overwritten in place with the whole new content. A new name enters
      // currentNames only, so it stays pending until its folder is flushed.
      Inode& inode = disk.inodes[it->second];
      inode.current = c.bytes;
      // Compared by content, so rewriting the flushed bytes or creating an empty file adds no data
      // choice.
      inode.dirty = inode.current != inode.durable;
      break;
    }
    case ReplaceCall::Sync: {
      const auto it = disk.currentNames.find(name);
      if (it == disk.currentNames.end()) break;
      Inode& inode = disk.inodes[it->second];
      // Only the content becomes durable here; the name still needs SyncFolder.
      inode.durable = inode.current;
      inode.dirty = false;
      break;
    }
    case ReplaceCall::Rename: {
      const auto it = disk.currentNames.find(name);
      if (it == disk.currentNames.end()) break;
      const size_t inode = it->second;
      disk.currentNames.erase(it);
      // Replaces the target's current entry only. If durable `a` is inode 0 and a new temporary,
      // inode 1, is renamed to `a`, the durable map still says 0, so a cut can bring back the old
      // file.
      disk.currentNames[relative(root, c.target)] = inode;
      break;
    }
    case ReplaceCall::Remove:
      disk.currentNames.erase(name);
      break;
    case ReplaceCall::SyncFolder: {
      // The folder's entries become durable as the system sees them now.
      for (auto it = disk.durableNames.begin(); it != disk.durableNames.end();)
        it = Disk::folderOf(it->first) == name ? disk.durableNames.erase(it) : std::next(it);
      for (const auto& [n, inode] : disk.currentNames)
        if (Disk::folderOf(n) == name) disk.durableNames[n] = inode;
      break;
    }
  }
}

// The names whose durable and current entries differ: each may come back either way.
std::vector<QString> pendingNames(const Disk& disk) {
  std::vector<QString> names;
  auto differs = [&disk](const QString& n) {
    const auto d = disk.durableNames.find(n);
    const auto c = disk.currentNames.find(n);
    const bool inD = d != disk.durableNames.end(), inC = c != disk.currentNames.end();
    return inD != inC || (inD && d->second != c->second);
  };
  for (const auto& [n, inode] : disk.durableNames)
    if (differs(n)) names.push_back(n);
  // Names in both maps were handled above, so this adds just the ones that are only current, and
  // no name is listed twice.
  for (const auto& [n, inode] : disk.currentNames)
    if (!disk.durableNames.count(n) && differs(n)) names.push_back(n);
  return names;
}

std::vector<size_t> dirtyInodes(const Disk& disk) {
  std::vector<size_t> out;
  for (size_t i = 0; i < disk.inodes.size(); ++i)
    if (disk.inodes[i].dirty) out.push_back(i);
  return out;
}

// Unflushed data: lost, kept or torn.
enum class Data { Lost, Kept, Torn };
constexpr Data kDataChoices[] = {Data::Lost, Data::Kept, Data::Torn};
// Indexed by the value of Data, so the order must match the enum.
constexpr const char* kDataNames[] = {"lost", "kept", "torn"};

QByteArray contentOf(const Inode& inode, Data d) {
  if (!inode.dirty) return inode.durable;
  switch (d) {
    case Data::Lost: return inode.durable;
    case Data::Kept: return inode.current;
    case Data::Torn: break;
  }
  // Half is rounded down: 5 new bytes leave 2, with nothing of the old content after them.
  return inode.current.left(inode.current.size() / 2);
}

// Every combination of the pending names (durable or current) and the dirty files' data, capped:
// past the cap only the all-one-way choices and those that differ in one item are made.
void statesAt(const Disk& disk, size_t cut, std::vector<CrashState>* out) {
  const std::vector<QString> names = pendingNames(disk);
  const std::vector<size_t> dirty = dirtyInodes(disk);
  // At 6 items the full product is at most 3^6 = 729 states, reached when all are dirty files.
  constexpr size_t kMaxItems = 6;
  const size_t items = names.size() + dirty.size();

  auto build = [&](const std::vector<bool>& keepName, const std::vector<Data>& data) {
    CrashState state{cut, {}, {}};
    // Starts from the flushed names and applies the kept changes one by one. The two ends of a
    // rename are separate names, so a state may show both, either or neither.
    std::map<QString, size_t> entries = disk.durableNames;
    for (size_t i = 0; i < names.size(); ++i) {
      state.choice += QStringLiteral("%1 %2; ").arg(names[i], keepName[i] ? "renamed" : "undone");
      if (!keepName[i]) continue;
      const auto c = disk.currentNames.find(names[i]);
      // The name is gone from the running system, so keeping the change means dropping the durable
      // entry.
      if (c == disk.currentNames.end()) entries.erase(names[i]);
      else entries[names[i]] = c->second;
    }
    for (size_t i = 0; i < dirty.size(); ++i)
      state.choice += QStringLiteral("file %1 %2; ").arg(dirty[i]).arg(
          kDataNames[static_cast<int>(data[i])]);
    for (const auto& [n, inode] : entries) {
      // Inodes that are not dirty keep this default, which contentOf ignores for them.
      Data d = Data::Kept;
      for (size_t i = 0; i < dirty.size(); ++i)
        if (dirty[i] == inode) d = data[i];
      state.files[n] = contentOf(disk.inodes[inode], d);
    }
    out->push_back(std::move(state));
  };

  if (items <= kMaxItems) {
    size_t combos = size_t{1} << names.size();
    for (size_t i = 0; i < dirty.size(); ++i) combos *= 3;
    // k is read as a mixed-base number: one binary digit per name, then one base-3 digit per dirty
    // file. With 1 name and 2 files there are 18 values; k = 11 gives keep 1, then 5 % 3 = 2
    // (torn), then 1 (kept). With nothing pending the single pass yields the durable folder.
    for (size_t k = 0; k < combos; ++k) {
      size_t rest = k;
      std::vector<bool> keep(names.size());
      for (size_t i = 0; i < names.size(); ++i, rest /= 2) keep[i] = rest % 2;
      std::vector<Data> data(dirty.size());
      for (size_t i = 0; i < dirty.size(); ++i, rest /= 3) data[i] = kDataChoices[rest % 3];
      build(keep, data);
    }
    return;
  }
  // Makes 6 * (1 + names + 3 * dirty) states: 4 names and 3 files give 84 instead of 16 * 27 =
  // 432.
  for (const bool keepAll : {false, true}) {
    for (const Data all : kDataChoices) {
      build(std::vector<bool>(names.size(), keepAll), std::vector<Data>(dirty.size(), all));
      for (size_t i = 0; i < names.size(); ++i) {
        std::vector<bool> keep(names.size(), keepAll);
        keep[i] = !keepAll;
        build(keep, std::vector<Data>(dirty.size(), all));
      }
      for (size_t i = 0; i < dirty.size(); ++i)
        for (const Data one : kDataChoices) {
          std::vector<Data> data(dirty.size(), all);
          data[i] = one;
          build(std::vector<bool>(names.size(), keepAll), data);
        }
    }
  }
}

}  // namespace

std::vector<CrashState> crashStates(const QString& root, const FolderFiles& before,
                                    const std::vector<RecordedCall>& calls) {
  Disk disk;
  for (const auto& [name, bytes] : before) {
    // The starting folder counts as fully flushed, so cut 0 yields exactly one state, equal to
    // `before`.
    disk.inodes.push_back({bytes, bytes, false});
    disk.durableNames[name] = disk.currentNames[name] = disk.inodes.size() - 1;
  }
  std::vector<CrashState> states;
  statesAt(disk, 0, &states);
  for (size_t i = 0; i < calls.size(); ++i) {
    apply(disk, root, calls[i]);
    statesAt(disk, i + 1, &states);
  }
  return states;
}

}  // namespace orvella::test

namespace orvella::test {

bool eachFileOldOrNew(const FolderFiles& got, const FolderFiles& old, const FolderFiles& fresh) {
  // The union of all three key sets, so a file missing from `got` is checked as well.
  std::map<QString, int> names;
  for (const auto* files : {&got, &old, &fresh})
    for (const auto& entry : *files) names[entry.first] = 0;
  // nullopt keeps an absent file distinct from an empty one.
  auto at = [](const FolderFiles& f, const QString& n) -> std::optional<QByteArray> {
    const auto it = f.find(n);
    if (it == f.end()) return std::nullopt;
    return it->second;
  };
  for (const auto& entry : names) {
    const auto g = at(got, entry.first);
    // Each file is judged alone: an old `a` beside a new `b` passes.
    if (g != at(old, entry.first) && g != at(fresh, entry.first)) return false;
  }
  return true;
}

QString powerLossOfAction(const QString& root, const std::function<bool()>& action) {
  const FolderFiles before = readFolder(root);
  std::vector<RecordedCall> calls;
  {
    // The inner scope ends the recording before the folder is read again.
    SaveRecorder recorder;
    if (!action()) return QStringLiteral("the action failed");
    if (const int64_t missing = recorder.flushesNotMade())
      return QStringLiteral("%1 recorded flushes never reached the kernel").arg(missing);
    calls = recorder.calls;
  }
  const FolderFiles after = readFolder(root);
  // With old and new equal the replay could not tell a lost save from a finished one.
  if (after == before) return QStringLiteral("the action changed nothing");
  for (CrashState& state : crashStates(root, before, calls)) {
    // A temporary a cut leaves behind is removed by its name at the next start or open.
    std::erase_if(state.files, [](const auto& entry) { return isReplaceTemporaryName(QFileInfo(entry.first).fileName()); });
    // After the last call a state must equal `after` exactly, so an undone rename fails even
    // though it leaves an intact old file. Earlier cuts may mix old and new files.
    const bool returned = state.cut == calls.size();
    const char* why = returned && state.files != after             ? "is not what the action left once it returned"
                      : !eachFileOldOrNew(state.files, before, after) ? "holds a file neither old nor new"
                                                                     : nullptr;
    if (why)
      return QStringLiteral("cut after %1 of %2 calls (%3): %4")
          .arg(state.cut)
          .arg(calls.size())
          .arg(state.choice, QLatin1String(why));
  }
  return {};
}

}  // namespace orvella::test
