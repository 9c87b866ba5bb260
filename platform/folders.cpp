/*
 * Works out where the program keeps its data, settings and projects, creates folders and takes
 * paths apart. folderRootsFromEnvironment gathers the roots, SetFolderRoots turns them into the
 * final folders in one shared record, and the getters return copies from it. The getters give
 * empty strings until SetFolderRoots has run. The path functions work on text alone and accept
 * both '/' and '\' as separators.
 */
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvella {

namespace {

struct Folders {
  QString program;
  QString sharedData;
  QString settings;
  QString projectsRoot;
};

// Nothing locks this record, so SetFolderRoots must not run while another thread calls a getter.
Folders& folders() {
  static Folders f;
  return f;
}

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// An empty path stays empty; with a slash added, an unset folder would turn into the root.
QString withSlash(QString path) {
  if (!path.isEmpty() && !isSeparator(path.back())) path += u'/';
  return path;
}

QString envPath(const char* name) {
  // An unset variable decodes to an empty string, which is not absolute either, so the caller
  // falls back to its default in both cases.
  const QString v = QFile::decodeName(qgetenv(name));
  // The XDG rules ignore relative values.
  return QDir::isAbsolutePath(v) ? QDir::cleanPath(v) : QString();
}

QString executableFolder() {
  char buf[PATH_MAX];
  // readlink does not terminate the string, so one byte is held back for the zero written below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return QDir::currentPath();
  buf[n] = '\0';
  return QFileInfo(QFile::decodeName(buf)).absolutePath();
}

// Trailing separators removed, but a lone root '/' stays.
QString trimTrailing(const QString& path) {
  qsizetype n = path.size();
  while (n > 1 && isSeparator(path[n - 1])) --n;
  if (n == 1 && isSeparator(path[0])) return path.left(1);
  return path.left(n);
}

qsizetype lastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (isSeparator(path[i])) return i;
  return -1;
}

// Start of the last component's extension dot, or -1.
qsizetype extensionDot(const QString& path) {
  const qsizetype nameStart = lastSeparator(path) + 1;
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the name belongs to a folder: in "/a.b/c" the name starts at 5 and the dot is at
  // 2, which gives -1.
  return dot >= nameStart ? dot : -1;
}

}  // namespace

FolderRoots folderRootsFromEnvironment() {
  FolderRoots r;
  const QString home = QDir::homePath();
  r.dataHome = envPath("XDG_DATA_HOME");
  if (r.dataHome.isEmpty()) r.dataHome = home + "/.local/share";
  r.configHome = envPath("XDG_CONFIG_HOME");
  if (r.configHome.isEmpty()) r.configHome = home + "/.config";
  // Qt reads user-dirs.dirs under XDG_CONFIG_HOME and falls back to ~/Documents.
  r.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (r.documents.isEmpty()) r.documents = home + "/Documents";
  return r;
}

void SetFolderRoots(const FolderRoots& roots) {
  Folders& f = folders();
  f.program = withSlash(roots.programFolder.isEmpty() ? executableFolder() : roots.programFolder);
  f.sharedData = roots.dataHome.isEmpty() ? QString() : withSlash(roots.dataHome) + "Halvik/";
  // Follows the data home: without one, settings stay empty even if a config home is given.
  f.settings = f.sharedData.isEmpty() ? QString()
                                      : withSlash(roots.configHome) + "Halvik/Orvella-HD/";
  f.projectsRoot =
      roots.documents.isEmpty() ? QString() : withSlash(roots.documents) + "Orvella-HD Projects/";
}

// Creates each level in turn: "/a/b" splits into "", "a" and "b", so "/a" is made and then "/a/b".
// The path should be absolute, as every part is joined behind a '/'. Levels made before a failure
// remain.
bool makeBaseFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QString clean = QDir::cleanPath(path);
  QString built;
  const QStringList parts = clean.split(u'/');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i == 0 && parts[i].isEmpty()) continue;  // leading '/'
    built += u'/' + parts[i];
    if (!makeFolder(built)) return false;
  }
  return true;
}

bool makeFolder(const QString& path) {
  const QByteArray p = QFile::encodeName(trimTrailing(path));
  if (p.isEmpty()) return false;
  // Tries to create first and looks afterwards, so a folder that another process makes in the
  // meantime still counts as success. New folders are open to their owner only.
  if (::mkdir(p.constData(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st;
  // stat follows links, so a link to a folder is accepted, while a plain file of that name is not.
  return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps the result directly inside `folder`: a name that could lead elsewhere or be cut short at a
// zero character gives an empty string.
QString joinBareName(const QString& folder, const QString& name) {
  if (name.isEmpty() || name == "." || name == ".." || name.contains(u'/') ||
      name.contains(u'\\') || name.contains(QChar(0)))
    return {};
  return withSlash(folder) + name;
}

}  // namespace orvella

QString GetProgramFolder() { return orvella::folders().program; }
QString GetSharedDataFolder() { return orvella::folders().sharedData; }
QString GetSettingsFolder() { return orvella::folders().settings; }
QString GetProjectsRoot() { return orvella::folders().projectsRoot; }

QString GetFileName(const QString& path) {
  const QString t = orvella::trimTrailing(path);
  const qsizetype sep = orvella::lastSeparator(t);
  if (sep < 0) return {};
  return t.mid(sep + 1);
}

QString GetFolderPath(const QString& path) {
  const QString t = orvella::trimTrailing(path);
  const qsizetype sep = orvella::lastSeparator(t);
  if (sep < 0) return t;
  // The separator is kept: "/a/b/" is trimmed to "/a/b" and gives "/a/".
  return t.left(sep + 1);
}

QString RemoveExtension(const QString& path) {
  const qsizetype dot = orvella::extensionDot(path);
  const qsizetype nameStart = orvella::lastSeparator(path) + 1;
  // A leading dot is part of the name, so ".profile" comes back whole, while "a.tar.gz" loses just
  // ".gz".
  if (dot < 0 || dot == nameStart) return path;
  return path.left(dot);
}

QString GetExtension(const QString& path) {
  const qsizetype dot = orvella::extensionDot(path);
  return dot < 0 ? QString() : path.mid(dot + 1);
}
