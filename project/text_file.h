// Text files read line by line into Unicode whatever they were written in: UTF-16 (either byte
// order) or UTF-8 when a byte-order mark says so, else UTF-8 when the bytes are valid UTF-8, else
// the "ANSI" code page of the user-interface language.
#pragma once

#include <cstdint>

#include <QByteArrayView>
#include <QString>

#include "platform/ansi_codec.h"

namespace orvella {

enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Text files larger than this are refused: the whole file is held while it is read.
constexpr qint64 kMaxTextFileBytes = qint64{64} << 20;

// The encoding the bytes were written in, from the byte-order mark or, without one, from whether
// they are valid UTF-8.
TextEncoding detectTextEncoding(QByteArrayView bytes);

// The whole text without its byte-order mark. Bytes that are not valid in the encoding, and a
// last odd byte of a UTF-16 file, become U+FFFD.
QString decodeText(QByteArrayView bytes, TextEncoding encoding, AnsiCodePage ansi);

}  // namespace orvella

// A text file opened for reading lines. The file is read and decoded once, at Open.
class CStdioFileEx {
 public:
  // False when the file cannot be read (missing, not a regular file, over kMaxTextFileBytes);
  // error then says why. ANSI files are decoded with the process-wide code page.
  bool Open(const QString& path, QString* error = nullptr);

  // The next line without its line end (CR LF, or a single CR or LF, at the end of the line); a
  // CR inside a line stays. False at the end of the file. A file ending in a line end has no
  // empty last line.
  bool ReadString(QString* line);

  orvella::TextEncoding encoding() const { return encoding_; }

 private:
  QString text_;
  qsizetype pos_ = 0;
  orvella::TextEncoding encoding_ = orvella::TextEncoding::Ansi;
};
