#include "tests/support/temp_home.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace orvella::test {

namespace {
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_DIRS",
                             "XDG_DATA_DIRS"};
}

TempHome::TempHome() {
  for (const char* name : kVars) {
    const char* v = std::getenv(name);
    saved_.push_back({name, v ? QByteArray(v) : QByteArray(), v != nullptr});
  }
  const QByteArray root = QFile::encodeName(dir_.path());
  setenv("HOME", root.constData(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
  setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
  setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
  // A runtime folder must exist with mode 0700 to be usable; tests that want it unset unset it.
  QDir().mkpath(runtimeDir());
  QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  // QSettings takes its user folder from the environment once per process: without this, every
  // later home's profile would be the first one's, and one test's ribbon or layout another's.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configHome());
}

TempHome::~TempHome() {
  for (const Saved& s : saved_) {
    if (s.had)
      setenv(s.name, s.value.constData(), 1);
    else
      unsetenv(s.name);
  }
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     config.isEmpty() ? QFile::decodeName(qgetenv("HOME")) + "/.config" : QFile::decodeName(config));
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

}  // namespace orvella::test
