/*
 * Reads a text file whole, picks its encoding from its first bytes or from a UTF-8 check, decodes
 * it once and hands out lines from the decoded string. Open has to succeed before ReadString gives
 * anything; pos_ marks where the next line starts.
 */
#include "project/text_file.h"

#include <QByteArray>
#include <QStringDecoder>

#include "platform/files.h"

namespace orvella {

namespace {

bool startsWith(QByteArrayView bytes, std::initializer_list<uint8_t> mark) {
  if (bytes.size() < static_cast<qsizetype>(mark.size())) return false;
  qsizetype i = 0;
  for (uint8_t b : mark)
    if (static_cast<uint8_t>(bytes[i++]) != b) return false;
  return true;
}

bool isValidUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding is lazy: the assignment to a QString runs it, and hasError means something only
  // afterwards. Stateless makes a sequence cut off at the end count as an error instead of being
  // held for a next call.
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
  const qsizetype units = bytes.size() / 2;
  QString text(units + (bytes.size() & 1), Qt::Uninitialized);
  for (qsizetype i = 0; i < units; ++i) {
    const auto a = static_cast<uint8_t>(bytes[2 * i]);
    const auto b = static_cast<uint8_t>(bytes[2 * i + 1]);
    // The bytes 41 00 in little-endian order give 00 << 8 | 41, which is 'A'.
    text[i] = QChar(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  // A cut-off last unit is shown, not silently dropped.
  if (bytes.size() & 1) text[units] = QChar::ReplacementCharacter;
  return text;
}

}  // namespace

TextEncoding detectTextEncoding(QByteArrayView bytes) {
  if (startsWith(bytes, {0xFF, 0xFE})) return TextEncoding::Utf16Le;
  if (startsWith(bytes, {0xFE, 0xFF})) return TextEncoding::Utf16Be;
  if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) return TextEncoding::Utf8Bom;
  // Text in a multi-byte code page is almost never valid UTF-8, and plain ASCII reads the same
  // either way.
  return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

// The slices drop the byte-order mark, so a marked encoding must be the one detectTextEncoding
// gave for these bytes; sliced needs that many bytes to be there.
QString decodeText(QByteArrayView bytes, TextEncoding encoding, AnsiCodePage ansi) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return decodeUtf16(bytes.sliced(2), false);
    case TextEncoding::Utf16Be: return decodeUtf16(bytes.sliced(2), true);
    case TextEncoding::Utf8Bom: return QString::fromUtf8(bytes.sliced(3));
    case TextEncoding::Utf8: return QString::fromUtf8(bytes);
    case TextEncoding::Ansi: break;
  }
  return decodeAnsi(bytes, ansi);
}

}  // namespace orvella

bool CStdioFileEx::Open(const QString& path, QString* error) {
  text_.clear();
  pos_ = 0;
  QByteArray bytes;
  if (!orvella::readWholeFile(path, &bytes, orvella::kMaxTextFileBytes, error)) return false;
  encoding_ = orvella::detectTextEncoding(bytes);
  text_ = orvella::decodeText(bytes, encoding_, orvella::ansiCodePage());
  return true;
}

// For "ab\r\ncd" the first call finds the LF at 3, steps back over the CR, gives "ab" and moves
// pos_ to 4; the second finds no LF and gives "cd" up to the end, 6; the third returns false.
bool CStdioFileEx::ReadString(QString* line) {
  if (pos_ >= text_.size()) return false;
  qsizetype end = text_.indexOf(u'\n', pos_);
  const qsizetype next = end < 0 ? text_.size() : end + 1;
  if (end < 0) end = text_.size();
  // The comparison with pos_ keeps an empty first line from looking at index -1.
  if (end > pos_ && text_[end - 1] == u'\r') --end;
  *line = text_.sliced(pos_, end - pos_);
  pos_ = next;
  return true;
}
