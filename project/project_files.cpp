#include "project/project_files.h"

#include <QFileInfo>

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/folders.h"

using namespace orvella;

bool CreateProjectFiles(QString* path, int width, int height) {
  const QString folder = *path;
  if (!QFileInfo(folder).isDir()) return false;
  if (!makeFolder(folder + "/Data") || !makeFolder(folder + "/Object")) return false;

  // The empty project header: record header (1.3, 0, 0), page count 0, no first thumbnail, size.
  ArchiveWriter ar;
  ar.f32(1.3f);
  ar.u32(0);
  ar.u32(0);
  ar.u32(0);
  ar.writeString(QString());
  ar.i32(width);
  ar.i32(height);
  ar.seek(kNewProjectFileSize);  // the rest, the page list's place included, is zero

  const QString file = folder + "/" + kProjectFileName;
  if (!writeFileAtomically(file, ar.data())) return false;
  *path = file;
  return true;
}
