#include "platform/ansi_codec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace orvella {

namespace {

std::atomic<AnsiCodePage> g_codePage{AnsiCodePage::Cp1252};

const char* iconvName(AnsiCodePage cp) {
  switch (cp) {
    case AnsiCodePage::Cp949: return "CP949";
    case AnsiCodePage::Cp936: return "CP936";
    case AnsiCodePage::Cp1252: break;
  }
  return "CP1252";
}

// Runs one iconv conversion over the whole input. On an invalid or unmappable unit, `skipIn` input
// bytes are dropped and `replacement` is emitted in their place.
QByteArray convert(const char* to, const char* from, QByteArrayView in, size_t skipIn,
                   QByteArrayView replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  QByteArray out;
  std::vector<char> chunk(4096);
  char* src = const_cast<char*>(in.data());
  size_t left = static_cast<size_t>(in.size());
  while (left > 0) {
    char* dst = chunk.data();
    size_t room = chunk.size();
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(chunk.data(), static_cast<qsizetype>(chunk.size() - room));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off at the end): replace and go on.
    size_t skip = skipIn < left ? skipIn : left;
    src += skip;
    left -= skip;
    out.append(replacement.data(), replacement.size());
  }
  iconv_close(cd);
  return out;
}

}  // namespace

AnsiCodePage ansiCodePageForLanguage(uint16_t primaryLanguage) {
  if (primaryLanguage == 0x12) return AnsiCodePage::Cp949;
  if (primaryLanguage == 0x04) return AnsiCodePage::Cp936;
  return AnsiCodePage::Cp1252;
}

void setAnsiCodePage(AnsiCodePage cp) { g_codePage.store(cp, std::memory_order_relaxed); }
AnsiCodePage ansiCodePage() { return g_codePage.load(std::memory_order_relaxed); }

QString decodeAnsi(QByteArrayView bytes, AnsiCodePage cp) {
  static const char kReplacement[] = {'\xFD', '\xFF'};  // U+FFFD, UTF-16LE
  QByteArray utf16 = convert("UTF-16LE", iconvName(cp), bytes, 1, QByteArrayView(kReplacement, 2));
  QString s(utf16.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i)
    s[i] = QChar(static_cast<char16_t>(static_cast<uint8_t>(utf16[2 * i]) |
                                       (static_cast<uint8_t>(utf16[2 * i + 1]) << 8)));
  return s;
}

QString decodeAnsi(QByteArrayView bytes) { return decodeAnsi(bytes, ansiCodePage()); }

QByteArray encodeAnsi(QStringView text, AnsiCodePage cp) {
  QByteArray utf16;
  utf16.reserve(text.size() * 2);
  for (QChar c : text) {
    utf16.append(static_cast<char>(c.unicode() & 0xFF));
    utf16.append(static_cast<char>(c.unicode() >> 8));
  }
  // An unmappable unit is one UTF-16 code unit (a surrogate pair gives two '?').
  return convert(iconvName(cp), "UTF-16LE", utf16, 2, "?");
}

QByteArray encodeAnsi(QStringView text) { return encodeAnsi(text, ansiCodePage()); }

}  // namespace orvella
