#include "platform/profile_struct.h"

#include <cstdint>

#include "platform/profile.h"

namespace orvella {

namespace {

int hexDigit(QChar c) {
  char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return -1;
}

// The byte at `pair` (two digits from text[2 * pair]), or -1 when they are not hex.
int hexByte(QStringView text, size_t pair) {
  int hi = hexDigit(text[2 * pair]);
  int lo = hexDigit(text[2 * pair + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// A block that would not fit in a settings file cannot be stored in one.
constexpr size_t kMaxStructBytes = static_cast<size_t>(kMaxProfileFileBytes) / 2;

}  // namespace

QString encodeProfileStruct(const void* data, size_t size) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(data);
  QString out(static_cast<qsizetype>(2 * size + 2), Qt::Uninitialized);
  uint8_t sum = 0;
  for (size_t i = 0; i <= size; ++i) {
    uint8_t b = i < size ? bytes[i] : sum;
    out[2 * i] = QChar(kDigits[b >> 4]);
    out[2 * i + 1] = QChar(kDigits[b & 0x0F]);
    sum = static_cast<uint8_t>(sum + b);
  }
  return out;
}

bool decodeProfileStruct(QStringView text, void* data, size_t size) {
  if (size > kMaxStructBytes || static_cast<size_t>(text.size()) != 2 * size + 2) return false;
  // Checked whole before the first byte is stored, so a bad value leaves the caller's block.
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) {
    int b = hexByte(text, i);
    if (b < 0) return false;
    sum = static_cast<uint8_t>(sum + b);
  }
  if (hexByte(text, size) != sum) return false;
  auto* out = static_cast<uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(hexByte(text, i));
  return true;
}

bool writeProfileStruct(const QString& file, const QString& section, const QString& key,
                        const void* data, size_t size) {
  if (size > kMaxStructBytes) return false;
  return writeProfileString(file, section, key, encodeProfileStruct(data, size));
}

bool readProfileStruct(const QString& file, const QString& section, const QString& key, void* data,
                       size_t size) {
  QString text;
  return readProfileString(file, section, key, &text) && decodeProfileStruct(text, data, size);
}

}  // namespace orvella
