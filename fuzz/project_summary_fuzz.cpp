// The Open Project list's reader: a project file's header and its first page's thumbnail. The
// input is a 4-byte little-endian length, that many bytes of project file, then the thumbnail
// file, which is put in the project's Data folder under the name the header gives.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "platform/archive.h"
#include "platform/folders.h"
#include "project/project_scan.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// One folder per process, emptied for every input.
const QString& projectFolder() {
  static const QString folder = [] {
    QString base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    QString f = QStringLiteral("%1/orvella-fuzz-summary-%2").arg(base).arg(::getpid());
    QDir().mkpath(f + QStringLiteral("/Data"));
    return f;
  }();
  return folder;
}

bool writeFile(const QString& path, QByteArrayView bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes.data(), bytes.size()) == bytes.size();
}

// The first thumbnail's name as the header holds it.
QString thumbnailName(QByteArrayView project) {
  orvella::ArchiveReader in(project);
  in.f32();
  in.skip(8);
  in.u32();
  const QString name = in.readString();
  return in.ok() ? name : QString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (size_t{2} << 20)) return 0;
  uint32_t projectBytes;
  std::memcpy(&projectBytes, data, 4);
  if (projectBytes > size - 4) return 0;
  const QByteArrayView project(reinterpret_cast<const char*>(data + 4), projectBytes);
  const QByteArrayView thumbnail(project.data() + projectBytes,
                                 static_cast<qsizetype>(size - 4 - projectBytes));

  const QString& folder = projectFolder();
  QDir dataFolder(folder + QStringLiteral("/Data"));
  for (const QString& name : dataFolder.entryList(QDir::Files | QDir::Hidden)) dataFolder.remove(name);
  const QString projectFile = folder + QStringLiteral("/project.lmxprj");
  check(writeFile(projectFile, project));
  // A name the file system refuses (too long, say) leaves the thumbnail missing, as on disk.
  const QString thumbPath = orvella::joinBareName(dataFolder.path(), thumbnailName(project));
  if (!thumbPath.isEmpty()) writeFile(thumbPath, thumbnail);

  static std::vector<uint8_t> scratch(orvella::kSummaryScratchBytes);
  stPrjThumb summary;
  if (!ReadProjectSummary(projectFile, &summary, scratch, true)) return 0;
  check(summary.pageCount >= 0 && summary.path == projectFile);
  if (summary.thumbnail) {
    volatile uint32_t sum = 0;
    for (int i = 0; i < orvella::kSummaryThumbWidth * orvella::kSummaryThumbHeight; ++i)
      sum = sum + summary.thumbnail[static_cast<size_t>(i)];
  }
  return 0;
}
