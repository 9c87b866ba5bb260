#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orvella {

// The settings files hold a few kilobytes; anything far larger is not one of them.
inline constexpr qint64 kMaxProfileFileBytes = 1024 * 1024;

// How a settings file is stored. A file keeps its form when it is written back.
enum class ProfileEncoding {
  Utf8,        // no byte-order mark, valid UTF-8 (plain ASCII included); also every new file
  Utf8Bom,
  Utf16LeBom,  // what Windows writes for a "Unicode" file
  Ansi,        // no byte-order mark and not UTF-8: the process's ANSI code page
};

// A private-profile file in memory: "[SECTION]" lines, "key=value" lines and everything else
// (comments, blank and unknown lines) in their order, with their own line breaks. Sections and
// keys match ASCII case-insensitively and the first match wins; values are read without their
// leading and trailing blanks. Lines that are not changed are written back byte for byte.
class ProfileFile {
 public:
  ProfileFile() = default;
  static ProfileFile parse(QByteArrayView bytes);

  enum class Load { Ok, Missing, Failed };
  // Missing and Failed (unreadable, not a regular file, larger than kMaxProfileFileBytes)
  // leave `out` an empty file.
  static Load load(const QString& path, ProfileFile* out, QString* error = nullptr);

  std::optional<QString> value(QStringView section, QStringView key) const;
  // Replaces the first matching key's value, or adds the key at the end of its section, or the
  // section at the end of the file. Refuses (false, nothing changed) what the file could not hold
  // or would read back differently: an empty name, a name with blanks around it, a line break or
  // NUL anywhere, ']' in a section, '=' in a key or a key that starts with '[' or ';'.
  bool setValue(QStringView section, QStringView key, QStringView value);

  ProfileEncoding encoding() const { return encoding_; }
  // An ANSI file is written as UTF-8 instead when the code page cannot hold a changed line, or
  // when its bytes would be taken for UTF-8 on the next read.
  QByteArray serialize() const;
  // Refuses to write more than kMaxProfileFileBytes, which could not be read back.
  bool save(const QString& path, QString* error = nullptr) const;

 private:
  struct Line {
    QString text;                   // without the line break
    QString eol;                    // "\r\n", "\n", or empty for a last line without one
    std::optional<QByteArray> raw;  // the bytes read, while `text` is unchanged (8-bit files)
  };

  qsizetype findSection(QStringView section) const;
  qsizetype sectionEnd(qsizetype header) const;
  qsizetype findKey(qsizetype header, QStringView key) const;
  void endLine(Line& line) const;
  QByteArray serialize8Bit(bool forceUtf8, bool* ansiLossy) const;

  ProfileEncoding encoding_ = ProfileEncoding::Utf8;
  QString newline_ = QStringLiteral("\r\n");  // for added lines: the file's own first line break
  std::vector<Line> lines_;
};

// The Windows-shaped calls the program uses. A write keeps everything else in the file and
// creates the file when it is missing, but never replaces a file it could not read; it goes
// through writeFileAtomically. A read is false when the file, section or key is missing.
bool writeProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);
bool readProfileString(const QString& file, const QString& section, const QString& key,
                       QString* value);

}  // namespace orvella
