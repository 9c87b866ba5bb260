#pragma once

#include <QString>
#include <QTemporaryDir>

namespace orvella::test {

// Points HOME and the XDG base folders at a fresh temporary folder for the life of the object,
// so no test ever touches the real home. The XDG folders themselves are not created: the program
// must cope with a home that has none of them.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString root() const { return dir_.path(); }
  QString path(const QString& relative) const { return dir_.path() + "/" + relative; }
  QString configHome() const { return path(".config"); }
  QString dataHome() const { return path(".local/share"); }
  QString runtimeDir() const { return path("runtime"); }

 private:
  QTemporaryDir dir_;
  struct Saved { const char* name; QByteArray value; bool had; };
  std::vector<Saved> saved_;
};

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes a whole file, creating its folder; false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace orvella::test
